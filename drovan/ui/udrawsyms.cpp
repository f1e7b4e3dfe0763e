// The 89 drawing methods of cwWindow: the attributes and the drawing
// operations, registered in one alphabetical list. Each entry sets the
// dispatch word and calls the native member, whose own drawing check
// refuses a destroyed window; drawText's entry checks its sizes first.
#include "corelang/any.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/procsym.h"
#include "graphics/gcontext.h"
#include "graphics/port.h"
#include "ui/uutils.h"
#include "ui/uwmethod.h"
#include "winenv/wwindow.h"

namespace {

using W = cQelWindow;

// The result type of the device entry below, its single use. The registration takes unsigned
// 16-bit type codes, so the constant is cast there.
constexpr std::int16_t kDeviceID = 145; // cwDevice
constexpr std::uint16_t kDeprecatedFlag = 4;

// The language's way into W::drawText. The width is tested before the height, so when both are
// negative the width message is the one reported. The parameters after self must stay in the order
// of the drawText registration below (textString, x, y, w, h, clearBackground): the function is
// registered as an untyped pointer, so the compiler cannot notice a mismatch.
void drawTextEntry(W *self, const char *text, double x, double y, double w, double h, std::int32_t clear) {
  if (w < 0)
    Qel_RuntimeError("Width must be greater than zero");
  if (h < 0)
    Qel_RuntimeError("Height must be greater than zero");
  // This entry is written by hand instead of being made by Qel_Unguarded, so it has to set the
  // word itself, right before it calls the member.
  gQel->VirtualDispatch = 1;
  self->drawText(text, x, y, w, h, clear);
}

} // namespace

// Adds the drawing methods to the class symbol cls. Type codes come first, then parameters shared
// by several methods, then the helper m, and last the registrations that use them. A shared
// parameter is one description used in many places, so a new name, type or default for it changes
// each method that lists it; clear, for example, serves drawImage, drawString, drawStringRotated
// and drawText.
void Qel_FinishWindowDrawSyms(cQelStructSym *cls) {
  const auto none = static_cast<std::uint16_t>(kQelTypeVoid);
  const auto dbl = static_cast<std::uint16_t>(kQelTypeDouble);
  const auto str = static_cast<std::uint16_t>(kQelTypeString);
  const auto lng = static_cast<std::uint16_t>(kQelTypeLong);
  const auto shrt = static_cast<std::uint16_t>(kQelTypeShort);
  // The bare array code, with no element type. It types the array arguments (vertices, shape,
  // bits, dashes), which leaves the check of the elements to the member that receives them.
  const auto anyArray = static_cast<std::uint16_t>(kQelTypeArray);
  // The code of an array with double elements, built from the element type. It is used for the
  // result of dashPattern, where the element type is known, while dashPatternSet takes the bare
  // array code.
  const auto doubles = static_cast<std::uint16_t>(Qel_MakeArrayCode(kQelTypeDouble, 1));
  const std::uint16_t boolean = Qel_BooleanType();
  // The result type of the setters and of queryColor and queryFont. It is read once here, so
  // gQel_ReturnStatusID must hold its value before this function runs.
  const auto status = static_cast<std::uint16_t>(gQel_ReturnStatusID);
  // Enumeration codes are looked up by name when this function runs, so they cannot be
  // compile-time constants, and the spelling must match the enumeration's name in the language.
  const std::uint16_t penMode = Qel_WindowEnumType("cwPenMode");
  const std::uint16_t textStyle = Qel_WindowEnumType("cwTextStyle");
  const std::uint16_t coords = Qel_WindowEnumType("cwWindowCoords");
  const std::uint16_t symbol = Qel_WindowEnumType("cwNamedSymbol");
  const auto gc = static_cast<std::uint16_t>(kQelTypeGraphicsContext);
  // A default of 1 that carries the Boolean type code, so that it agrees with the type of the
  // parameters it is given to: clearBackground and drawPieLines.
  const Any yes(static_cast<short>(boolean), 1);
  // Two fields, type and name, make a parameter without a default. The longer form adds true and a
  // value, as clear does on the next line.
  const QelWindowParm x{dbl, "x"}, y{dbl, "y"}, width{dbl, "width"}, height{dbl, "height"};
  const QelWindowParm clear{boolean, "clearBackground", true, yes};
  const QelWindowParm vertices{anyArray, "vertices"}, shape{anyArray, "shape"}, diameter{dbl, "diameter"};
  const std::int16_t g = kQelGraphicsDocGroup10;
  // Registers one method on cls with the shared documentation group, and returns its symbol for
  // callers that must change it afterwards, as drawText does. The entry is a void pointer, so the
  // result type and the parameter list are not checked against the member: after changing a W
  // signature, change its line here by hand. Leaving out parms registers a method without
  // arguments, which suits the attribute readers.
  auto m = [&](const char *name, std::uint16_t type, void *entry, const char *doc,
               std::initializer_list<QelWindowParm> parms = {}) {
    return Qel_WindowMethod(cls, name, type, entry, doc, parms, nullptr, g);
  };

  // Qel_Unguarded takes the member as a template argument and yields the entry to register. The
  // names follow character order, in which capitals precede small letters: colorHSVSet stands
  // before colorHue, drawLineTo before drawLines and drawText before drawingMode. Put a new method
  // at its place in that order.
  m("blueLevel", dbl, Qel_Unguarded<&W::blueLevel>(), "Return current blue level");
  m("clipHeight", dbl, Qel_Unguarded<&W::clipHeight>(), "Return height of current clip rectangle");
  // The rectangle is given as a corner and a size, not as two corners, and is read back one number
  // at a time through clipX, clipY, clipWidth and clipHeight.
  m("clipRectSet", status, Qel_Unguarded<&W::clipRectSet>(), "Set clipping rectangle for user drawing",
    {x, y, width, height});
  m("clipStatus", boolean, Qel_Unguarded<&W::clipStatus>(),
    "Return whether user clipping is currently on or off");
  m("clipStatusSet", status, Qel_Unguarded<&W::clipStatusSet>(), "Turn user clipping on or off",
    {{boolean, "onoff"}});
  m("clipWidth", dbl, Qel_Unguarded<&W::clipWidth>(), "Return width of current clip rectangle");
  m("clipX", dbl, Qel_Unguarded<&W::clipX>(), "Return X position of current clip rectangle");
  m("clipY", dbl, Qel_Unguarded<&W::clipY>(), "Return Y position of current clip rectangle");
  m("color", str, Qel_Unguarded<&W::color>(), "Return current color by name");
  // No range for hue, saturation or value is stated here; the numbers go to the member as the
  // caller gave them, so limits belong in W::colorHSVSet. The same holds for the RGB setter below.
  m("colorHSVSet", status, Qel_Unguarded<&W::colorHSVSet>(), "Set drawing color using HSV specification",
    {{dbl, "hue"}, {dbl, "saturation"}, {dbl, "value"}});
  m("colorHue", dbl, Qel_Unguarded<&W::colorHue>(), "Return current HSV hue");
  m("colorRGBSet", status, Qel_Unguarded<&W::colorRGBSet>(), "Set drawing color using RGB specification",
    {{dbl, "red"}, {dbl, "green"}, {dbl, "blue"}});
  m("colorSaturation", dbl, Qel_Unguarded<&W::colorSaturation>(), "Return current HSV saturation");
  m("colorSet", status, Qel_Unguarded<&W::colorSet>(), "Set drawing color using standard name",
    {{str, "colorName"}});
  m("colorValue", dbl, Qel_Unguarded<&W::colorValue>(), "Return current HSV value");
  m("coordUnits", coords, Qel_Unguarded<&W::coordUnits>(), "Return window's coordinate units");
  // Six doubles in a row: source corner, size, destination corner. One size serves both places, so
  // the list cannot ask for a scaled copy. As the types are alike, two swapped entries would still
  // register and would merely move the wrong area.
  m("copyRectangle", none, Qel_Unguarded<&W::copyRectangle>(),
    "Copy rectangle with (sourcex,sourcey) at upper left to (destx,desty)",
    {{dbl, "sourceX"}, {dbl, "sourceY"}, width, height, {dbl, "destX"}, {dbl, "destY"}});
  m("dashPattern", doubles, Qel_Unguarded<&W::dashPattern>(),
    "Return array representing current dash pattern for line drawing");
  // Any array is accepted, so that the member can name what it wants.
  m("dashPatternSet", status, Qel_Unguarded<&W::dashPatternSet>(), "Set dash pattern for dashed line drawing",
    {{anyArray, "dashes"}});
  m("device", static_cast<std::uint16_t>(kDeviceID), Qel_Unguarded<&W::device>(),
    "Return device associated with current window");
  // Shared by drawArc and drawArcFilled. drawArc has one argument more, drawPieLines, with a
  // default of 1: a call with just x, y, radius, angle1 and angle2 therefore draws the pie lines
  // as well.
  const QelWindowParm radius{dbl, "radius"}, angle1{dbl, "angle1"}, angle2{dbl, "angle2"};
  m("drawArc", none, Qel_Unguarded<&W::drawArc>(), "Draw arc with center (x,y)",
    {x, y, radius, angle1, angle2, {boolean, "drawPieLines", true, yes}});
  m("drawArcFilled", none, Qel_Unguarded<&W::drawArcFilled>(),
    "Draw a filled-in pie-slice with center at (x,y)", {x, y, radius, angle1, angle2});
  m("drawCircle", none, Qel_Unguarded<&W::drawCircle>(), "Draw circle with center (x,y)", {x, y, radius});
  m("drawCircleFilled", none, Qel_Unguarded<&W::drawCircleFilled>(),
    "Draw a filled-in circle with center at (x,y)", {x, y, radius});
  // The default of expand is written 1.0 so that the Any holds a double, like the parameter's
  // type; a plain 1 would make it an integer.
  m("drawImage", none, Qel_Unguarded<&W::drawImage>(), "Draw image centered at (x,y)",
    {x, y, {anyArray, "bits"}, {dbl, "expand", true, Any(1.0)}, clear});
  m("drawLine", none, Qel_Unguarded<&W::drawLine>(), "Draw line from (x1,y1) to (x2,y2)",
    {{dbl, "x1"}, {dbl, "y1"}, {dbl, "x2"}, {dbl, "y2"}});
  m("drawLineRelative", none, Qel_Unguarded<&W::drawLineRelative>(),
    "Draw line relative to current pen position", {{dbl, "deltax"}, {dbl, "deltay"}});
  // Here the shared x and y are the end point, as the start is the current pen position.
  // drawLineRelative takes deltax and deltay instead, which are offsets from that position.
  m("drawLineTo", none, Qel_Unguarded<&W::drawLineTo>(),
    "Draw line from current position to new absolute position", {x, y});
  m("drawLines", none, Qel_Unguarded<&W::drawLines>(), "Draw multiple connected lines", {vertices});
  // For ovals and rectangles x and y are the upper left corner, but for arcs, circles and images
  // they are the center. The shared parameters hold just a type and a name, so the description
  // string is what tells a user which one applies.
  m("drawOval", none, Qel_Unguarded<&W::drawOval>(), "Draw oval with (x,y) at upper left",
    {x, y, width, height});
  m("drawOvalFilled", none, Qel_Unguarded<&W::drawOvalFilled>(),
    "Draw a filled-in oval with (x,y) at upper left", {x, y, width, height});
  m("drawPoly", none, Qel_Unguarded<&W::drawPoly>(), "Draw polygon through vertices", {vertices});
  m("drawPolyFilled", none, Qel_Unguarded<&W::drawPolyFilled>(), "Draw filled polygon through vertices",
    {vertices});
  m("drawRectangle", none, Qel_Unguarded<&W::drawRectangle>(), "Draw rectangle with (x,y) at upper left",
    {x, y, width, height});
  m("drawRectangleFilled", none, Qel_Unguarded<&W::drawRectangleFilled>(),
    "Draw a filled-in rectangle with (x,y) at upper left", {x, y, width, height});
  // Used by the three text drawing methods and by stringWidth.
  const QelWindowParm textString{str, "textString"};
  m("drawString", none, Qel_Unguarded<&W::drawString>(),
    "Draw text string with first character baseline at current position", {textString, clear});
  m("drawStringRotated", none, Qel_Unguarded<&W::drawStringRotated>(), "Draw rotated text string",
    {textString, {dbl, "degrees"}, clear});
  m("drawSym", none, Qel_Unguarded<&W::drawSym>(), "Draw graph plotting symbol", {shape, diameter});
  // The named forms take a value of the cwNamedSymbol enumeration where drawSym and drawSymFilled
  // take an array describing the shape; the diameter argument is the same in the four methods.
  m("drawSymByName", none, Qel_Unguarded<&W::drawSymByName>(), "Draw named graph plotting symbol",
    {{symbol, "symbolName"}, diameter});
  m("drawSymByNameFilled", none, Qel_Unguarded<&W::drawSymByNameFilled>(),
    "Draw a filled-in named graph plotting symbol", {{symbol, "symbolName"}, diameter});
  m("drawSymFilled", none, Qel_Unguarded<&W::drawSymFilled>(), "Draw a filled-in graph plotting symbol",
    {shape, diameter});
  // Registers the checking function above in place of the member, which is why its address is cast
  // by hand. The sizes are called w and h in the language, so the shared width and height cannot
  // be used. The symbol is kept for the flag set next.
  cQelCppProcSym *drawText = m("drawText", none, reinterpret_cast<void *>(&drawTextEntry),
                               "Draw string in rectangle", {textString, x, y, {dbl, "w"}, {dbl, "h"}, clear});
  // The helper m has no argument for flags, so the flag is added to the finished symbol.
  Qel_AddCppAddFlag(drawText, kDeprecatedFlag);
  // The getter's result and the setter's argument have the same enumeration type, so a mode can be
  // read, changed and later put back.
  m("drawingMode", penMode, Qel_Unguarded<&W::drawingMode>(), "Return current drawing mode");
  m("drawingModeSet", status, Qel_Unguarded<&W::drawingModeSet>(), "Set drawing mode for drawing operations",
    {{penMode, "drawingMode"}});
  m("erase", none, Qel_Unguarded<&W::erase>(), "Clear contents of window");
  m("eraseRectangle", none, Qel_Unguarded<&W::eraseRectangle>(), "Erase rectangle with (x,y) at upper left",
    {x, y, width, height});
  m("fontAscent", dbl, Qel_Unguarded<&W::fontAscent>(), "Return height above baseline of current font");
  m("fontDescent", dbl, Qel_Unguarded<&W::fontDescent>(), "Return height below baseline of current font");
  m("fontFamily", str, Qel_Unguarded<&W::fontFamily>(), "Return current font family");
  m("fontLeading", dbl, Qel_Unguarded<&W::fontLeading>(), "Return leading of current font");
  m("fontMaxWidth", dbl, Qel_Unguarded<&W::fontMaxWidth>(), "Return maximum character width of current font");
  // Shared by fontSet and queryFont, so a font can be asked about with the very arguments that
  // would set it. None of the three has a default: a caller who wants to change the size alone
  // must pass the family and style too.
  const QelWindowParm family{str, "fontFamily"}, pointSize{dbl, "pointSize"}, style{textStyle, "style"};
  m("fontSet", status, Qel_Unguarded<&W::fontSet>(), "Set font attributes for text drawing",
    {family, pointSize, style});
  m("fontSize", dbl, Qel_Unguarded<&W::fontSize>(), "Return current font point size");
  m("fontStyle", textStyle, Qel_Unguarded<&W::fontStyle>(), "Return current font style");
  m("grayLevel", dbl, Qel_Unguarded<&W::grayLevel>(), "Return gray level as RGB value");
  m("grayLevelSet", status, Qel_Unguarded<&W::grayLevelSet>(), "Set gray level for drawing",
    {{dbl, "grayLevel"}});
  m("greenLevel", dbl, Qel_Unguarded<&W::greenLevel>(), "Return current green level");
  m("halftoneAngle", dbl, Qel_Unguarded<&W::halftoneAngle>(), "Return current halftone angle for gray fills");
  m("halftoneAngleSet", status, Qel_Unguarded<&W::halftoneAngleSet>(),
    "Set halftone angle for gray area fills", {{dbl, "degrees"}});
  m("halftoneDensity", dbl, Qel_Unguarded<&W::halftoneDensity>(),
    "Return current halftone density for gray fills");
  m("halftoneDensitySet", status, Qel_Unguarded<&W::halftoneDensitySet>(),
    "Set halftone density for gray area fills", {{dbl, "density"}});
  m("invalidateRectangle", none, Qel_Unguarded<&W::invalidateRectangle>(),
    "Invalidate rectangle with (x,y) at upper left", {x, y, width, height});
  m("isDrawable", boolean, Qel_Unguarded<&W::isDrawable>(),
    "Returns whether window can be used for graphics");
  m("isPrinter", boolean, Qel_Unguarded<&W::isPrinter>(), "Return whether current window is on a printer");
  // A plain short, unlike the drawing mode, so the type code does not tie the value to a list of
  // names.
  m("lineType", shrt, Qel_Unguarded<&W::lineType>(), "Return current type for line drawing");
  m("lineTypeSet", status, Qel_Unguarded<&W::lineTypeSet>(), "Set line type for line drawing",
    {{shrt, "lineType"}});
  m("lineWidth", dbl, Qel_Unguarded<&W::lineWidth>(), "Return current line width for drawing");
  m("lineWidthSet", status, Qel_Unguarded<&W::lineWidthSet>(), "Set width of drawn lines",
    {{dbl, "lineWidth"}});
  const QelWindowParm context{gc, "graphicsContext"};
  // The enumerator is cast to int so that the Any holds a plain integer for the long parameter.
  // loadGC and setFromGC share this default, so a save and a restore that both leave out the mask
  // cover the same attributes.
  const QelWindowParm mask{lng, "attrMask", true, Any(static_cast<int>(cwAllAttributes))};
  // Copies from the window into the context and answers nothing; setFromGC goes the other way and
  // answers a status.
  m("loadGC", none, Qel_Unguarded<&W::loadGC>(), "Load cwGraphicsContext from current drawing attributes",
    {context, mask});
  m("moveRelative", none, Qel_Unguarded<&W::moveRelative>(),
    "Move pen by horizontal and vertical increment from current position",
    {{dbl, "deltax"}, {dbl, "deltay"}});
  m("moveTo", none, Qel_Unguarded<&W::moveTo>(), "Move pen to (x,y) position", {x, y});
  m("queryColor", status, Qel_Unguarded<&W::queryColor>(), "Query owning device for color capabilities",
    {{str, "colorName"}});
  m("queryFont", status, Qel_Unguarded<&W::queryFont>(), "Query owning device for font capabilities",
    {family, pointSize, style});
  m("redLevel", dbl, Qel_Unguarded<&W::redLevel>(), "Return current red level");
  m("setFromGC", status, Qel_Unguarded<&W::setFromGC>(),
    "Set current drawing attributes from cwGraphicsContext", {context, mask});
  // firstPos and charCount have no defaults, so a caller must give both even to measure the whole
  // string.
  m("stringWidth", dbl, Qel_Unguarded<&W::stringWidth>(), "Return width of text string",
    {textString, {lng, "firstPos"}, {lng, "charCount"}});
  m("symbolLineWidth", dbl, Qel_Unguarded<&W::symbolLineWidth>(),
    "Return current symbol line width for drawing");
  // An attribute of its own, apart from lineWidthSet, although both setters call their argument
  // lineWidth.
  m("symbolLineWidthSet", status, Qel_Unguarded<&W::symbolLineWidthSet>(), "Set width of drawn symbol lines",
    {{dbl, "lineWidth"}});
  // Sets both coordinates in one call; they are read back separately through xOrigin and yOrigin.
  m("viewOriginSet", status, Qel_Unguarded<&W::viewOriginSet>(), "Set viewport origin for user drawing",
    {x, y});
  // The default is the number 1 tagged with the cwWindowCoords code, so that it is a value of the
  // enumeration and not a bare integer. Both coordinate unit methods share it.
  const QelWindowParm units{coords, "coordinateUnits", true, Any(static_cast<short>(coords), 1)};
  m("xCoordUnit", dbl, Qel_Unguarded<&W::xCoordUnit>(),
    "Return width of one unit of the given type in the user coordinate system", {units});
  m("xDrawPos", dbl, Qel_Unguarded<&W::xDrawPos>(), "Return current X position of pen");
  m("xOrigin", dbl, Qel_Unguarded<&W::xOrigin>(), "Return X position of user-specified viewport origin");
  m("xScale", dbl, Qel_Unguarded<&W::xScale>(), "Return X component of coordinate transformations");
  // The horizontal and vertical scales are set by separate calls, so changing both takes xScaleSet
  // and yScaleSet.
  m("xScaleSet", status, Qel_Unguarded<&W::xScaleSet>(), "Set X component of coordinate transformations",
    {{dbl, "xscale"}});
  m("yCoordUnit", dbl, Qel_Unguarded<&W::yCoordUnit>(),
    "Return height of one unit of the given type in the user coordinate system", {units});
  m("yDrawPos", dbl, Qel_Unguarded<&W::yDrawPos>(), "Return current Y position of pen");
  m("yOrigin", dbl, Qel_Unguarded<&W::yOrigin>(), "Return Y position of user-specified viewport origin");
  m("yScale", dbl, Qel_Unguarded<&W::yScale>(), "Return Y component of coordinate transformations");
  m("yScaleSet", status, Qel_Unguarded<&W::yScaleSet>(), "Set Y component of coordinate transformations",
    {{dbl, "yscale"}});
}
