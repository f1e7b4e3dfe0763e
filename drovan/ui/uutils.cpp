// The windowing layer's entries that the core calls at start-up and at
// shutdown, the watch cursor, and what the language classes of the
// windows share: registration, the destroyed test, event delivery and its
// trace.
#include "ui/uutils.h"

#include "corelang/builtins.h"
#include "corelang/cppdef.h"
#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/langmain.h"
#include "corelang/languser.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/override.h"
#include "corelang/prefs.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "corelang/symsupp.h"
#include "graphics/point.h"
#include "ui/udevice.h"
#include "ui/uevents.h"
#include "ui/urtdrovan.h"
#include "winenv/wcontrol.h"
#include "winenv/wfiledlg.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Prepares the windowing layer at start-up, destroys the application window at shutdown, and
// carries window events into language code. An event enters Qel_OfferEventToLanguage, which drops
// it for a destroyed receiver, looks for an override of handleMessage, has Qel_TraceWindowEvent
// record it while gQel->TraceEvents is non-zero, and then calls the override. The trace is put
// together in fixed stack buffers that the helpers extend through append, so text that does not
// fit is cut off.
void Qel_DoWatchCursor(std::int16_t onoff);

namespace {

// The value a program passes for "let the system choose".
constexpr int kUseDefault = -1;

// Built from kUseDefault, so the language and the native code share one value: the line reads
// "define CW_USE_DEFAULT -1". It takes no arguments because it also serves as a callback.
void defineUseDefault() {
  char text[64];
  std::snprintf(text, sizeof text, "define CW_USE_DEFAULT %d\n", kUseDefault);
  Qel_CppDefine(text);
}

} // namespace

void Qel_InitUserWindowing() {
  gQel->Printer = nullptr;
  cQelObject *printer = nullptr;
  // Fetching the printer may raise, and that must not stop the start-up. Qel_Protect hands the
  // exception back as its result, so a failure ends in a warning and a null gQel->Printer.
  cQelException *error = Qel_Protect([&] { printer = Qel_UserPrinter(); });
  if (error)
    Qel_RtPrintf("Warning: Printer not accessible; cwCurrentPrinter not set.\n");
  gQel->Printer = error ? nullptr : printer;
  // The file dialogs open first in the folder the program started in.
  if (gQel_InitialWorkingDir)
    Qel_SetUserFileDialogPath(gQel_InitialWorkingDir);
  defineUseDefault();
  // Defined again whenever the standard macros are re-established.
  Qel_RegisterPreDefines(defineUseDefault);
}

void Qel_DestroyUserWindows() {
  if (auto *app = static_cast<cQelWindow *>(gQel->UserApplication))
    app->destroy();
}

void Qel_DoWatchCursor(std::int16_t onoff) { Qel_wDoWatchCursor(onoff); }

// ---- What the language classes of the windows share ------------------------------------

std::uint16_t Qel_WindowEnumType(const char *name) {
  auto *e = static_cast<cQelDataSym *>(Qel_EnumSymLookup(name));
  QEL_ASSERT(e, "uutils", 3);
  return static_cast<std::uint16_t>(e->dsym_type & kQelIDMask);
}

// The identifier indexes the symbol table without masking, so it must carry no flag bits. An empty
// slot trips the assertion.
cQelStructSym *Qel_WindowClass(std::int16_t id) {
  auto *cls = static_cast<cQelStructSym *>(gQel_ObjectSymbols[id]);
  QEL_ASSERT(cls, "uutils", 4);
  return cls;
}

void Qel_CheckColorLevels(double red, double green, double blue) {
  // Both bounds are allowed: 0.0 and 1.0 pass, while 1.5 is refused. A NaN fails the comparisons
  // and is refused too.
  auto isLevel = [](double v) { return v >= 0.0 && v <= 1.0; };
  if (!isLevel(red) || !isLevel(green) || !isLevel(blue))
    Qel_RuntimeError("Color values must be between 0.0 and 1.0");
}

void Qel_RaiseWindowAbort() {
  cQelException *e = cQelException::create(cMajExRuntime, 0, "Abort");
  e->SetReported(3);
  Qel_Throw(e, 0);
}

// The answer is true when the event was handed to an override or was dropped, and false only when
// no override was found. Events for a destroyed receiver, or from a source of the internal type,
// are dropped with true, so the caller cannot tell them from delivered ones.
bool Qel_OfferEventToLanguage(cQelWindow *receiver, std::int32_t flag, std::int16_t classID,
                              std::int32_t *key, cQelObject *source, std::int32_t message,
                              std::int32_t param1, Any param2) {
  if (receiver->myDestroyed || (source && source->typeID() == kQelTypeInternal))
    return true;
  cQelProcSym *proc = Qel_FindLanguageOverride(receiver, flag, classID, "handleMessage", key);
  if (!proc)
    return false;
  // The record is written before the override runs, as that may destroy the receiver or raise an
  // exception.
  if (gQel->TraceEvents)
    Qel_TraceWindowEvent(receiver, source, message, param1, param2);
  Qel_CallLanguageOverride(proc, 5, [&](cQelProcSym *p) {
    Qel_PointerArg(p, 1, receiver->typeID(), receiver);
    // A null source has no typeID to ask, so the type declared for the override's second parameter
    // is used and the null pointer still arrives typed.
    Qel_PointerArg(p, 2, source ? source->typeID() : static_cast<std::int16_t>(p->psym_ptypes[2]), source);
    Qel_LongArg(p, 3, message);
    Qel_LongArg(p, 4, param1);
    Qel_AnyArg(p, 5, param2);
  });
  return true;
}

// ---- The event trace ------------------------------------------------------------------------

namespace {

// Control kinds the trace tells apart.
constexpr std::int32_t kCheckBoxKind = 1, kRadioButtonKind = 2, kListBoxKind = 9, kComboBoxKind = 15,
                       kEditorKind = 16;

const char *classNameOf(cQelObject *object) {
  cQelSym *sym = gQel_ObjectSymbols[object->typeID() & kQelIDMask];
  return sym && sym->sym_name ? sym->sym_name : "?";
}

bool isControl(cQelObject *object) {
  return object && Qel_IDIsKindOfID(static_cast<std::uint16_t>(object->typeID()), kQelIDControl);
}

// The kind is read only after isControl has confirmed the class, since the cast itself checks
// nothing. Anything else, null included, gives -1, which equals none of the kind constants.
std::int32_t kindOf(cQelObject *source) {
  return isControl(source) ? static_cast<cQelWindow *>(source)->myKind : -1;
}

// The object an Any holds when it is of the class id, else null.
cQelObject *objectOf(Any value, short id) {
  if (!value.isTagged() || value.typeCode() != id || !value.payload())
    return nullptr;
  return static_cast<cQelObject *>(value.payloadPointer());
}

void append(char *out, std::size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
// The buffer must already hold a terminated string, as the new text starts at its end. With size
// 256 and 250 characters used, vsnprintf gets 6 bytes: at most 5 more characters and the
// terminator. A full buffer is left as it is.
void append(char *out, std::size_t size, const char *format, ...) {
  std::size_t used = std::strlen(out);
  if (used + 1 >= size)
    return;
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(out + used, size - used, format, ap);
  va_end(ap);
}

void pointText(char *out, std::size_t size, Any param2) {
  if (auto *pt = static_cast<cQelPoint *>(objectOf(param2, kQelTypePoint)))
    append(out, size, " pt = [%g,%g]", pt->X(), pt->Y());
}

// p1 and p2 must come in as empty strings of the same capacity. A case with nothing to say for a
// parameter leaves its buffer empty, which the end of the function turns into [UNUSED].
void paramTexts(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2, char *p1, char *p2,
                std::size_t size) {
  std::int32_t kind = kindOf(source);
  bool toolBar = source && source->typeID() == kQelIDToolBar;
  switch (message) {
  case kQelValueChangedEvent:
    if (kind == kCheckBoxKind || kind == kRadioButtonKind)
      append(p1, size, "%s", param1 ? "ON" : "OFF");
    else if (kind == kListBoxKind || kind == kComboBoxKind)
      append(p1, size, "pos = %d", static_cast<int>(param1));
    break;
  case kQelScrollEvent:
  case kQelScrollDragEvent: append(p1, size, "value = %d", static_cast<int>(param1)); break;
  case kQelMouseDownEvent:
  case kQelMouseUpEvent:
  case kQelMouseMotionEvent:
    append(p1, size, "mods = %s", Qel_ModifierNames(param1));
    pointText(p2, size, param2);
    break;
  // For an editor param2 carries the selected text, for other sources the point, so the kind
  // decides how the Any is read.
  case kQelMouseDoubleClickEvent:
    append(p1, size, "mods = %s", Qel_ModifierNames(param1));
    if (kind == kEditorKind)
      append(p2, size, "seltext = %s", param2.getString() ? param2.getString() : "");
    else
      pointText(p2, size, param2);
    break;
  case kQelUpdateEvent:
  case kQelResizeEvent:
    if (auto *r = static_cast<cQelRectangle *>(objectOf(param2, kQelTypeRectangle)))
      append(p2, size, "rect = [%gx%g] at (%g,%g)", r->Width(), r->Height(), r->X(), r->Y());
    break;
  case kQelActivateEvent: append(p1, size, "%s", param1 ? "Active" : "Inactive"); break;
  case kQelFocusEvent: append(p1, size, "Focus = %s", param1 ? "IN" : "OUT"); break;
  case kQelKeyDownEvent:
  case kQelKeyUpEvent:
    append(p1, size, "char = %c", static_cast<char>(param1));
    append(p2, size, "mods = %s", Qel_ModifierNames(param2.payloadLong()));
    break;
  case kQelMenuCommandEvent:
    append(p1, size, "menuid = %d", static_cast<int>(param1));
    append(p2, size, "togglestate = %s", param2.payloadLong() ? "ON" : "OFF");
    break;
  case kQelDoubleClickEvent: append(p1, size, "pos = %d", static_cast<int>(param1)); break;
  case kQelArmEvent:
    if (kind == kListBoxKind)
      append(p1, size, "pos = %d", static_cast<int>(param1));
    else if (toolBar)
      append(p1, size, "id = %d", static_cast<int>(param1));
    break;
  case kQelRightMouseEvent:
    append(p1, size, toolBar ? "id = %d" : "pos = %d", static_cast<int>(param1));
    break;
  default: break;
  }
  // The point text of the mouse events starts with a separator.
  if (p2[0] == ' ')
    std::memmove(p2, p2 + 1, std::strlen(p2));
  if (!p1[0])
    std::snprintf(p1, size, "[UNUSED]");
  if (!p2[0])
    std::snprintf(p2, size, "[UNUSED]");
}

// Overwrites the buffer instead of appending, so one buffer can serve the receiver and then the
// source.
void sizeText(cQelWindow *w, char *out, std::size_t size) {
  std::snprintf(out, size, "size [%dx%d] at (%d,%d)", static_cast<int>(w->wWidth()),
                static_cast<int>(w->wHeight()), static_cast<int>(w->xPos()), static_cast<int>(w->yPos()));
}

} // namespace

void Qel_TraceWindowEvent(cQelWindow *receiver, cQelObject *source, std::int32_t message, std::int32_t param1,
                          Any param2) {
  char p1[256] = "", p2[256] = "";
  paramTexts(source, message, param1, param2, p1, p2, sizeof p1);
  char text[1024] = "";
  append(text, sizeof text, "EVENT  (%5d) %s: ", static_cast<int>(gQel->TraceEvents), Qel_EventName(message));
  // The record shows the counter before it advances. Zero means that tracing is off, so an
  // increment that lands on 0 is followed by a second one to 1; otherwise a wrap of the counter
  // would silence the trace.
  if (++gQel->TraceEvents == 0)
    ++gQel->TraceEvents;
  char size[96];
  sizeText(receiver, size, sizeof size);
  // Addresses in full: they are 64-bit here.
  append(text, sizeof text, "%s (%p) %s ", classNameOf(receiver), static_cast<void *>(receiver), size);
  if (source && source != receiver) {
    append(text, sizeof text, "\n    Child %s (%p) ", classNameOf(source), static_cast<void *>(source));
    // The buffer still holds the receiver's text here, so it must be emptied for a source that is
    // not a control.
    if (isControl(source))
      sizeText(static_cast<cQelWindow *>(source), size, sizeof size);
    else
      size[0] = '\0';
    append(text, sizeof text, "%s ", size);
  }
  append(text, sizeof text, "\n    param1: %s  param2: %s\n", p1, p2);
  Qel_RtTraceOutput(text);
}
