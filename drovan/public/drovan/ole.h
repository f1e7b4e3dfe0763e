// Automation objects for compiled libraries: the spreadsheet automation
// object reached through numbered handles (Qel_OleInit .. Qel_OleUnInit).
#ifndef DROVAN_PUBLIC_OLE_H
#define DROVAN_PUBLIC_OLE_H

#include "formats/ole.h"

#endif
