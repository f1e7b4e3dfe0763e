// Controls: cQelControl and the push button, check box, radio button,
// static text, text edit, combo box, list box, group box and scroll bar.
#ifndef DROVAN_PUBLIC_CONTROLS_H
#define DROVAN_PUBLIC_CONTROLS_H

#include "ui/ucontrol.h"
#include "winenv/wcheckb.h"
#include "winenv/wcombobx.h"
#include "winenv/wcontrol.h"
#include "winenv/wgroupb.h"
#include "winenv/wlistbx.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"
#include "winenv/wscroll.h"
#include "winenv/wstatict.h"
#include "winenv/wtexted.h"

#endif
