// bitmapLibrary: the built-in pictures and the library's cache of them.
#include "GRBitMapCtl.h"

#include <cstddef>
#include <cstring>

#include "GRColor.h"
#include "GRFont.h"
#include "drovan/arrays.h"
#include "drovan/callup.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/values.h"

namespace {

// Builds small one-bit pictures from row tables, keeps them in a library by index, and shows one
// at a time in a drawing area. Setting a library's type refills its cache, from which lookups with
// type 0 are answered; a built-in type passed to the lookup is built afresh instead. The control
// holds a library and a current index: a step changes the index, which is checked against the
// library's top, and then redraws. The free drawing function unpacks the rows and paints the set
// bits in whatever colour the window has at that moment.
constexpr const char *kSource = "GR/GRBitMapCtl";

// The built-in pictures as rows from the top.
constexpr std::uint16_t kSmiley[16] = {0x0000, 0x07E0, 0x0810, 0x1008, 0x2664, 0x2664, 0x2004, 0x2004,
                                       0x23C4, 0x2424, 0x1008, 0x0810, 0x07E0, 0x0000, 0x0000, 0x0000};
constexpr std::uint16_t kFrown[16] = {0x0000, 0x07E0, 0x0810, 0x1008, 0x2664, 0x2664, 0x2004, 0x2004,
                                      0x2424, 0x2244, 0x1188, 0x0810, 0x07E0, 0x0000, 0x0000, 0x0000};
constexpr std::uint16_t kUpArrow[16] = {0x0000, 0x0000, 0x0080, 0x01C0, 0x03E0, 0x07F0, 0x0FF8, 0x01C0,
                                        0x01C0, 0x01C0, 0x01C0, 0x01C0, 0x01C0, 0x01C0, 0x0000, 0x0000};
constexpr std::uint16_t kDownArrow[16] = {0x0000, 0x0000, 0x01C0, 0x01C0, 0x01C0, 0x01C0, 0x01C0, 0x01C0,
                                          0x01C0, 0x0FF8, 0x07F0, 0x03E0, 0x01C0, 0x0080, 0x0000, 0x0000};
// Rows 4 to 25 of the ticked box; the others are empty.
constexpr std::uint32_t kTick[22] = {0x00000004, 0x0000000C, 0x03FFFFDC, 0x03FFFFFC, 0x03FFFFF8, 0x038001F0,
                                     0x038001E0, 0x038003C0, 0x038007C0, 0x03900FC0, 0x03981FC0, 0x039C3DC0,
                                     0x038C79C0, 0x038EF1C0, 0x0387E1C0, 0x0387C1C0, 0x038381C0, 0x038301C0,
                                     0x038001C0, 0x03FFFFC0, 0x03FFFFC0, 0x03FFFFC0};

// Makes a new array on each call. The smiley's rows 0 and 1, 0x0000 and 0x07E0, become the first
// long, 0x000007E0.
cQelArray *picture16(const std::uint16_t (&rows)[16]) {
  cQelArray *a = Qel_Array(kQelTypeLong, 8);
  for (int i = 0; i < 8; ++i)
    a->getLong(i) = static_cast<std::int32_t>((std::uint32_t{rows[2 * i]} << 16) | rows[2 * i + 1]);
  return a;
}

// The frame 3 pixels thick from column and row 6 to 25.
std::uint32_t emptyBoxRow(int row) {
  if (row < 6 || row > 25)
    return 0;
  // Rows 6 to 8 and 23 to 25 are solid bars; between them just the two sides remain, so row 10
  // gives 0x038001C0.
  return row <= 8 || row >= 23 ? 0x03FFFFC0 : 0x038001C0;
}

cQelArray *checkBox(bool ticked) {
  cQelArray *a = Qel_Array(kQelTypeLong, 32);
  for (int row = 0; row < 32; ++row) {
    std::uint32_t bits = emptyBoxRow(row);
    // The tick table already contains the frame, so its rows replace those of the empty box
    // instead of being merged with them. The table starts at row 4, which makes row 25 its element
    // 21.
    if (ticked)
      bits = row >= 4 && row <= 25 ? kTick[row - 4] : 0;
    a->getLong(row) = static_cast<std::int32_t>(bits);
  }
  return a;
}

[[noreturn]] void invalidIndex(std::int32_t index, std::int32_t type) {
  // The type is shown by its enumerator's name.
  short typeID = Qel_EnumSymToID("eBitmapsTypes", 0);
  // When the lookup of the enumeration gives 0, the type goes into the message as a plain number.
  Qel_UserError("Bitmap value (%d) is Invalid for type %s",
                Qel_VarArgs(2, Any(index), typeID ? Any(typeID, type) : Any(type)));
}

} // namespace

// The object starts as kBitmapsNone whatever type is asked for, because bitmapTypeSet returns at
// once when the type is unchanged; storing the type here would leave the cache unfilled. A custom
// library holds the program's array itself, not a copy.
bitmapLibrary::bitmapLibrary(std::int32_t type, cQelArray *bitmaps)
    : myType(kBitmapsNone), myCachedBitmaps(bitmaps ? bitmaps : Qel_Array(kQelTypeAny, 0)) {
  if (type == kBitmapsCustom && !bitmaps)
    Qel_UserAssert(kSource, 111);
  if (type != kBitmapsCustom && bitmaps)
    Qel_UserAssert(kSource, 113);
}

bitmapLibrary *bitmapLibrary::create(std::int32_t type, cQelArray *bitmaps) {
  auto *l = Qel_CreateInstance<bitmapLibrary>(gGrd_BitmapLibraryID, type, bitmaps);
  l->bitmapTypeSet(kGrdVirtual, type);
  return l;
}

// Index -1 answers a blank picture before any other test. With type 0 the library's own type and
// cache decide: a library of kind kBitmapsNone answers null, and an index outside the cache
// raises.
cQelArray *bitmapLibrary::bitmapGet(std::int32_t dispatch, std::int32_t index, std::int32_t type) {
  GRD_CALLUP_OBJECT(cQelArray, "bitmapGet", 3, index, type);
  if (index == -1)
    return Qel_Array(kQelTypeLong, 32);
  if (type != 0) {
    cQelArray *picture = uncachedBitmapGet(index, type);
    if (!picture)
      invalidIndex(index, type);
    return picture;
  }
  if (myType == kBitmapsNone)
    return nullptr;
  if (index < 0 || index > top(kGrdVirtual))
    invalidIndex(index, myType);
  return static_cast<cQelArray *>(myCachedBitmaps->getAny(index).payloadPointer());
}

std::int32_t bitmapLibrary::bitmapType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("bitmapType", 1);
  return myType;
}

// Fills the cache by asking for index 0, 1, 2 and so on until null comes back. A built-in set ends
// at index 2 and so has two pictures. For kBitmapsCustom the pictures are read from the cache and
// stored back in their places, and a null picture ends the set there.
void bitmapLibrary::bitmapTypeSet(std::int32_t dispatch, std::int32_t type) {
  GRD_CALLUP_VOID("bitmapTypeSet", 2, type);
  if (type == myType)
    return;
  myType = type;
  std::int32_t found = 0;
  while (cQelArray *picture = uncachedBitmapGet(found, type)) {
    myCachedBitmaps->set(Any(nullptr, 0x4000, picture), found);
    ++found;
  }
  // Pictures left over from a longer set must go, or top would still count them: after five
  // pictures, a set of two has found = 2 and a top of 4, and is cut to a top of 1.
  if (found == 0)
    myCachedBitmaps = Qel_Array(kQelTypeAny, 0);
  else if (found <= myCachedBitmaps->top1())
    myCachedBitmaps->contract(found - 1, -1, -1);
}

std::int32_t bitmapLibrary::top(std::int32_t dispatch) {
  GRD_CALLUP_LONG("top", 1);
  return myCachedBitmaps->top1();
}

// A missing picture is answered with null and does not raise here. Both callers depend on that:
// bitmapGet turns it into an error, bitmapTypeSet takes it as the end of the set.
cQelArray *bitmapLibrary::uncachedBitmapGet(std::int32_t index, std::int32_t type) {
  if (type == kBitmapsCustom) {
    if (index < 0 || index > myCachedBitmaps->top1())
      return nullptr;
    return static_cast<cQelArray *>(myCachedBitmaps->getAny(index).payloadPointer());
  }
  if (index != 0 && index != 1)
    return nullptr;
  switch (type) {
  case kBitmapsSmileyFrown: return picture16(index == 0 ? kSmiley : kFrown);
  case kBitmapsUpDownArrows: return picture16(index == 0 ? kUpArrow : kDownArrow);
  case kBitmapsCheckBox: return checkBox(index == 1);
  default: return nullptr;
  }
}

// ---- bitmapControl ----

namespace {

cvmColor *namedColor(const char *name) {
  cvmColor *c = cvmColor::create();
  c->colorNameSet(kGrdVirtual, Qel_CopyString(name));
  return c;
}

// Only a colour given by name counts; a white set in another mode answers false.
bool isNamedWhite(cvmColor *c) {
  auto is = [](const char *s, const char *what) { return s && std::strcmp(s, what) == 0; };
  return c && is(c->modeGet(kGrdVirtual), "name") && is(c->colorNameGet(kGrdVirtual), "white");
}

} // namespace

bitmapControl::bitmapControl(cQelWindow *parent)
    : cQelUserDrawingArea(parent, 0, 0, 10, 10, 0, cwCoordsPixels) {}

bitmapControl *bitmapControl::create(bitmapLibrary *library, cQelWindow *parent) {
  auto *c = Qel_CreateInstance<bitmapControl>(gGrd_BitmapControlID, parent);
  c->setUp(library);
  return c;
}

void bitmapControl::setUp(bitmapLibrary *library) {
  librarySet(kGrdVirtual, library);
  indexSet(kGrdVirtual, 0);
  foregroundColorSet(kGrdVirtual, namedColor("black"));
  backgroundColorSet(kGrdVirtual, namedColor("white"));
  lineWidthSet(10);
}

// No library reads as one with top -1, so indexSet and steppableTop need no null test of their
// own.
std::int32_t bitmapControl::libraryTop() { return myBitmapLibrary ? myBitmapLibrary->top(kGrdVirtual) : -1; }

void bitmapControl::drawBitmap(std::int32_t dispatch) {
  GRD_CALLUP_VOID("drawBitmap", 1);
  if (!myBitmapLibrary)
    Qel_UserAssert(kSource, 31);
  double w = width(), h = height();
  erase();
  lineWidthSet(0);
  // A program may have set NIL colours: those are left out.
  if (myBackgroundColor) {
    myBackgroundColor->applyToWindow(kGrdVirtual, this, 0);
    drawRectangleFilled(0, 0, w, h);
  }
  // Black is applied first so that a foreground that is null or equal to the background leaves the
  // picture in black, not in the background's colour just used for the fill.
  namedColor("black")->applyToWindow(kGrdVirtual, this, 0);
  if (myForegroundColor && !myForegroundColor->isEqual(kGrdVirtual, myBackgroundColor))
    myForegroundColor->applyToWindow(kGrdVirtual, this, 0);
  // A null picture leaves the background and the frame alone in the control.
  if (cQelArray *picture = myBitmapLibrary->bitmapGet(kGrdVirtual, myCurrBitmap, 0)) {
    double x = (w - 1) / 2, y = (h - 1) / 2;
    if (isNamedWhite(myBackgroundColor))
      drawImage(x, y, picture, 1.0, 0);
    else
      Grd_BitmapDraw(this, picture, x, y);
  }
  drawRectangle(-1, -1, w - 1, h - 1);
}

void bitmapControl::nextBitmapDisplay(std::int32_t dispatch) {
  GRD_CALLUP_VOID("nextBitmapDisplay", 1);
  // The modulo wraps from the last picture to the first: with top 1, index 1 gives 2 % 2 = 0. A
  // blank control at -1 goes to 0.
  indexSet(kGrdVirtual, (index(kGrdVirtual) + 1) % (steppableTop() + 1));
  drawBitmap(kGrdVirtual);
}

void bitmapControl::prevBitmapDisplay(std::int32_t dispatch) {
  GRD_CALLUP_VOID("prevBitmapDisplay", 1);
  // Asked for before the index changes, so a raise for a missing library leaves the control as it
  // was.
  std::int32_t top = steppableTop();
  std::int32_t i = index(kGrdVirtual);
  indexSet(kGrdVirtual, i == 0 ? top : i - 1);
  drawBitmap(kGrdVirtual);
}

// Without pictures there is nothing to step to (and the step's modulo would
// divide by zero): the same assertion as drawing without a library.
std::int32_t bitmapControl::steppableTop() {
  std::int32_t top = libraryTop();
  if (top < 0)
    Qel_UserAssert(kSource, 31);
  return top;
}

// The current index is kept. A caller that switches to a shorter library must set the index too,
// since drawing with one beyond the new top raises in bitmapGet.
void bitmapControl::librarySet(std::int32_t dispatch, bitmapLibrary *library) {
  GRD_CALLUP_VOID("librarySet", 2, library);
  myBitmapLibrary = library;
}

std::int32_t bitmapControl::index(std::int32_t dispatch) {
  GRD_CALLUP_LONG("index", 1);
  return myCurrBitmap;
}

void bitmapControl::indexSet(std::int32_t dispatch, std::int32_t index) {
  GRD_CALLUP_VOID("indexSet", 2, index);
  // 0 is always accepted: a control starts there before it has pictures.
  if (index != 0 && (index < -1 || index > libraryTop()))
    Qel_UserAssert(kSource, 73);
  myCurrBitmap = index;
}

// An equal colour keeps the object already held; null is stored, and drawBitmap then leaves that
// colour out.
void bitmapControl::foregroundColorSet(std::int32_t dispatch, cvmColor *color) {
  GRD_CALLUP_VOID("foregroundColorSet", 2, color);
  if (!color || !color->isEqual(kGrdVirtual, myForegroundColor))
    myForegroundColor = color;
}

void bitmapControl::backgroundColorSet(std::int32_t dispatch, cvmColor *color) {
  GRD_CALLUP_VOID("backgroundColorSet", 2, color);
  if (!color || !color->isEqual(kGrdVirtual, myBackgroundColor))
    myBackgroundColor = color;
}

void Grd_BitmapDraw(cQelWindow *window, cQelArray *bitmap, double x, double y) {
  // A null array or one of another element type counts as length 0, and so raises just like a
  // wrong length. This happens even when the window has no port.
  std::int32_t n = bitmap && bitmap->mElementType == kQelTypeLong ? bitmap->extent(1) : 0;
  if (n != 8 && n != 32)
    Qel_RuntimeError("Attempt to draw a non-bitmap.");
  cQelPort *port = Grd_WindowPort(window);
  if (!port)
    return;
  const int side = n == 8 ? 16 : 32;
  const double px = port->myXSizeUnitsPerPixel, py = port->myYSizeUnitsPerPixel;
  // Goes from the centre to the upper left corner by half the side: with 16 pixels of 0.5 units
  // and x = 20, left is 20 - 8 * 0.5 = 16.
  const double left = x - side / 2 * px, top = y - side / 2 * py;
  for (int row = 0; row < side; ++row) {
    auto bits = static_cast<std::uint32_t>(bitmap->getLong(n == 8 ? row / 2 : row));
    // Row 5 of a 16-pixel picture is in long 2 and, being odd, in its lower half.
    if (n == 8)
      bits = row % 2 == 0 ? bits >> 16 : bits & 0xFFFF;
    for (int col = 0; col < side; ++col)
      if (bits & (1u << (side - 1 - col)))
        window->drawRectangleFilled(left + col * px, top + row * py, px, py);
  }
}
