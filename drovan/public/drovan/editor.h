// The editor control for compiled libraries: cQelEditor (text, styles,
// selection and the clipboard commands).
#ifndef DROVAN_PUBLIC_EDITOR_H
#define DROVAN_PUBLIC_EDITOR_H

#include "editor/ewctl.h"

#endif
