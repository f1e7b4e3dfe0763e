// TempWarningWindow and its registration.
#include "print/TempWarningWindow.h"

#include "GRRegTable.h"
#include "drovan/controls.h"
#include "drovan/events.h"
#include "drovan/registration.h"

// Stays 0 until phase1 stores the id the core hands out, so create must not run before the
// registration phases.
std::int16_t gTally_TempWarningWindowID = 0;

namespace {
constexpr std::int32_t kBold = 1;
} // namespace

// The base gets 0 for its visible argument, whatever the caller asked, so the window cannot appear
// before its controls exist; the caller's value is honoured at the end of the body.
TempWarningWindow::TempWarningWindow(cQelScreenWindow *parent, const char *title, double x, double y,
                                     double width, double height, std::int32_t visible, std::int32_t style,
                                     std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  label1 = Grd_StaticText(this, "Report sent to the printer.", {1.56, 1.56, 24, 1.3}, 1, 0);
  // label2 and label3 carry one sentence broken over two controls, so a change of wording has to
  // suit both widths.
  label2 = Grd_StaticText(this, "NOTE: Program may appear non-responsive", {1.56, 4.06, 25, 1.3}, 1, 0);
  label3 = Grd_StaticText(this, "until all data have been spooled to the printer.\n\n", {1.56, 5.38, 25, 2.4},
                          1, 0);
  label4 = Grd_StaticText(this, "Be patient!", {11.31, 7.94, 10, 1.3}, 1, 0);
  for (cQelStaticText *label : {label1, label2, label3, label4})
    label->controlFontSet("helvetica", 10, kBold);
  pb_close = Grd_PushButton(this, "Close", {11.94, 10.69, 3.06, 1.62});
  if (visible)
    show();
}

// The window comes back hidden, and the caller has to show it. Title, position, size and units
// repeat the defaults in kTable, so change both together.
TempWarningWindow *TempWarningWindow::create(cQelScreenWindow *parent) {
  auto *d = Qel_CreateInstance<TempWarningWindow>(gTally_TempWarningWindowID, parent, "Note: Possible Delay",
                                                  4.75, 6.56, 27.25, 14.06, 0, 10, 4);
  return d;
}

// Turns the three events of this window into its virtual methods and returns true for those, false
// for the rest. Testing the source as well as the message keeps a click elsewhere from closing the
// note.
bool TempWarningWindow::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t, Any) {
  if (message == kQelDialogInitEvent && source == this)
    return TempWarningWindow_Initialize(kTallyVirtual), true;
  if (message == kQelTimerEvent && source == this)
    return TempWarningWindow_Timer(kTallyVirtual), true;
  if (message == kQelClickEvent && source == pb_close)
    return pb_close_Click(kTallyVirtual), true;
  return false;
}

void TempWarningWindow::TempWarningWindow_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("TempWarningWindow_Initialize", 1);
  // The lifetime starts when the dialog is initialised, not when the object is constructed.
  addTimer(kLifetimeMs, Any(0));
}

// Ends the dialog by the same finish call as the button, so either one may come first.
void TempWarningWindow::TempWarningWindow_Timer(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("TempWarningWindow_Timer", 1);
  finish();
}

void TempWarningWindow::pb_close_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_close_Click", 1);
  finish();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = TempWarningWindow;

// Describes the class to the language: the constructor and its defaults, the controls by their
// offset in D, and the virtual methods by name. A control or handler added to the class needs its
// own entry here, between beginClass and endClass.
const cQelTypeReg kTable[] = {
    beginClass("TempWarningWindow"),
    constructor("TempWarningWindow", entry(&Grd_DialogInit<D>), "Create the note on a possible delay."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Note: Possible Delay", "4.75", "6.56", "27.25", "14.06", "4"),
    field("cwStaticText", "label1", offsetOf(&D::label1)),
    field("cwStaticText", "label2", offsetOf(&D::label2)),
    field("cwStaticText", "label3", offsetOf(&D::label3)),
    field("cwStaticText", "label4", offsetOf(&D::label4)),
    field("cwPushButton", "pb_close", offsetOf(&D::pb_close)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "TempWarningWindow_Initialize", thunk<&D::TempWarningWindow_Initialize>()),
    virtualMethod(kVoid, "TempWarningWindow_Timer", thunk<&D::TempWarningWindow_Timer>()),
    virtualMethod(kVoid, "pb_close_Click", thunk<&D::pb_close_Click>()),
    endClass("TempWarningWindow.h"),
    end(),
};

void phase1() { gTally_TempWarningWindowID = Qel_FindOrAddObjectType("TempWarningWindow", 1); }

void phase2() {
  // Uses the id that phase1 has stored, and gives the core the size of D for its instances.
  Qel_MakeID("TempWarningWindow", gTally_TempWarningWindowID, kQelIDDialogWindow, sizeof(D),
             "Note that the printer may take a while", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The value itself is not used; initialising this constant is what registers the three phases when
// the program or library loads.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
