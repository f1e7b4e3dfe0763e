// txCallback: text, label and rectangle are fixed at creation; kind and
// key may be given at any time.
#include "text/txCallback.h"

#include "base/tallyhall.h"
#include "drovan/registration.h"

// Holds what a click on one region of the record display stands for and makes the class known to
// the object system. Text, label and rectangle come in through the constructor, while kind and key
// start out undefined and empty until the setters fill them. Each accessor and setter passes its
// dispatch argument through a TALLY_CALLUP macro before it touches its field. Registration runs in
// phases, the first of which sets the ID that create needs.
std::int16_t gTally_txCallbackID = 0;

// The rectangle is kept as the pointer given, so a later change to that object shows in the
// region. A null text or label becomes an empty string.
txCallback::txCallback(const char *text, const char *label, cQelRectangle *rect)
    : myText(Qel_CopyString(text ? text : "")), myLabel(Qel_CopyString(label ? label : "")), myRect(rect),
      myCallbackType(kTxCallbackTypeUndefined), myCallbackKey(Qel_CopyString("")) {}

txCallback *txCallback::create(const char *text, const char *label, cQelRectangle *rect) {
  auto *region = Qel_CreateInstance<txCallback>(gTally_txCallbackID, text, label, rect);
  return region;
}

char *txCallback::text(std::int32_t dispatch) {
  // The number given to the macro is one more than the arguments after dispatch: 1 here, 2 in
  // setCallbackType. Keep it in step when a signature changes.
  TALLY_CALLUP_STRING("text", 1);
  return myText;
}

char *txCallback::label(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("label", 1);
  return myLabel;
}

cQelRectangle *txCallback::rect(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelRectangle, "rect", 1);
  return myRect;
}

void txCallback::setCallbackType(std::int32_t dispatch, std::int32_t kind) {
  TALLY_CALLUP_VOID("setCallbackType", 2, kind);
  myCallbackType = kind;
}

std::int32_t txCallback::callbackType(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("callbackType", 1);
  return myCallbackType;
}

void txCallback::setCallbackKey(std::int32_t dispatch, const char *key) {
  TALLY_CALLUP_VOID("setCallbackKey", 2, key);
  // A null key is stored as an empty string, the value the constructor also sets.
  myCallbackKey = Qel_CopyString(key ? key : "");
}

char *txCallback::callbackKey(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("callbackKey", 1);
  return myCallbackKey;
}

// ---- Registration ----

namespace {

txCallback *Callback_init(cQelObject *, char *text, char *label, cQelRectangle *rect) {
  return Qel_NewForLanguage<txCallback>(text, label, rect);
}

using namespace dvreg;

// A parm describes the constructor or method entry above it, so the parms must keep the order of
// the C++ parameters.
const cQelTypeReg kCallbackTable[] = {
    beginClass("txCallback"),
    constructor("txCallback", entry(&Callback_init), "Create a clickable region of the record display"),
    parm(kString, "text"),
    parm(kString, "label"),
    parm(kQelTypeRectangle, "rect"),
    field(kString, "myText", offsetOf(&txCallback::myText)),
    field(kString, "myLabel", offsetOf(&txCallback::myLabel)),
    field(kQelTypeRectangle, "myRect", offsetOf(&txCallback::myRect)),
    field("eTxCallbackType", "myCallbackType", offsetOf(&txCallback::myCallbackType)),
    field(kString, "myCallbackKey", offsetOf(&txCallback::myCallbackKey)),
    virtualMethod(kString, "text", thunk<&txCallback::text>(), "The region's text"),
    virtualMethod(kString, "label", thunk<&txCallback::label>(), "The label of the region's field"),
    virtualMethod(kQelTypeRectangle, "rect", thunk<&txCallback::rect>(), "The region's rectangle"),
    virtualMethod(kVoid, "setCallbackType", thunk<&txCallback::setCallbackType>(), "Set the region's kind"),
    parm("eTxCallbackType", "kind"),
    virtualMethod("eTxCallbackType", "callbackType", thunk<&txCallback::callbackType>(), "The region's kind"),
    virtualMethod(kVoid, "setCallbackKey", thunk<&txCallback::setCallbackKey>(), "Set the region's key"),
    parm(kString, "key"),
    virtualMethod(kString, "callbackKey", thunk<&txCallback::callbackKey>(), "The region's key"),
    endClass("txCallback.h"),
    end(),
};

void phase1() { gTally_txCallbackID = Qel_FindOrAddObjectType("txCallback", 1); }

// Reads the ID that phase1 stores, so it must run after it.
void phase2() {
  Qel_MakeID("txCallback", gTally_txCallbackID, kQelTypeObject, sizeof(txCallback),
             "Clickable region of the record display", 0, "");
}

void phase3() { Qel_TypeReg(kCallbackTable); }

// The initialiser is there for its call, which hands over the phases during static initialisation.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
