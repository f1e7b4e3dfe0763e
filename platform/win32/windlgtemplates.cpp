// The host's built-in dialog templates. Template 800 is the alert: the
// message in static 801, right of the icon the alert paints at (11, 18),
// and the buttons IDOK, IDCANCEL and 803 on one row (the alert lays them
// out again for their texts). Callers that give no texts ask a question.
#include "windlg.h"

#include "win32.h"
#include "winbutton.h"
#include "winstatic.h"

namespace dvwin {
namespace {

constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const DialogTemplate kAlert{
    "Drovan",
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    320,
    120,
    {
        {"Static", "", 801, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 56, 18, 248, 32},
        {"Button", "Yes", IDOK, kButton, 20, 84, 80, 24},
        {"Button", "No", IDCANCEL, kButton, 120, 84, 80, 24},
        {"Button", "Cancel", 803, kButton, 220, 84, 80, 24},
    },
};

} // namespace

const DialogTemplate *builtinDialog(int id) {
  switch (id) {
  case 800: return &kAlert;
  default: return nullptr;
  }
}

} // namespace dvwin
