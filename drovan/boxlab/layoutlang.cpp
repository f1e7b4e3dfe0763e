// The language classes of the core layout protocol, boxes and glue.
#include "boxlab/layoutlang.h"

#include "boxlab/border.h"
#include "boxlab/box.h"
#include "boxlab/boxbase.h"
#include "boxlab/frame.h"
#include "boxlab/glue.h"
#include "boxlab/jacket.h"
#include "boxlab/monoscene.h"
#include "boxlab/plotarea.h"
#include "boxlab/shape.h"
#include "boxlab/styles.h"
#include "boxlab/text.h"
#include "boxlab/world.h"
#include "corelang/error.h"
#include "corelang/langcpp.h"
#include "corelang/languser.h"
#include "corelang/objsyms.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "graphics/gcontext.h"
#include "graphics/gsyms.h"
#include "graphics/point.h"
#include "winenv/wwindow.h"

namespace boxlab {

// Looks up a class that must already be declared and records the size of its C++ object. The
// registration functions call it before handing over their table; the returned symbol lets a
// caller go on working with the class, as Qel_FinishTextSyms does.
cQelStructSym *layoutClass(short id, std::size_t size) {
  // The cast keeps the id's bits but reads them as unsigned, so a short holding -1 is looked up as
  // 65535.
  cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(id));
  // The symbol is written to just below, so a class that was never declared is reported at this
  // point.
  if (!cls)
    Qel_Assert("boxlab", __LINE__);
  // The size is kept in a signed 16-bit field, so a class must stay within 32767 bytes for the
  // value to survive the cast.
  cls->ssym_fieldbytes = static_cast<std::int16_t>(size);
  return cls;
}

// Compares the class now being created with the given one. Only an exact match is refused, so a
// class derived from an abstract one has a different id and gets through the same constructor
// function.
void refuseAbstract(short id) {
  if (Qel_InitTypeForNew() == id)
    Qel_RuntimeError("Class %s is an abstract class and cannot be instantiated", Qel_SymNameString(id));
}

} // namespace boxlab

using boxlab::flagged;
using boxlab::layoutClass;
using boxlab::plain;

namespace {

constexpr std::uint16_t kWin = kQelIDWindow, kInt = kQelIDInteractor, kScene = kQelIDScene;
// The stretch of glue and jackets that grow without bound.
static_assert(kQelLayoutUnlimited == 10000.0, "the default below spells it");
// The default is held as text, which the compiler cannot compare with the constant. The assertion
// above breaks the build if the constant moves, and this string must then be changed along with
// it.
constexpr dvreg::Default kUnlimited{kQelTypeDouble, "10000"};

// The constructor functions here share one form: the first argument is ignored, and the rest go to
// the C++ constructor in the order of the parm rows in the class's table. This one checks for the
// abstract class first, so a refused request never reaches the creation step.
cQelInteractor *interactorInit(cQelObject *, cQelWindow *window) {
  boxlab::refuseAbstract(kQelIDInteractor);
  return Qel_NewForLanguage<cQelInteractor>(window);
}

// The check names the scene's own id, so it stops a plain scene but not a class derived from it.
cQelScene *sceneInit(cQelObject *, cQelWindow *window) {
  boxlab::refuseAbstract(kQelIDScene);
  return Qel_NewForLanguage<cQelScene>(window);
}

cQelWorld *worldInit(cQelObject *, cQelWindow *window, cQelInteractor *child) {
  return Qel_NewForLanguage<cQelWorld>(window, child);
}

// The table declares only the owner and marks the constructor as varargs; the components that
// follow the window arrive together in this array.
cQelHBox *hboxInit(cQelObject *, cQelWindow *window, cQelArray *children) {
  return Qel_NewForLanguage<cQelHBox>(window, children);
}

cQelVBox *vboxInit(cQelObject *, cQelWindow *window, cQelArray *children) {
  return Qel_NewForLanguage<cQelVBox>(window, children);
}

// No defaults appear here: they live in the rows of Qel_FinishHGlueSyms, and C++ callers of create
// must give all three numbers.
cQelHGlue *hglueInit(cQelObject *, cQelWindow *window, double natural, double shrink, double stretch) {
  return Qel_NewForLanguage<cQelHGlue>(window, natural, shrink, stretch);
}

cQelVGlue *vglueInit(cQelObject *, cQelWindow *window, double natural, double shrink, double stretch) {
  return Qel_NewForLanguage<cQelVGlue>(window, natural, shrink, stretch);
}

// The horizontal triple comes before the vertical one, each as natural, shrink, stretch. The
// table's rows must keep that order, as all six are doubles and a swap would go unnoticed by the
// compiler.
cQelHVGlue *hvglueInit(cQelObject *, cQelWindow *window, double hnat, double hshrink, double hstretch,
                       double vnat, double vshrink, double vstretch) {
  return Qel_NewForLanguage<cQelHVGlue>(window, hnat, hshrink, hstretch, vnat, vshrink, vstretch);
}

cQelHBorder *hborderInit(cQelObject *, cQelWindow *window, double thickness) {
  return Qel_NewForLanguage<cQelHBorder>(window, thickness);
}

cQelVBorder *vborderInit(cQelObject *, cQelWindow *window, double thickness) {
  return Qel_NewForLanguage<cQelVBorder>(window, thickness);
}

// The widths run left, bottom, right, top, the same order the layout code uses for edges. Both
// graphics contexts default to nil in the table, so the frame has to be ready for null ones.
cQelFrame *frameInit(cQelObject *, cQelWindow *window, cQelInteractor *child, double leftWidth,
                     double bottomWidth, double rightWidth, double topWidth, cQelGraphicsContext *frameGC,
                     cQelGraphicsContext *interiorGC) {
  return Qel_NewForLanguage<cQelFrame>(window, child, leftWidth, bottomWidth, rightWidth, topWidth, frameGC,
                                       interiorGC);
}

// Each margin comes with its own shrink and stretch, so the six numbers form a horizontal and then
// a vertical triple.
cQelMarginFrame *marginFrameInit(cQelObject *, cQelWindow *window, cQelInteractor *child, double hMargin,
                                 double hShrink, double hStretch, double vMargin, double vShrink,
                                 double vStretch) {
  return Qel_NewForLanguage<cQelMarginFrame>(window, child, hMargin, hShrink, hStretch, vMargin, vShrink,
                                             vStretch);
}

// The child comes before the shape numbers, unlike in the glue functions, where the numbers follow
// the window directly.
cQelJacket *jacketInit(cQelObject *, cQelWindow *window, cQelInteractor *child, double width, double hShrink,
                       double hStretch, double height, double vShrink, double vStretch) {
  return Qel_NewForLanguage<cQelJacket>(window, child, width, hShrink, hStretch, height, vShrink, vStretch);
}

} // namespace

// The shape's six numbers are registered as writable fields. This is what lets a configureSelf
// method written in the language state a desired size: it reaches the shape through the interactor
// and stores into it.
void Qel_FinishShapeSyms() {
  layoutClass(kQelIDShape, sizeof(cQelShape));
  using namespace dvreg;
  // A table runs from beginClass to end, and each parm row belongs to the constructor or method
  // row before it. Field offsets come from the member pointers and follow the C++ layout by
  // themselves, but the type in each row is written by hand and must match the member's type.
  const cQelTypeReg table[] = {
      beginClass("cfShape"),
      addFlags(boxlab::kLayoutRegFlag),
      field(kDouble, "myWidth", offsetOf(&cQelShape::myWidth)),
      field(kDouble, "myHeight", offsetOf(&cQelShape::myHeight)),
      field(kDouble, "myHShrink", offsetOf(&cQelShape::myHShrink)),
      field(kDouble, "myVShrink", offsetOf(&cQelShape::myVShrink)),
      field(kDouble, "myHStretch", offsetOf(&cQelShape::myHStretch)),
      field(kDouble, "myVStretch", offsetOf(&cQelShape::myVStretch)),
      method(kDouble, "hShrink", plain<&cQelShape::hShrink>(), "Return horizontal shrink"),
      method(kDouble, "hStretch", plain<&cQelShape::hStretch>(), "Return horizontal stretch"),
      method(kDouble, "height", plain<&cQelShape::height>(), "Return height"),
      method(kDouble, "vShrink", plain<&cQelShape::vShrink>(), "Return vertical shrink"),
      method(kDouble, "vStretch", plain<&cQelShape::vStretch>(), "Return vertical stretch"),
      method(kDouble, "width", plain<&cQelShape::width>(), "Return width"),
      end(),
  };
  Qel_TypeReg(table);
}

// Methods registered with flagged take the leading flag in C++, which the language signature
// leaves out: redraw has five C++ parameters but four parm rows. Those registered with plain have
// no such flag, and their rows match the C++ parameters one for one.
void Qel_FinishInteractorSyms() {
  using I = cQelInteractor;
  layoutClass(kQelIDInteractor, sizeof(I));
  using namespace dvreg;
  // Edges, width and height are read-only because they depend on one another: a script that
  // changed myRight alone would leave myWidth stale. The two default sizes are writable, since the
  // C++ configureSelf reads them afresh on each call. The shape pointer is read-only too, though
  // the numbers inside the shape are not.
  const cQelTypeReg table[] = {
      beginClass("cfInteractor"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kQelIDShape, "myShape", offsetOf(&I::myShape)),
      readOnlyField(kScene, "myParent", offsetOf(&I::myParent)),
      readOnlyField(kWin, "myWindow", offsetOf(&I::myWindow)),
      readOnlyField(kDouble, "myLeft", offsetOf(&I::myLeft)),
      readOnlyField(kDouble, "myBottom", offsetOf(&I::myBottom)),
      readOnlyField(kDouble, "myRight", offsetOf(&I::myRight)),
      readOnlyField(kDouble, "myTop", offsetOf(&I::myTop)),
      readOnlyField(kDouble, "myWidth", offsetOf(&I::myWidth)),
      readOnlyField(kDouble, "myHeight", offsetOf(&I::myHeight)),
      field(kDouble, "myDefWidth", offsetOf(&I::myDefWidth)),
      field(kDouble, "myDefHeight", offsetOf(&I::myDefHeight)),
      constructor("cfInteractor", entry(&interactorInit), "Create interactor"),
      parm(kWin, "associatedWindow"),
      method(kDouble, "bottom", plain<&I::bottom>(), "Return bottom edge position"),
      method(kVoid, "configureUpward", plain<&I::configureUpward>(),
             "Cause configureSelf calls to parents of this Interactor"),
      virtualMethod(kVoid, "configureSelf", flagged<&I::configureSelf>(),
                    "Define desired height and width by changing i_shape"),
      virtualMethod(kAny, "detectHit", flagged<&I::detectHit>(),
                    "Determine if point lies within interactor or contained object"),
      parm(kQelTypePoint, "hitPoint"),
      virtualMethod(kVoid, "doHitAction", flagged<&I::doHitAction>(),
                    "Do action in response to hit within boundaries"),
      parm(kAny, "hitData"),
      method(kVoid, "draw", plain<&I::draw>(), "Draw graphical image of Interactor"),
      method(kDouble, "height", plain<&I::height>(), "Return height"),
      method(kDouble, "left", plain<&I::left>(), "Return left edge position"),
      method(kScene, "parent", plain<&I::parent>(), "Return parent of Interactor"),
      method(kVoid, "parentSet", plain<&I::parentSet>(), "Set parent of this Interactor"),
      parm(kScene, "parentScene"),
      virtualMethod(kVoid, "redraw", flagged<&I::redraw>(), "Redraw graphical image of Interactor"),
      parm(kDouble, "left"),
      parm(kDouble, "bottom"),
      parm(kDouble, "right"),
      parm(kDouble, "top"),
      method(kDouble, "remainingHeight", plain<&I::remainingHeight>(),
             "Return allocated height not needed by interactor"),
      method(kDouble, "remainingWidth", plain<&I::remainingWidth>(),
             "Return allocated width not needed by interactor"),
      virtualMethod(kVoid, "resize", flagged<&I::resize>(), "Adjust the size of an Interactor"),
      method(kDouble, "right", plain<&I::right>(), "Return right edge position"),
      method(kQelIDShape, "shape", plain<&I::shape>(), "Return desired shape"),
      method(kDouble, "top", plain<&I::top>(), "Return top edge position"),
      method(kInt, "tryToSplit", plain<&I::tryToSplit>(), "Fit part of interactor into reduced space"),
      parm(kDouble, "spaceLeft"),
      method(kDouble, "width", plain<&I::width>(), "Return width"),
      method(kWin, "window", plain<&I::window>(), "Return window of this Interactor"),
      method(kVoid, "windowSet", plain<&I::windowSet>(), "Set window for this Interactor"),
      parm(kWin, "associatedWindow"),
      end(),
  };
  Qel_TypeReg(table);
}

// Insertion and removal each have a plain entry, insert and remove, beside the overridable
// doInsert and doRemove. A language class that wants to change how children are held overrides the
// virtual rows; the plain ones are not registered as virtual.
void Qel_FinishSceneSyms() {
  using S = cQelScene;
  layoutClass(kQelIDScene, sizeof(S));
  using namespace dvreg;
  // The rows of place list the edges as left, bottom, right, top, as redraw does. Bottom before
  // top matters to callers, because y grows downward and bottom is the larger number.
  const cQelTypeReg table[] = {
      beginClass("cfScene"),
      addFlags(boxlab::kLayoutRegFlag),
      constructor("cfScene", entry(&sceneInit), "Create scene"),
      parm(kWin, "owner"),
      virtualMethod(kVoid, "doInsert", flagged<&S::doInsert>(), "Insert Interactor in Scene"),
      parm(kInt, "interactorChild"),
      virtualMethod(kInt, "doRemove", flagged<&S::doRemove>(), "Remove Interactor from Scene"),
      parm(kInt, "interactorChild"),
      method(kVoid, "insert", plain<&S::insert>(), "Insert an Interactor into Scene"),
      parm(kInt, "interactorChild"),
      virtualMethod(kVoid, "insertFirst", flagged<&S::insertFirst>(),
                    "Insert an Interactor at start of Scene"),
      parm(kInt, "interactorChild"),
      virtualMethod(kVoid, "insertLast", flagged<&S::insertLast>(), "Insert an Interactor at end of Scene"),
      parm(kInt, "interactorChild"),
      method(kVoid, "place", plain<&S::place>(), "Place Interactor at specific screen position"),
      parm(kInt, "interactorChild"),
      parm(kDouble, "left"),
      parm(kDouble, "bottom"),
      parm(kDouble, "right"),
      parm(kDouble, "top"),
      method(kInt, "remove", plain<&S::remove>(), "Remove an Interactor from Scene"),
      parm(kInt, "interactorChild"),
      virtualMethod(kInt, "removeFirst", flagged<&S::removeFirst>(), "Remove first Interactor from Scene"),
      virtualMethod(kInt, "removeLast", flagged<&S::removeLast>(), "Remove last Interactor from Scene"),
      end(),
  };
  Qel_TypeReg(table);
}

// There is no constructor row, so this entry only sizes the class and shows its component. The
// component is read-only, which keeps a script from replacing the child without going through the
// scene's insert and remove methods.
void Qel_FinishMonoSceneSyms() {
  layoutClass(kQelIDMonoScene, sizeof(cQelMonoScene));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfMonoScene"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kInt, "myComponent", offsetOf(&cQelMonoScene::myComponent)),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishWorldSyms() {
  layoutClass(kQelIDWorld, sizeof(cQelWorld));
  using namespace dvreg;
  // Neither parameter has a default, so a call must supply the window and the root interactor, in
  // that order.
  const cQelTypeReg table[] = {
      beginClass("cfWorld"),
      addFlags(boxlab::kLayoutRegFlag),
      constructor("cfWorld", entry(&worldInit), "Create a World with an Interactor as root"),
      parm(kWin, "owner"),
      parm(kInt, "interactorChild"),
      end(),
  };
  Qel_TypeReg(table);
}

// Registers no members: the methods glue overrides in C++ already have their rows in the
// interactor's table. Those rows hold pointers to virtual members, and a call through such a
// pointer reaches the override of the object's real class.
void Qel_FinishGlueSyms() {
  layoutClass(kQelIDGlue, sizeof(cQelGlue));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfGlue"),
      addFlags(boxlab::kLayoutRegFlag),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishHGlueSyms() {
  layoutClass(kQelIDHGlue, sizeof(cQelHGlue));
  using namespace dvreg;
  // With only a window and 72, the defaults make natural 72, shrink 0 and stretch 10000. The
  // constructor then adds a height of 0 that shrinks and stretches up to 10000, so the glue can
  // grow in both directions but has a natural size in one.
  const cQelTypeReg table[] = {
      beginClass("cfHGlue"),
      addFlags(boxlab::kLayoutRegFlag),
      constructor("cfHGlue", entry(&hglueInit), "Create horizontal glue"),
      parm(kWin, "owner"),
      parm(kDouble, "natural", kDoubleZero),
      parm(kDouble, "shrink", kDoubleZero),
      parm(kDouble, "stretch", kUnlimited),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishVGlueSyms() {
  layoutClass(kQelIDVGlue, sizeof(cQelVGlue));
  using namespace dvreg;
  // The three numbers describe the height here. A window and 12 give a natural height of 12 that
  // cannot shrink, while the width is left at 0 with unlimited give.
  const cQelTypeReg table[] = {
      beginClass("cfVGlue"),
      addFlags(boxlab::kLayoutRegFlag),
      constructor("cfVGlue", entry(&vglueInit), "Create vertical glue"),
      parm(kWin, "owner"),
      parm(kDouble, "natural", kDoubleZero),
      parm(kDouble, "shrink", kDoubleZero),
      parm(kDouble, "stretch", kUnlimited),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishHVGlueSyms() {
  layoutClass(kQelIDHVGlue, sizeof(cQelHVGlue));
  using namespace dvreg;
  // With a window alone, both directions get natural 0, shrink 0 and stretch 10000. Since the
  // horizontal rows come first, a call that passes values in order must fill all three before it
  // reaches vnat.
  const cQelTypeReg table[] = {
      beginClass("cfHVGlue"),
      addFlags(boxlab::kLayoutRegFlag),
      constructor("cfHVGlue", entry(&hvglueInit), "Create horizontal and vertical glue"),
      parm(kWin, "owner"),
      parm(kDouble, "hnat", kDoubleZero),
      parm(kDouble, "hshrink", kDoubleZero),
      parm(kDouble, "hstretch", kUnlimited),
      parm(kDouble, "vnat", kDoubleZero),
      parm(kDouble, "vshrink", kDoubleZero),
      parm(kDouble, "vstretch", kUnlimited),
      end(),
  };
  Qel_TypeReg(table);
}

// An element is a link in a box's list, holding one child and the next element. A script can
// follow the list but cannot relink it, as all three fields are read-only.
void Qel_FinishBoxElementSyms() {
  using E = cQelBoxElement;
  layoutClass(kQelIDBoxElement, sizeof(E));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfBoxElement"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kInt, "myChild", offsetOf(&E::myChild)),
      readOnlyField(kBoolean, "myVisible", offsetOf(&E::myVisible)),
      readOnlyField(kQelIDBoxElement, "myNext", offsetOf(&E::myNext)),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishBoxSyms() {
  using B = cQelBox;
  layoutClass(kQelIDBox, sizeof(B));
  using namespace dvreg;
  // myHead and myTail lead to elements, not to the components themselves; a walk goes from myHead
  // along myNext and reads myChild at each step. The alignment type comes from a function call, so
  // it has to be available by the time this runs.
  const cQelTypeReg table[] = {
      beginClass("cfBox"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(boxlab::alignmentType(), "myAlign", offsetOf(&B::myAlign)),
      readOnlyField(kShort, "myNElements", offsetOf(&B::myNElements)),
      readOnlyField(kQelIDBoxElement, "myHead", offsetOf(&B::myHead)),
      readOnlyField(kQelIDBoxElement, "myTail", offsetOf(&B::myTail)),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishHBoxSyms() {
  layoutClass(kQelIDHBox, sizeof(cQelHBox));
  using namespace dvreg;
  // The varargs wrapper goes round the constructor row itself. The owner is the one declared
  // parameter, and a window followed by three components reaches hboxInit as the window and one
  // array.
  const cQelTypeReg table[] = {
      beginClass("cfHBox"),
      addFlags(boxlab::kLayoutRegFlag),
      varargs(
          constructor("cfHBox", entry(&hboxInit), "Create horizontal box and add arguments as components")),
      parm(kWin, "owner"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishVBoxSyms() {
  layoutClass(kQelIDVBox, sizeof(cQelVBox));
  using namespace dvreg;
  // Same form as the horizontal box: changing the declared parameters here means changing
  // vboxInit's signature with them.
  const cQelTypeReg table[] = {
      beginClass("cfVBox"),
      addFlags(boxlab::kLayoutRegFlag),
      varargs(constructor("cfVBox", entry(&vboxInit), "Create vertical box and add arguments as components")),
      parm(kWin, "owner"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishBorderSyms() {
  layoutClass(kQelIDBorder, sizeof(cQelBorder));
  using namespace dvreg;
  // The graphics context is shown on the common border class, so the horizontal and vertical
  // borders do not repeat the row.
  const cQelTypeReg table[] = {
      beginClass("cfBorder"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kQelTypeGraphicsContext, "myGC", offsetOf(&cQelBorder::myGC)),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishHBorderSyms() {
  layoutClass(kQelIDHBorder, sizeof(cQelHBorder));
  using namespace dvreg;
  // The thickness has no default, unlike the numbers of glue, so a call must state it.
  const cQelTypeReg table[] = {
      beginClass("cfHBorder"),
      addFlags(boxlab::kLayoutRegFlag),
      constructor("cfHBorder", entry(&hborderInit), "Create horizontal border with desired thickness"),
      parm(kWin, "owner"),
      parm(kDouble, "thickness"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishVBorderSyms() {
  layoutClass(kQelIDVBorder, sizeof(cQelVBorder));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfVBorder"),
      addFlags(boxlab::kLayoutRegFlag),
      constructor("cfVBorder", entry(&vborderInit), "Create vertical border with desired thickness"),
      parm(kWin, "owner"),
      parm(kDouble, "thickness"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishFrameSyms() {
  using F = cQelFrame;
  layoutClass(kQelIDFrame, sizeof(F));
  using namespace dvreg;
  // The four widths are required and the contexts optional. They are declared last, frame before
  // interior, so giving an interior context in order means giving a frame context or nil first.
  // The stored widths can be read by scripts but not changed.
  const cQelTypeReg table[] = {
      beginClass("cfFrame"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kDouble, "myLeftWidth", offsetOf(&F::myLeftWidth)),
      readOnlyField(kDouble, "myBottomWidth", offsetOf(&F::myBottomWidth)),
      readOnlyField(kDouble, "myRightWidth", offsetOf(&F::myRightWidth)),
      readOnlyField(kDouble, "myTopWidth", offsetOf(&F::myTopWidth)),
      constructor("cfFrame", entry(&frameInit), "Create a Frame around an Interactor"),
      parm(kWin, "owner"),
      parm(kInt, "interactorChild"),
      parm(kDouble, "leftWidth"),
      parm(kDouble, "bottomWidth"),
      parm(kDouble, "rightWidth"),
      parm(kDouble, "topWidth"),
      parm(kQelTypeGraphicsContext, "frameGC", kNil),
      parm(kQelTypeGraphicsContext, "interiorGC", kNil),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishMarginFrameSyms() {
  using M = cQelMarginFrame;
  layoutClass(kQelIDMarginFrame, sizeof(M));
  using namespace dvreg;
  // Only the two natural margins are shown as fields; the shrink and stretch values are taken by
  // the constructor and have no rows of their own. None of the six numbers has a default.
  const cQelTypeReg table[] = {
      beginClass("cfMarginFrame"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kDouble, "myHMargin", offsetOf(&M::myHMargin)),
      readOnlyField(kDouble, "myVMargin", offsetOf(&M::myVMargin)),
      constructor("cfMarginFrame", entry(&marginFrameInit), "Create a MarginFrame around an Interactor"),
      parm(kWin, "owner"),
      parm(kInt, "interactorChild"),
      parm(kDouble, "hmargin"),
      parm(kDouble, "hshrink"),
      parm(kDouble, "hstretch"),
      parm(kDouble, "vmargin"),
      parm(kDouble, "vshrink"),
      parm(kDouble, "vstretch"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishJacketSyms() {
  layoutClass(kQelIDJacket, sizeof(cQelJacket));
  using namespace dvreg;
  // A window and a child alone give natural size 0 with stretch 10000 each way. Adding 100, 0, 0
  // fixes the width at 100, with no shrink or stretch, and leaves the height at its defaults.
  // These numbers become the jacket's own shape, not the child's.
  const cQelTypeReg table[] = {
      beginClass("cfJacket"),
      addFlags(boxlab::kLayoutRegFlag),
      constructor("cfJacket", entry(&jacketInit), "Create a Jacket around an Interactor"),
      parm(kWin, "owner"),
      parm(kInt, "interactorChild"),
      parm(kDouble, "width", kDoubleZero),
      parm(kDouble, "hshrink", kDoubleZero),
      parm(kDouble, "hstretch", kUnlimited),
      parm(kDouble, "height", kDoubleZero),
      parm(kDouble, "vshrink", kDoubleZero),
      parm(kDouble, "vstretch", kUnlimited),
      end(),
  };
  Qel_TypeReg(table);
}

// ---- Text and plot areas ----------------------------------------------------------------------

namespace {

cQelLineText *lineTextInit(cQelObject *, cQelWindow *window, char *contents) {
  return Qel_NewForLanguage<cQelLineText>(window, contents);
}

cQelPlotArea *plotAreaInit(cQelObject *, cQelWindow *window) {
  return Qel_NewForLanguage<cQelPlotArea>(window);
}

} // namespace

// Besides registering the text class, this adjusts the size recorded for paragraph text, which is
// why the symbol returned by layoutClass is kept.
void Qel_FinishTextSyms() {
  using T = cQelText;
  cQelStructSym *cls = layoutClass(kQelIDText, sizeof(T));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfText"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kQelIDParaStyle, "myParaStyle", offsetOf(&T::myParaStyle)),
      readOnlyField(kQelIDCharStyle, "myCharStyle", offsetOf(&T::myCharStyle)),
      readOnlyField(kQelIDAbsStyle, "myAbsStyle", offsetOf(&T::myAbsStyle)),
      readOnlyField(boxlab::alignmentType(), "myAlign", offsetOf(&T::myAlign)),
      readOnlyField(kDouble, "myTextWidth", offsetOf(&T::myTextWidth)),
      readOnlyField(kDouble, "myTextHeight", offsetOf(&T::myTextHeight)),
      readOnlyField(kDouble, "myHIndent", offsetOf(&T::myHIndent)),
      readOnlyField(kDouble, "myVIndent", offsetOf(&T::myVIndent)),
      end(),
  };
  Qel_TypeReg(table);
  // Paragraph text is declared with cfText's size at start-up; until its
  // own registration sizes it, it is at least as large as its base.
  cQelStructSym *para = Qel_FindStructSymFromStructType(kQelIDParaText);
  // The size is only ever raised, so a larger one already recorded stays. With text at 200 bytes,
  // a recorded 160 becomes 200 and 240 is left alone. If paragraph text is not declared, the step
  // is skipped.
  if (para && para->ssym_fieldbytes < cls->ssym_fieldbytes)
    para->ssym_fieldbytes = cls->ssym_fieldbytes;
}

void Qel_FinishLineTextSyms() {
  using L = cQelLineText;
  layoutClass(kQelIDLineText, sizeof(L));
  using namespace dvreg;
  // The string, its length and the font measures are all read-only, so a script cannot change the
  // contents and leave the length or the measures out of step with them.
  const cQelTypeReg table[] = {
      beginClass("cfLineText"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kString, "myContents", offsetOf(&L::myContents)),
      readOnlyField(kLong, "myLength", offsetOf(&L::myLength)),
      readOnlyField(kDouble, "myAscent", offsetOf(&L::myAscent)),
      readOnlyField(kDouble, "myDescent", offsetOf(&L::myDescent)),
      readOnlyField(kDouble, "myLeading", offsetOf(&L::myLeading)),
      constructor("cfLineText", entry(&lineTextInit),
                  "Create and initialize a LineText with a single-line string"),
      parm(kWin, "owner"),
      parm(kString, "contents"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishPlotAreaSyms() {
  using P = cQelPlotArea;
  layoutClass(kQelIDPlotArea, sizeof(P));
  using namespace dvreg;
  // The type of symbolName is settled when this runs. A nonzero id is used as the parameter's
  // type; while it is still 0, the parameter is registered as a long, so the id must be set
  // beforehand for the named type to take effect.
  const Type symbol = gQel_NamedSymbolID ? static_cast<std::uint16_t>(gQel_NamedSymbolID) : kLong;
  // The four range limits are writable one by one, while xRangeSet and yRangeSet take both ends of
  // an axis in one call. The angle of the two transforms defaults to zero, so a script can pass
  // just the data value.
  const cQelTypeReg table[] = {
      beginClass("cfPlotArea"),
      addFlags(boxlab::kLayoutRegFlag),
      field(kDouble, "myXMin", offsetOf(&P::myXMin)),
      field(kDouble, "myXMax", offsetOf(&P::myXMax)),
      field(kDouble, "myYMin", offsetOf(&P::myYMin)),
      field(kDouble, "myYMax", offsetOf(&P::myYMax)),
      constructor("cfPlotArea", entry(&plotAreaInit), "Create a plot area"),
      parm(kWin, "owner"),
      method(kVoid, "drawLine", plain<&P::drawLine>(), "Draw a line between two points"),
      parm(kDouble, "pensize"),
      parm(kDouble, "dashlength"),
      parm(kDouble, "gaplength"),
      parm(kDouble, "startX"),
      parm(kDouble, "startY"),
      parm(kDouble, "endX"),
      parm(kDouble, "endY"),
      method(kVoid, "drawSymbol", plain<&P::drawSymbol>(), "Draw a graph plotting symbol"),
      parm(kDouble, "graylevel"),
      parm(kDouble, "halftone_density"),
      parm(kDouble, "halftone_angle"),
      parm(kDouble, "xCenter"),
      parm(kDouble, "yCenter"),
      parm(symbol, "symbolName"),
      parm(kDouble, "scaleFactor"),
      method(kVoid, "xRangeSet", plain<&P::xRangeSet>(), "Set range for x data"),
      parm(kDouble, "xmin"),
      parm(kDouble, "xmax"),
      method(kDouble, "xTransform", plain<&P::xTransform>(),
             "Transform graph x coordinate to window x coordinate"),
      parm(kDouble, "datax"),
      parm(kDouble, "angle", kDoubleZero),
      method(kVoid, "yRangeSet", plain<&P::yRangeSet>(), "Set range for y data"),
      parm(kDouble, "ymin"),
      parm(kDouble, "ymax"),
      method(kDouble, "yTransform", plain<&P::yTransform>(),
             "Transform graph y coordinate to window y coordinate"),
      parm(kDouble, "datay"),
      parm(kDouble, "angle", kDoubleZero),
      end(),
  };
  Qel_TypeReg(table);
}
