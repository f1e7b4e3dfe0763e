// The debugger's inspectors of the window classes. Every text is built per
// call in a new collected string, so that two rows shown together never
// share a buffer, and addresses are printed in full (64-bit).
#include "ui/uinspect.h"

#include "corelang/any.h"
#include "corelang/error.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/viewer.h"
#include "graphics/port.h"
#include "ui/udrarea.h"
#include "ui/uenums.h"
#include "winenv/wdlg.h"
#include "winenv/wscreenw.h"
#include "winenv/wwindow.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Supplies the debugger's viewers with the rows shown for screen, dialog, drawing area and printer
// windows. Each class has a table of fixed rows, followed by a block of graphics attributes common
// to all four and read from the window's port. Inspector turns a table into the callbacks of a
// viewer, which subtract the table's length from the row index to reach the graphics block. The
// Qel_Attach functions install these viewers on a class, and each callback checks again that the
// window is still active.
constexpr std::int32_t kGraphicsRows = 22;
constexpr short kQelIDControlClass = 118; // cwControl
constexpr short kQelIDScrollBarClass = 122;
constexpr short kQelIDMenuBarClass = 130;

// Output is cut at 511 characters, because vsnprintf bounds it to the buffer, and is then copied
// out of the stack, so the returned text outlives this call.
char *format(const char *fmt, ...) {
  char buffer[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return Qel_CopyString(buffer);
}

cQelWindow *asWindow(cQelObject *object) { return static_cast<cQelWindow *>(object); }

// The port is required as well as a live window, since sizes, units and graphics rows are read
// through it without further null checks.
bool active(cQelObject *object) {
  cQelWindow *w = asWindow(object);
  return w && !w->isDestroyed() && w->myPort;
}

// The value must match exactly and the first match wins; an unknown enumeration or value gives
// null, which enumText turns into the plain number.
const char *enumeratorName(const char *enumeration, std::int32_t value) {
  for (int i = 0; i < gQel_WindowEnumCount; ++i) {
    const QelWindowEnum &e = gQel_WindowEnums[i];
    if (std::strcmp(e.name, enumeration) != 0)
      continue;
    for (int k = 0; k < e.count; ++k)
      if (e.enumerators[k].value == value)
        return e.enumerators[k].name;
  }
  return nullptr;
}

char *enumText(const char *enumeration, std::int32_t value) {
  const char *name = enumeratorName(enumeration, value);
  return name ? format("%s", name) : format("%ld", static_cast<long>(value));
}

// ---- Fixed rows ----
// A fixed row describes where its value comes from; one table per class.
enum class RowKind { Title, X, Y, Width, Height, Object, ObjectAlways, UserData, PageWidth, PageHeight };

struct Row {
  const char *label;
  RowKind kind;
  // For object rows this is the fallback type, reported while the field is null; otherwise the
  // object's own type is reported.
  short declared;                      // the declared type (a class for object rows)
  cQelObject **(*field)(cQelWindow *); // object rows: the field holding the reference
};

// The member pointer is a template argument, so each field gets its own plain function with one
// common signature that a constant table can store. The cast down to W is unchecked: a row may
// only stand in a table whose windows really are of class W.
template <typename W, typename F, F W::*M>
cQelObject **fieldOf(cQelWindow *w) {
  return reinterpret_cast<cQelObject **>(&(static_cast<W *>(w)->*M));
}
#define QEL_FIELD(W, M) (&fieldOf<W, decltype(W::M), &W::M>)

// The dialog and drawing area tables copy rows 0 to 4 and 8 from here by position, so a row
// inserted before the user data would silently change what they show. New rows can go at the end
// without that effect.
const Row kScreenRows[] = {
    {"myTitle", RowKind::Title, kQelTypeString, nullptr},
    {"myX", RowKind::X, kQelTypeDouble, nullptr},
    {"myY", RowKind::Y, kQelTypeDouble, nullptr},
    {"myWidth", RowKind::Width, kQelTypeDouble, nullptr},
    {"myHeight", RowKind::Height, kQelTypeDouble, nullptr},
    {"myMenuBar", RowKind::Object, kQelIDMenuBarClass, QEL_FIELD(cQelScreenWindow, myMenuBar)},
    {"myHScroll", RowKind::Object, kQelIDScrollBarClass, QEL_FIELD(cQelScreenWindow, myHScrollBar)},
    {"myVScroll", RowKind::Object, kQelIDScrollBarClass, QEL_FIELD(cQelScreenWindow, myVScrollBar)},
    {"myUserData", RowKind::UserData, kQelTypeAny, nullptr},
    {"myFirstChild", RowKind::Object, kQelIDWindow, QEL_FIELD(cQelWindow, myFirstChild)},
    {"mySibling", RowKind::Object, kQelIDWindow, QEL_FIELD(cQelWindow, myNextSibling)},
};

const Row kDialogRows[] = {
    kScreenRows[0],
    kScreenRows[1],
    kScreenRows[2],
    kScreenRows[3],
    kScreenRows[4],
    {"myLastControl", RowKind::Object, kQelIDControlClass, QEL_FIELD(cQelDialogWindow, myLastControl)},
    {"myFocusChild", RowKind::Object, kQelIDControlClass, QEL_FIELD(cQelScreenWindow, myFocusChild)},
    kScreenRows[8],
};

// ObjectAlways makes a missing parent or sibling appear as address 0x0, where an Object row would
// give no value.
const Row kDrawingAreaRows[] = {
    {"myParent", RowKind::ObjectAlways, kQelIDWindow, QEL_FIELD(cQelWindow, myParent)},
    kScreenRows[1],
    kScreenRows[2],
    kScreenRows[3],
    kScreenRows[4],
    {"mySibling", RowKind::ObjectAlways, kQelIDWindow, QEL_FIELD(cQelWindow, myNextSibling)},
};

// The size comes from the port's pixel dimensions and not from the window's own width and height
// as in the other tables.
const Row kPrinterRows[] = {
    {"myWidth", RowKind::PageWidth, kQelTypeDouble, nullptr},
    {"myHeight", RowKind::PageHeight, kQelTypeDouble, nullptr},
};

struct RowTable {
  const Row *rows;
  std::int32_t count;
  bool printer; // the printer window shows two decimals only for inches and centimetres
};

// The row count is deduced from the array's type, so it follows the table when rows are added or
// removed.
template <std::size_t N>
constexpr RowTable table(const Row (&rows)[N], bool printer = false) {
  return {rows, static_cast<std::int32_t>(N), printer};
}

// A width of 12.7 prints as "12.70" in units 1 and 2 but as "13" in pixels. Unit 4 gets decimals
// too, except for the printer.
const char *sizeFormat(cQelPort *port, bool printer) {
  std::int32_t u = port->myUnits;
  bool decimals = u == 1 || u == 2 || (!printer && u == 4);
  return decimals ? "%.2f" : "%.0f";
}

char *fixedValue(const RowTable &t, cQelWindow *w, const Row &row) {
  cQelPort *port = w->myPort;
  double fx = 1, fy = 1;
  // Positions and sizes are divided by these factors to turn pixels into the port's units: a width
  // of 144 at 72 pixels per unit is 2, printed as "2.00" for inches. The two axes have separate
  // factors.
  Qel_wPortPixelsPerUnit(port, &fx, &fy);
  const char *fmt = sizeFormat(port, t.printer);
  switch (row.kind) {
  // The cast holds because title rows occur just in the screen and dialog tables.
  case RowKind::Title: return format("%s", static_cast<cQelScreenWindow *>(w)->wTitle());
  case RowKind::X: return format(fmt, w->xPos() / fx);
  case RowKind::Y: return format(fmt, w->yPos() / fy);
  case RowKind::Width: return format(fmt, w->wWidth() / fx);
  case RowKind::Height: return format(fmt, w->wHeight() / fy);
  case RowKind::PageWidth: return format(fmt, port->myPixelWidth / fx);
  case RowKind::PageHeight: return format(fmt, port->myPixelHeight / fy);
  case RowKind::UserData: return Qel_CopyString(Qel_AnyToString(w->myUserData, 0));
  case RowKind::Object:
  case RowKind::ObjectAlways: {
    cQelObject *target = *row.field(w);
    if (!target && row.kind == RowKind::Object)
      return nullptr;
    return format("0x%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(target)));
  }
  }
  return nullptr;
}

// The viewer callbacks of one class, its table as a template argument.
template <const RowTable &T>
struct Inspector {
  // An inactive window still reports one row, which carries the message from label. An active
  // screen window has 11 fixed rows and 22 graphics rows, 33 in all.
  static std::int32_t extent(cQelObject *object) { return active(object) ? T.count + kGraphicsRows : 1; }

  static char *label(cQelObject *object, void *, std::int32_t index) {
    if (!active(object))
      return format("**Window is not active!**");
    if (index < T.count)
      return format("%s", T.rows[index].label);
    // For a screen window, index 11 becomes graphics row 0, the heading of that block.
    return format("%s", Qel_GraphicsRowLabel(index - T.count));
  }

  static char *value(cQelObject *object, void *, std::int32_t index) {
    if (!active(object))
      return nullptr;
    if (index < T.count)
      return fixedValue(T, asWindow(object), T.rows[index]);
    return Qel_GraphicsRowValue(asWindow(object)->myPort, index - T.count);
  }

  // Returns where the reference is stored in the window, not the object it refers to. Rows without
  // a backing field, the graphics block among them, give null.
  static void *address(cQelObject *object, void *, std::int32_t index) {
    if (!active(object) || index >= T.count)
      return nullptr;
    const Row &row = T.rows[index];
    if (row.kind == RowKind::UserData)
      return &asWindow(object)->myUserData;
    return row.field ? static_cast<void *>(row.field(asWindow(object))) : nullptr;
  }

  static std::int16_t dynType(cQelObject *object, void *, std::int32_t index) {
    if (!active(object) || index >= T.count)
      return kQelTypeVoid;
    const Row &row = T.rows[index];
    if (row.kind != RowKind::Object && row.kind != RowKind::ObjectAlways)
      return row.declared;
    // The type is taken from the object now referred to, so a field declared as a plain window
    // reports the actual class of its child.
    cQelObject *target = *row.field(asWindow(object));
    return target ? target->typeID() : row.declared;
  }

  static void attach(cQelStructSym *cls) {
    cls->SetViewer(
        Qel_NewViewer(cls, kQelTypeVoid, nullptr, nullptr, &extent, &label, &value, &address, &dynType));
  }
};

// These need static storage because Inspector takes them by reference as template arguments; each
// table therefore produces its own set of callbacks.
constexpr RowTable kScreen = table(kScreenRows);
constexpr RowTable kDialog = table(kDialogRows);
constexpr RowTable kDrawingArea = table(kDrawingAreaRows);
constexpr RowTable kPrinter = table(kPrinterRows, true);

// The order must match the case numbers in Qel_GraphicsRowValue, since both are indexed by the
// same row. The fixed bound rejects surplus labels at compile time, but a missing one would leave
// a null entry at the end.
const char *const kGraphicsLabels[kGraphicsRows] = {
    "---Current Graphics Attributes---",
    "X Position",
    "Y Position",
    "X Origin",
    "Y Origin",
    "X Scale",
    "Y Scale",
    "Clip Rectangle",
    "Clip Rectangle (pixels)",
    "Font Name",
    "Point Size",
    "Font Style",
    "Red Level",
    "Green Level",
    "Blue Level",
    "Gray Level",
    "Line Width",
    "Dash Pattern",
    "Halftone Density",
    "Halftone Angle",
    "Drawing Mode",
    "Fill Mode",
};

char *dashText(cQelPort *port) {
  std::int32_t count = 0;
  const double *dash = port->Dash(&count);
  if (count <= 0 || !dash)
    return format("Solid (no dashes)");
  std::string text;
  char one[64];
  // At most four lengths are listed, so 3 and 1 give "3.00,1.00", and a pattern of six ends in
  // ",..." after the fourth.
  for (std::int32_t i = 0; i < count && i < 4; ++i) {
    std::snprintf(one, sizeof one, "%s%.2f", i ? "," : "", dash[i]);
    text += one;
  }
  if (count > 4)
    text += ",...";
  return Qel_CopyString(text.c_str());
}

void checkGraphicsRow(std::int32_t row) { QEL_ASSERT(row >= 0 && row < kGraphicsRows, "uutils", 0); }

} // namespace

const char *Qel_GraphicsRowLabel(std::int32_t row) {
  checkGraphicsRow(row);
  return kGraphicsLabels[row];
}

char *Qel_GraphicsRowValue(cQelPort *port, std::int32_t row) {
  checkGraphicsRow(row);
  // Read once for the two clip rows, which replace their rectangle by a note while clipping is
  // off.
  bool clipping = port->ClipStatus() != 0;
  switch (row) {
  case 0: return format("");
  case 1: return format("%.2f", port->XPosition());
  case 2: return format("%.2f", port->YPosition());
  case 3: return format("%.2f", port->XOrigin());
  case 4: return format("%.2f", port->YOrigin());
  case 5: return format("%g", port->XScale());
  case 6: return format("%g", port->YScale());
  case 7:
    if (!clipping)
      return format("Clipping Off");
    return format("(%.2f,%.2f)[%.2fx%.2f]", port->ClipX(), port->ClipY(), port->ClipWidth(),
                  port->ClipHeight());
  case 8:
    if (!clipping)
      return format("Clipping Off");
    // This row prints the port's stored integer clip fields directly, where the row above goes
    // through the accessors and shows two decimals.
    return format("(%ld,%ld)[%ldx%ld]", static_cast<long>(port->myClipX), static_cast<long>(port->myClipY),
                  static_cast<long>(port->myClipWidth), static_cast<long>(port->myClipHeight));
  // A null font name is replaced by an empty string, because passing null to %s is undefined.
  case 9: return format("%s", port->FontFamily() ? port->FontFamily() : "");
  case 10: return format("%ld", static_cast<long>(port->FontSize()));
  // A style without a name of its own, such as 5 for bold with underline, appears as its number.
  case 11: return enumText("cwTextStyle", port->FontStyle());
  case 12: return format("%.3f", port->RedLevel());
  case 13: return format("%.3f", port->GreenLevel());
  case 14: return format("%.3f", port->BlueLevel());
  case 15: return format("%.3f", port->GrayLevel());
  case 16: return format("%.3f", port->LineWidth());
  case 17: return dashText(port);
  case 18: return format("%g", port->HalftoneDensity());
  case 19: return format("%g", port->HalftoneAngle());
  case 20: return enumText("cwPenMode", port->GetPenMode());
  // Row 21, the fill mode, is the one index in the checked range that has no case above. A row
  // added after it needs its own case, a label and a larger kGraphicsRows.
  default: return format("%ld", static_cast<long>(port->FillType()));
  }
}

void Qel_AttachScreenWindowViewer(cQelStructSym *cls) { Inspector<kScreen>::attach(cls); }
void Qel_AttachDialogWindowViewer(cQelStructSym *cls) { Inspector<kDialog>::attach(cls); }
void Qel_AttachDrawingAreaViewer(cQelStructSym *cls) { Inspector<kDrawingArea>::attach(cls); }
void Qel_AttachPrinterWindowViewer(cQelStructSym *cls) { Inspector<kPrinter>::attach(cls); }
