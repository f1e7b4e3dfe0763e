// Controls: cQelControl and the push button, check box, radio button,
// static text, text edit, combo box, list box, group box and scroll bar.
#ifndef DROVAN_PUBLIC_CONTROLS_H
#define DROVAN_PUBLIC_CONTROLS_H

#include "drovan/events.h"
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

// Type identifiers of the language's control classes that a library's
// registration names (the others stand beside their classes).
constexpr short kQelIDCheckBox = 120;    // cwCheckBox
constexpr short kQelIDRadioButton = 121; // cwRadioButton
constexpr short kQelIDSeparator = 124;   // cwSeparator
constexpr short kQelIDStaticText = 131;  // cwStaticText
constexpr short kQelIDGroupBox = 134;    // cwGroupBox
constexpr short kQelIDRadioBox = 135;    // cwRadioBox

#endif
