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

namespace {
// Class flag 4 of the registration API: a page-layout class.
constexpr std::uint16_t kLayoutRegFlag = 4;
} // namespace

cQelStructSym *layoutClass(short id, std::size_t size) {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(id));
  if (!cls)
    Qel_Assert("boxlab", __LINE__);
  cls->ssym_fieldbytes = static_cast<std::int16_t>(size);
  Qel_AddCppAddFlag(cls, kLayoutRegFlag);
  return cls;
}

void refuseAbstract(short id) {
  if (Qel_InitTypeForNew() == id)
    Qel_RuntimeError("Class %s is an abstract class and cannot be instantiated", Qel_SymNameString(id));
}

} // namespace boxlab

using boxlab::flagged;
using boxlab::layoutClass;
using boxlab::plain;
using formats::entry;
using formats::offsetOf;
using formats::Parm;

namespace {

constexpr std::uint16_t D = kQelTypeDouble, V = kQelTypeVoid, A = kQelTypeAny;
constexpr std::uint16_t kWin = kQelIDWindow, kInt = kQelIDInteractor, kScene = kQelIDScene;
const Any kUnlimited(kQelLayoutUnlimited);

cQelInteractor *interactorInit(cQelObject *, cQelWindow *window) {
  boxlab::refuseAbstract(kQelIDInteractor);
  return Qel_NewForLanguage<cQelInteractor>(window);
}

cQelScene *sceneInit(cQelObject *, cQelWindow *window) {
  boxlab::refuseAbstract(kQelIDScene);
  return Qel_NewForLanguage<cQelScene>(window);
}

cQelWorld *worldInit(cQelObject *, cQelWindow *window, cQelInteractor *child) {
  return Qel_NewForLanguage<cQelWorld>(window, child);
}

cQelHBox *hboxInit(cQelObject *, cQelWindow *window, cQelArray *children) {
  return Qel_NewForLanguage<cQelHBox>(window, children);
}

cQelVBox *vboxInit(cQelObject *, cQelWindow *window, cQelArray *children) {
  return Qel_NewForLanguage<cQelVBox>(window, children);
}

cQelHGlue *hglueInit(cQelObject *, cQelWindow *window, double natural, double shrink, double stretch) {
  return Qel_NewForLanguage<cQelHGlue>(window, natural, shrink, stretch);
}

cQelVGlue *vglueInit(cQelObject *, cQelWindow *window, double natural, double shrink, double stretch) {
  return Qel_NewForLanguage<cQelVGlue>(window, natural, shrink, stretch);
}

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

cQelFrame *frameInit(cQelObject *, cQelWindow *window, cQelInteractor *child, double leftWidth,
                     double bottomWidth, double rightWidth, double topWidth, cQelGraphicsContext *frameGC,
                     cQelGraphicsContext *interiorGC) {
  return Qel_NewForLanguage<cQelFrame>(window, child, leftWidth, bottomWidth, rightWidth, topWidth, frameGC,
                                       interiorGC);
}

cQelMarginFrame *marginFrameInit(cQelObject *, cQelWindow *window, cQelInteractor *child, double hMargin,
                                 double hShrink, double hStretch, double vMargin, double vShrink,
                                 double vStretch) {
  return Qel_NewForLanguage<cQelMarginFrame>(window, child, hMargin, hShrink, hStretch, vMargin, vShrink,
                                             vStretch);
}

cQelJacket *jacketInit(cQelObject *, cQelWindow *window, cQelInteractor *child, double width, double hShrink,
                       double hStretch, double height, double vShrink, double vStretch) {
  return Qel_NewForLanguage<cQelJacket>(window, child, width, hShrink, hStretch, height, vShrink, vStretch);
}

void init(cQelStructSym *cls, void *address, std::initializer_list<Parm> parms, const char *doc,
          bool varargs = false) {
  cQelCppProcSym *proc = Qel_AddCppInitMethod(cls, address);
  formats::addParms(proc, parms);
  if (varargs)
    Qel_AddCppVarargs(proc);
  proc->AddDoc(doc, 0);
}

// Registers an overridable method: a virtual entry that receives the
// dispatch word.
void overridable(cQelStructSym *cls, const char *name, std::uint16_t type, void *address, const char *doc,
                 std::initializer_list<Parm> parms = {}) {
  cQelCppProcSym *proc = Qel_AddCppVirtualMethod(cls, name, type, address);
  formats::addParms(proc, parms);
  proc->AddDoc(doc, 0);
}

void field(cQelStructSym *cls, const char *name, std::uint16_t type, std::int16_t offset,
           bool readOnly = true) {
  Qel_AddCppField(cls, name, type, offset, readOnly ? 1 : 0);
}

} // namespace

void Qel_FinishShapeSyms() {
  cQelStructSym *cls = layoutClass(kQelIDShape, sizeof(cQelShape));
  field(cls, "myWidth", D, offsetOf(&cQelShape::myWidth), false);
  field(cls, "myHeight", D, offsetOf(&cQelShape::myHeight), false);
  field(cls, "myHShrink", D, offsetOf(&cQelShape::myHShrink), false);
  field(cls, "myVShrink", D, offsetOf(&cQelShape::myVShrink), false);
  field(cls, "myHStretch", D, offsetOf(&cQelShape::myHStretch), false);
  field(cls, "myVStretch", D, offsetOf(&cQelShape::myVStretch), false);
  formats::addMethods(cls, {
                               {"hShrink", D, plain<&cQelShape::hShrink>(), "Return horizontal shrink"},
                               {"hStretch", D, plain<&cQelShape::hStretch>(), "Return horizontal stretch"},
                               {"height", D, plain<&cQelShape::height>(), "Return height"},
                               {"vShrink", D, plain<&cQelShape::vShrink>(), "Return vertical shrink"},
                               {"vStretch", D, plain<&cQelShape::vStretch>(), "Return vertical stretch"},
                               {"width", D, plain<&cQelShape::width>(), "Return width"},
                           });
}

void Qel_FinishInteractorSyms() {
  using I = cQelInteractor;
  cQelStructSym *cls = layoutClass(kQelIDInteractor, sizeof(I));
  field(cls, "myShape", kQelIDShape, offsetOf(&I::myShape));
  field(cls, "myParent", kScene, offsetOf(&I::myParent));
  field(cls, "myWindow", kWin, offsetOf(&I::myWindow));
  field(cls, "myLeft", D, offsetOf(&I::myLeft));
  field(cls, "myBottom", D, offsetOf(&I::myBottom));
  field(cls, "myRight", D, offsetOf(&I::myRight));
  field(cls, "myTop", D, offsetOf(&I::myTop));
  field(cls, "myWidth", D, offsetOf(&I::myWidth));
  field(cls, "myHeight", D, offsetOf(&I::myHeight));
  field(cls, "myDefWidth", D, offsetOf(&I::myDefWidth), false);
  field(cls, "myDefHeight", D, offsetOf(&I::myDefHeight), false);
  init(cls, entry(&interactorInit), {{kWin, "associatedWindow"}}, "Create interactor");
  formats::addMethods(cls, {
                               {"bottom", D, plain<&I::bottom>(), "Return bottom edge position"},
                               {"configureUpward", V, plain<&I::configureUpward>(),
                                "Cause configureSelf calls to parents of this Interactor"},
                           });
  overridable(cls, "configureSelf", V, flagged<&I::configureSelf>(),
              "Define desired height and width by changing i_shape");
  overridable(cls, "detectHit", A, flagged<&I::detectHit>(),
              "Determine if point lies within interactor or contained object", {{kQelTypePoint, "hitPoint"}});
  overridable(cls, "doHitAction", V, flagged<&I::doHitAction>(),
              "Do action in response to hit within boundaries", {{A, "hitData"}});
  formats::addMethods(cls, {
                               {"draw", V, plain<&I::draw>(), "Draw graphical image of Interactor"},
                               {"height", D, plain<&I::height>(), "Return height"},
                               {"left", D, plain<&I::left>(), "Return left edge position"},
                               {"parent", kScene, plain<&I::parent>(), "Return parent of Interactor"},
                               {"parentSet",
                                V,
                                plain<&I::parentSet>(),
                                "Set parent of this Interactor",
                                {{kScene, "parentScene"}}},
                           });
  overridable(cls, "redraw", V, flagged<&I::redraw>(), "Redraw graphical image of Interactor",
              {{D, "left"}, {D, "bottom"}, {D, "right"}, {D, "top"}});
  formats::addMethods(cls, {
                               {"remainingHeight", D, plain<&I::remainingHeight>(),
                                "Return allocated height not needed by interactor"},
                               {"remainingWidth", D, plain<&I::remainingWidth>(),
                                "Return allocated width not needed by interactor"},
                           });
  overridable(cls, "resize", V, flagged<&I::resize>(), "Adjust the size of an Interactor");
  formats::addMethods(cls, {
                               {"right", D, plain<&I::right>(), "Return right edge position"},
                               {"shape", kQelIDShape, plain<&I::shape>(), "Return desired shape"},
                               {"top", D, plain<&I::top>(), "Return top edge position"},
                               {"tryToSplit",
                                kInt,
                                plain<&I::tryToSplit>(),
                                "Fit part of interactor into reduced space",
                                {{D, "spaceLeft"}}},
                               {"width", D, plain<&I::width>(), "Return width"},
                               {"window", kWin, plain<&I::window>(), "Return window of this Interactor"},
                               {"windowSet",
                                V,
                                plain<&I::windowSet>(),
                                "Set window for this Interactor",
                                {{kWin, "associatedWindow"}}},
                           });
}

void Qel_FinishSceneSyms() {
  using S = cQelScene;
  cQelStructSym *cls = layoutClass(kQelIDScene, sizeof(S));
  init(cls, entry(&sceneInit), {{kWin, "owner"}}, "Create scene");
  const Parm child{kInt, "interactorChild"};
  overridable(cls, "doInsert", V, flagged<&S::doInsert>(), "Insert Interactor in Scene", {child});
  overridable(cls, "doRemove", kInt, flagged<&S::doRemove>(), "Remove Interactor from Scene", {child});
  formats::addMethods(cls, {{"insert", V, plain<&S::insert>(), "Insert an Interactor into Scene", {child}}});
  overridable(cls, "insertFirst", V, flagged<&S::insertFirst>(), "Insert an Interactor at start of Scene",
              {child});
  overridable(cls, "insertLast", V, flagged<&S::insertLast>(), "Insert an Interactor at end of Scene",
              {child});
  formats::addMethods(cls,
                      {
                          {"place",
                           V,
                           plain<&S::place>(),
                           "Place Interactor at specific screen position",
                           {child, {D, "left"}, {D, "bottom"}, {D, "right"}, {D, "top"}}},
                          {"remove", kInt, plain<&S::remove>(), "Remove an Interactor from Scene", {child}},
                      });
  overridable(cls, "removeFirst", kInt, flagged<&S::removeFirst>(), "Remove first Interactor from Scene");
  overridable(cls, "removeLast", kInt, flagged<&S::removeLast>(), "Remove last Interactor from Scene");
}

void Qel_FinishMonoSceneSyms() {
  cQelStructSym *cls = layoutClass(kQelIDMonoScene, sizeof(cQelMonoScene));
  field(cls, "myComponent", kInt, offsetOf(&cQelMonoScene::myComponent));
}

void Qel_FinishWorldSyms() {
  cQelStructSym *cls = layoutClass(kQelIDWorld, sizeof(cQelWorld));
  init(cls, entry(&worldInit), {{kWin, "owner"}, {kInt, "interactorChild"}},
       "Create a World with an Interactor as root");
}

void Qel_FinishGlueSyms() { layoutClass(kQelIDGlue, sizeof(cQelGlue)); }

void Qel_FinishHGlueSyms() {
  cQelStructSym *cls = layoutClass(kQelIDHGlue, sizeof(cQelHGlue));
  init(cls, entry(&hglueInit),
       {{kWin, "owner"},
        {D, "natural", true, Any(0.0)},
        {D, "shrink", true, Any(0.0)},
        {D, "stretch", true, kUnlimited}},
       "Create horizontal glue");
}

void Qel_FinishVGlueSyms() {
  cQelStructSym *cls = layoutClass(kQelIDVGlue, sizeof(cQelVGlue));
  init(cls, entry(&vglueInit),
       {{kWin, "owner"},
        {D, "natural", true, Any(0.0)},
        {D, "shrink", true, Any(0.0)},
        {D, "stretch", true, kUnlimited}},
       "Create vertical glue");
}

void Qel_FinishHVGlueSyms() {
  cQelStructSym *cls = layoutClass(kQelIDHVGlue, sizeof(cQelHVGlue));
  init(cls, entry(&hvglueInit),
       {{kWin, "owner"},
        {D, "hnat", true, Any(0.0)},
        {D, "hshrink", true, Any(0.0)},
        {D, "hstretch", true, kUnlimited},
        {D, "vnat", true, Any(0.0)},
        {D, "vshrink", true, Any(0.0)},
        {D, "vstretch", true, kUnlimited}},
       "Create horizontal and vertical glue");
}

void Qel_FinishBoxElementSyms() {
  using E = cQelBoxElement;
  cQelStructSym *cls = layoutClass(kQelIDBoxElement, sizeof(E));
  field(cls, "myChild", kInt, offsetOf(&E::myChild));
  field(cls, "myVisible", formats::booleanType(), offsetOf(&E::myVisible));
  field(cls, "myNext", kQelIDBoxElement, offsetOf(&E::myNext));
}

void Qel_FinishBoxSyms() {
  using B = cQelBox;
  cQelStructSym *cls = layoutClass(kQelIDBox, sizeof(B));
  field(cls, "myAlign", boxlab::alignmentType(), offsetOf(&B::myAlign));
  field(cls, "myNElements", kQelTypeShort, offsetOf(&B::myNElements));
  field(cls, "myHead", kQelIDBoxElement, offsetOf(&B::myHead));
  field(cls, "myTail", kQelIDBoxElement, offsetOf(&B::myTail));
}

void Qel_FinishHBoxSyms() {
  cQelStructSym *cls = layoutClass(kQelIDHBox, sizeof(cQelHBox));
  init(cls, entry(&hboxInit), {{kWin, "owner"}}, "Create horizontal box and add arguments as components",
       true);
}

void Qel_FinishVBoxSyms() {
  cQelStructSym *cls = layoutClass(kQelIDVBox, sizeof(cQelVBox));
  init(cls, entry(&vboxInit), {{kWin, "owner"}}, "Create vertical box and add arguments as components", true);
}

void Qel_FinishBorderSyms() {
  cQelStructSym *cls = layoutClass(kQelIDBorder, sizeof(cQelBorder));
  field(cls, "myGC", kQelTypeGraphicsContext, offsetOf(&cQelBorder::myGC));
}

void Qel_FinishHBorderSyms() {
  cQelStructSym *cls = layoutClass(kQelIDHBorder, sizeof(cQelHBorder));
  init(cls, entry(&hborderInit), {{kWin, "owner"}, {D, "thickness"}},
       "Create horizontal border with desired thickness");
}

void Qel_FinishVBorderSyms() {
  cQelStructSym *cls = layoutClass(kQelIDVBorder, sizeof(cQelVBorder));
  init(cls, entry(&vborderInit), {{kWin, "owner"}, {D, "thickness"}},
       "Create vertical border with desired thickness");
}

void Qel_FinishFrameSyms() {
  using F = cQelFrame;
  cQelStructSym *cls = layoutClass(kQelIDFrame, sizeof(F));
  field(cls, "myLeftWidth", D, offsetOf(&F::myLeftWidth));
  field(cls, "myBottomWidth", D, offsetOf(&F::myBottomWidth));
  field(cls, "myRightWidth", D, offsetOf(&F::myRightWidth));
  field(cls, "myTopWidth", D, offsetOf(&F::myTopWidth));
  const std::uint16_t gc = kQelTypeGraphicsContext;
  init(cls, entry(&frameInit),
       {{kWin, "owner"},
        {kInt, "interactorChild"},
        {D, "leftWidth"},
        {D, "bottomWidth"},
        {D, "rightWidth"},
        {D, "topWidth"},
        {gc, "frameGC", true, Any()},
        {gc, "interiorGC", true, Any()}},
       "Create a Frame around an Interactor");
}

void Qel_FinishMarginFrameSyms() {
  using M = cQelMarginFrame;
  cQelStructSym *cls = layoutClass(kQelIDMarginFrame, sizeof(M));
  field(cls, "myHMargin", D, offsetOf(&M::myHMargin));
  field(cls, "myVMargin", D, offsetOf(&M::myVMargin));
  init(cls, entry(&marginFrameInit),
       {{kWin, "owner"},
        {kInt, "interactorChild"},
        {D, "hmargin"},
        {D, "hshrink"},
        {D, "hstretch"},
        {D, "vmargin"},
        {D, "vshrink"},
        {D, "vstretch"}},
       "Create a MarginFrame around an Interactor");
}

void Qel_FinishJacketSyms() {
  cQelStructSym *cls = layoutClass(kQelIDJacket, sizeof(cQelJacket));
  init(cls, entry(&jacketInit),
       {{kWin, "owner"},
        {kInt, "interactorChild"},
        {D, "width", true, Any(0.0)},
        {D, "hshrink", true, Any(0.0)},
        {D, "hstretch", true, kUnlimited},
        {D, "height", true, Any(0.0)},
        {D, "vshrink", true, Any(0.0)},
        {D, "vstretch", true, kUnlimited}},
       "Create a Jacket around an Interactor");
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

void Qel_FinishTextSyms() {
  using T = cQelText;
  cQelStructSym *cls = layoutClass(kQelIDText, sizeof(T));
  field(cls, "myParaStyle", kQelIDParaStyle, offsetOf(&T::myParaStyle));
  field(cls, "myCharStyle", kQelIDCharStyle, offsetOf(&T::myCharStyle));
  field(cls, "myAbsStyle", kQelIDAbsStyle, offsetOf(&T::myAbsStyle));
  field(cls, "myAlign", boxlab::alignmentType(), offsetOf(&T::myAlign));
  field(cls, "myTextWidth", D, offsetOf(&T::myTextWidth));
  field(cls, "myTextHeight", D, offsetOf(&T::myTextHeight));
  field(cls, "myHIndent", D, offsetOf(&T::myHIndent));
  field(cls, "myVIndent", D, offsetOf(&T::myVIndent));
  // Paragraph text is declared with cfText's size at start-up; until its
  // own registration sizes it, it is at least as large as its base.
  cQelStructSym *para = Qel_FindStructSymFromStructType(kQelIDParaText);
  if (para && para->ssym_fieldbytes < cls->ssym_fieldbytes)
    para->ssym_fieldbytes = cls->ssym_fieldbytes;
}

void Qel_FinishLineTextSyms() {
  using L = cQelLineText;
  cQelStructSym *cls = layoutClass(kQelIDLineText, sizeof(L));
  field(cls, "myContents", kQelTypeString, offsetOf(&L::myContents));
  field(cls, "myLength", kQelTypeLong, offsetOf(&L::myLength));
  field(cls, "myAscent", D, offsetOf(&L::myAscent));
  field(cls, "myDescent", D, offsetOf(&L::myDescent));
  field(cls, "myLeading", D, offsetOf(&L::myLeading));
  init(cls, entry(&lineTextInit), {{kWin, "owner"}, {kQelTypeString, "contents"}},
       "Create and initialize a LineText with a single-line string");
}

void Qel_FinishPlotAreaSyms() {
  using P = cQelPlotArea;
  cQelStructSym *cls = layoutClass(kQelIDPlotArea, sizeof(P));
  field(cls, "myXMin", D, offsetOf(&P::myXMin), false);
  field(cls, "myXMax", D, offsetOf(&P::myXMax), false);
  field(cls, "myYMin", D, offsetOf(&P::myYMin), false);
  field(cls, "myYMax", D, offsetOf(&P::myYMax), false);
  init(cls, entry(&plotAreaInit), {{kWin, "owner"}}, "Create a plot area");
  const std::uint16_t symbol =
      static_cast<std::uint16_t>(gQel_NamedSymbolID ? gQel_NamedSymbolID : kQelTypeLong);
  formats::addMethods(
      cls, {
               {"drawLine",
                V,
                plain<&P::drawLine>(),
                "Draw a line between two points",
                {{D, "pensize"},
                 {D, "dashlength"},
                 {D, "gaplength"},
                 {D, "startX"},
                 {D, "startY"},
                 {D, "endX"},
                 {D, "endY"}}},
               {"drawSymbol",
                V,
                plain<&P::drawSymbol>(),
                "Draw a graph plotting symbol",
                {{D, "graylevel"},
                 {D, "halftone_density"},
                 {D, "halftone_angle"},
                 {D, "xCenter"},
                 {D, "yCenter"},
                 {symbol, "symbolName"},
                 {D, "scaleFactor"}}},
               {"xRangeSet", V, plain<&P::xRangeSet>(), "Set range for x data", {{D, "xmin"}, {D, "xmax"}}},
               {"xTransform",
                D,
                plain<&P::xTransform>(),
                "Transform graph x coordinate to window x coordinate",
                {{D, "datax"}, {D, "angle", true, Any(0.0)}}},
               {"yRangeSet", V, plain<&P::yRangeSet>(), "Set range for y data", {{D, "ymin"}, {D, "ymax"}}},
               {"yTransform",
                D,
                plain<&P::yTransform>(),
                "Transform graph y coordinate to window y coordinate",
                {{D, "datay"}, {D, "angle", true, Any(0.0)}}},
           });
}
