// The prompt dialog and Qel_PromptForText, the language layer's way to ask
// for one line of text.
#include "winenv/wprompt.h"

#include "corelang/builtins.h"
#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "winenv/wpushb.h"
#include "winenv/wstatict.h"
#include "winenv/wtexted.h"
#include "winenv/wutils.h"

#include <algorithm>

namespace {

// The height follows from the layout in the constructor: entry at 60, separator at 94, buttons
// from 104 to 128, then a margin of 10.
constexpr std::int32_t kWidth = 400, kHeight = 138;
constexpr std::int32_t kMessageWidth = 380, kMessageHeight = 40;

// The constructor calls this three times and reads the position through the result, so a null
// parent needs a default window to exist. Qel_PromptForText looks for one before it builds the
// dialog.
cQelScreenWindow *placedUnder(cQelScreenWindow *parent) {
  return parent ? parent : Qel_wGetValidDialogParent();
}

const char *orDefault(const char *label, const char *fallback) { return label && *label ? label : fallback; }

} // namespace

cQelPromptDialogWindow::cQelPromptDialogWindow(cQelScreenWindow *parent, const char *title,
                                               const char *message, const char *okLabel,
                                               const char *cancelLabel, const char *defaultText)
    : cQelDialogWindow(placedUnder(parent), title, placedUnder(parent)->xPos() + 40,
                       placedUnder(parent)->yPos() + 40, kWidth, kHeight, 0, 0, 0) {
  // Stays 0 unless OK is clicked, so a dialog that ends in another way answers like Cancel.
  myAnsweredOk = 0;
  myMessageText = Qel_StaticText(this, 10, 10, kMessageWidth, kMessageHeight, 1, 0);
  // Must be on before the label is set below: growForMessage reads the size the control has taken
  // from its text.
  myMessageText->autoResizeSet(1);
  myEntry = Qel_TextEdit(this, 10, 60, 380, 24, "", 1, 1, 0);
  if (defaultText && *defaultText)
    myEntry->textSet(defaultText);
  mySeparator = Qel_Separator(this, 0, myEntry->yPos() + 34, kWidth, 2, 0, 1);
  myOkButton = Qel_PushButton(this, 20, mySeparator->yPos() + 10, 70, 24, 1);
  myCancelButton = Qel_PushButton(this, 310, myOkButton->yPos(), 70, 24, 1);
  myMessageText->labelSet(message ? message : "");
  myOkButton->labelSet(orDefault(okLabel, "OK"));
  myCancelButton->labelSet(orDefault(cancelLabel, "Cancel"));
  // Comes after the message is set and all the controls exist, since it measures the one and moves
  // the others.
  growForMessage();
  focusSet(myEntry);
  myOkButton->defaultSet(1);
}

void cQelPromptDialogWindow::growForMessage() {
  std::int32_t w = myMessageText->wWidth(), h = myMessageText->wHeight();
  if (h <= kMessageHeight && w <= kMessageWidth)
    return;
  // Each direction grows by itself and never shrinks. A message of 430 x 70 gives dx 50 and dy 30:
  // the dialog becomes 450 x 168 and the entry is 430 wide at y 90. OK moves only down, while
  // Cancel also moves right and so keeps its distance of 20 from the right edge.
  std::int32_t dx = std::max(w - kMessageWidth, 0), dy = std::max(h - kMessageHeight, 0);
  sizeSet(kWidth + dx, kHeight + dy);
  myEntry->configure(myEntry->xPos(), myEntry->yPos() + dy, myEntry->wWidth() + dx, 24);
  mySeparator->configure(0, mySeparator->yPos() + dy, kWidth + dx, mySeparator->wHeight());
  myOkButton->move(myOkButton->xPos(), myOkButton->yPos() + dy);
  myCancelButton->move(myCancelButton->xPos() + dx, myCancelButton->yPos() + dy);
}

void cQelPromptDialogWindow::handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t,
                                               void *) {
  // Focus changes are reported here too and must not end the dialog. Past this point only the two
  // buttons are expected, which the assertion checks.
  if (message == kQelFocusEvent)
    return;
  QEL_ASSERT(child == myOkButton || child == myCancelButton, "wprompt", 1);
  // Recorded before the modal loop ends, because answer decides by this flag alone.
  myAnsweredOk = child == myOkButton ? 1 : 0;
  endModal();
}

// Reads the live entry control, so it has to be called before destroy.
char *cQelPromptDialogWindow::answer() { return myAnsweredOk ? myEntry->text() : nullptr; }

cQelPromptDialogWindow *Qel_PromptDialogWindow(cQelScreenWindow *parent, const char *title, std::int32_t,
                                               std::int32_t, const char *message, const char *okLabel,
                                               const char *cancelLabel, const char *defaultText) {
  return new cQelPromptDialogWindow(parent, title, message, okLabel, cancelLabel, defaultText);
}

char *Qel_PromptForText(cQelObject *parent, short x, short y, char *title, char *message, char *okLabel,
                        char *cancelLabel, char *defaultText) {
  // A parent that is not a live screen window gives way to the default one.
  cQelScreenWindow *owner = nullptr;
  // The type is checked before the cast, and isDestroyed is asked only once the cast is known to
  // be valid.
  if (parent && Qel_IDIsKindOfID(static_cast<std::uint16_t>(parent->typeID()), kQelIDScreenWindow) &&
      !static_cast<cQelScreenWindow *>(parent)->isDestroyed())
    owner = static_cast<cQelScreenWindow *>(parent);
  // Without windows, or with no window to put the dialog over, no one
  // can answer: that is a cancel.
  if (!gQel->WindowsEnabled)
    return nullptr;
  // Gives up only when all four are missing: a usable parent, a front window, a user application
  // and an environment main window. Any one of them lets the dialog go ahead.
  if (!owner && !Qel_wGetFrontWindow() && !gQel->UserApplication && !Qel_wEnvironmentMainWindow())
    return nullptr;
  cQelPromptDialogWindow *dialog =
      Qel_PromptDialogWindow(owner, title, x, y, message, okLabel, cancelLabel, defaultText);
  dialog->doModal();
  // The text is fetched between the end of the modal loop and destroy, while the entry still
  // exists. It is a string of its own, so it can be returned after the dialog is gone.
  char *text = dialog->answer();
  dialog->destroy();
  return text;
}
