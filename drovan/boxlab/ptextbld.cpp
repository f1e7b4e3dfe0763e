// cQelParaText: construction and the building interface, with the
// conversion of plain text into tokens.
#include "boxlab/boxbase.h"
#include "boxlab/interactor.h"
#include "boxlab/paratext.h"
#include "boxlab/shape.h"
#include "boxlab/styles.h"
#include "boxlab/token.h"
#include "corelang/datatype.h"
#include "corelang/dbcs.h"
#include "corelang/dictary.h"
#include "corelang/error.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "formats/format.h"

#include <cmath>
#include <cstring>

namespace {

// The room of the buffer in which AppendText3 gathers its texts.
constexpr std::int32_t kGatherRoom = 99;
// The buffer the format writes into.
constexpr std::size_t kFormatBuffer = 1000;
// Used by SetAngle to turn degrees into radians. It has ten decimals, so the cosine at 90 degrees
// comes out near -5e-12 and must not be compared with zero.
constexpr double kPi = 3.1415926536;

// True for null and for the empty string only; a text of spaces counts as text and is appended.
bool isBlank(const char *text) { return !text || !*text; }

// The program's dictionary of named character styles.
cQelDictionary *styleDictionary() {
  // Looked up at each use, not kept, so a dictionary assigned later by the program takes effect at
  // once.
  cQelGlobalSym *g = Qel_GlobalSymLookup("cfCharStyles");
  if (g && g->gsym_address) {
    Any v = Any::fromDouble(Qel_RuntimeAny(g->gsym_address, static_cast<short>(g->sym_datatype)));
    // The global may hold any value, so its dynamic type is tested before the cast: an object, of
    // a class, that is a dictionary or derived from one.
    short type = Qel_AnyDynType(v);
    if (v.payload() && type >= kQelTypeObject && Qel_IsClassSym(type) &&
        Qel_IDIsKindOfID(type, kQelIDDictionary))
      return static_cast<cQelDictionary *>(v.payloadPointer());
  }
  Qel_RuntimeError("Cannot find global style dictionary (cfCharStyles)");
}

cQelCharStyle *namedStyle(const char *name) {
  cQelDictionary *styles = styleDictionary();
  Any v = styles->Lookup(name);
  // Unlike the dictionary's test, this one wants the exact class; an instance of a derived style
  // class is refused as not found.
  if (!v.payload() || Qel_AnyDynType(v) != kQelIDCharStyle)
    Qel_RuntimeError("Cannot find style named %s in global style dictionary", name);
  return static_cast<cQelCharStyle *>(v.payloadPointer());
}

} // namespace

// The list starts with one start-of-line token, so even a paragraph without text has a first line;
// IsEmpty counts on it. The quadrant, sine and cosine are those SetAngle gives for 0 degrees.
cQelParaText::cQelParaText(cQelWindow *window)
    : cQelText(window), myHeader(Qel_DoubleListHeader()), myLineWidth(kQelParaDefaultWidth), myFirstline(0),
      myLastline(0), myFoldable(1), quadrant(1), myAngle(0), angleSin(0), angleCos(1) {
  myHeader->InsertBefore(cQelSoLToken::create(window, kQelTokenUser));
}

// A null style or a width that is not positive keeps the default, where SetLineWidth would raise
// an error.
cQelParaText::cQelParaText(cQelWindow *window, cQelParaStyle *paraStyle, cQelCharStyle *charStyle,
                           double lineWidth)
    : cQelParaText(window) {
  if (paraStyle)
    myParaStyle = paraStyle;
  if (charStyle)
    myCharStyle = charStyle;
  if (lineWidth > 0)
    myLineWidth = lineWidth;
}

cQelParaText::cQelParaText(cQelWindow *window, cQelParaStyle *paraStyle, cQelCharStyle *charStyle,
                           double lineWidth, Any anyData)
    : cQelParaText(window, paraStyle, charStyle, lineWidth) {
  if (!anyData.isNil())
    AppendAny(anyData);
}

cQelParaText *cQelParaText::create(cQelWindow *window) {
  return Qel_NewLayout<cQelParaText>(kQelIDParaText, window);
}

cQelParaText *cQelParaText::create(cQelWindow *window, cQelParaStyle *paraStyle, cQelCharStyle *charStyle,
                                   double lineWidth, Any anyData) {
  return Qel_NewLayout<cQelParaText>(kQelIDParaText, window, paraStyle, charStyle, lineWidth, anyData);
}

// Gives the copy its own token list; with a shared one, appending to either paragraph would change
// both.
void cQelParaText::CopyParts() {
  cQelText::CopyParts();
  if (myHeader)
    myHeader = myHeader->CopyList();
}

// ---- Appending ---------------------------------------------------------------------------------

void cQelParaText::Append(cQelToken *token) { myHeader->InsertBefore(token); }

void cQelParaText::AppendToken(cQelToken *token) {
  if (!token)
    Qel_RuntimeError("NIL argument to appendToken");
  Append(token);
}

void cQelParaText::AppendText(const char *text) {
  if (isBlank(text))
    return;
  TextToTokens(text);
}

// The line break is added even when the text is null or empty.
void cQelParaText::AppendTextCRLF(const char *text) {
  AppendText(text);
  AppendCRLF();
}

// A break is stored as the start-of-line token of the line that follows it.
void cQelParaText::AppendCRLF() { Append(cQelSoLToken::create(myWindow, kQelTokenUser)); }

void cQelParaText::AppendTab() { Append(cQelTabToken::create(myWindow, kQelTokenUser)); }

void cQelParaText::AppendStyle(cQelCharStyle *style) {
  Append(cQelStyleToken::create(myWindow, kQelTokenUser, style));
}

void cQelParaText::AppendInteractor(cQelInteractor *interactor, double ascentPct) {
  // The layout configures and places the element: it must exist.
  if (!interactor)
    Qel_RuntimeError("NIL argument to appendInteractor");
  Append(cQelInteractorToken::create(myWindow, kQelTokenUser, interactor, ascentPct));
}

// The value's text is parsed like any other: tabs, line ends and style names in it become tokens.
// Nil adds nothing.
void cQelParaText::AppendAny(Any value) { AppendText(value.isNil() ? "" : Qel_AnyToString(value, 1)); }

void cQelParaText::FormatAndAppend(cQelFormat *format, Any value) {
  if (!format)
    Qel_RuntimeError("NIL format in formatAndAppend");
  char buffer[kFormatBuffer];
  // Empty at first in case the format writes nothing; the last byte is set to zero afterwards, so
  // at most 999 bytes are appended.
  buffer[0] = '\0';
  format->Apply(value, buffer, buffer + kFormatBuffer - 1);
  buffer[kFormatBuffer - 1] = '\0';
  AppendText(buffer);
}

// The texts before and after depend on the value: with "(" and ")" around nil or an empty string
// nothing is appended, not "()".
void cQelParaText::AppendTOT(const char *pre, Any value, const char *post) {
  const char *text = value.isNil() ? "" : Qel_AnyToString(value, 1);
  if (isBlank(text))
    return;
  AppendText3(pre, text, post);
}

// Joins short texts so that they are parsed together. With lengths 40, 50 and 20, the first two
// fill 90 of the 99 bytes; the third exceeds the 9 left, so the 90 are parsed first and then the
// 20, which keeps the order.
void cQelParaText::AppendText3(const char *a, const char *b, const char *c) {
  char buffer[kGatherRoom + 1];
  std::int32_t used = 0;
  for (const char *text : {a, b, c}) {
    if (isBlank(text))
      continue;
    auto n = static_cast<std::int32_t>(std::strlen(text));
    if (n <= kGatherRoom - used) {
      std::memcpy(buffer + used, text, static_cast<std::size_t>(n));
      used += n;
      continue;
    }
    // Too long for the room left: what is gathered goes first, then the
    // long text by itself.
    if (used > 0) {
      buffer[used] = '\0';
      TextToTokens(buffer);
      used = 0;
    }
    TextToTokens(text);
  }
  if (used > 0) {
    buffer[used] = '\0';
    TextToTokens(buffer);
  }
}

void cQelParaText::TextToTokens(const char *text) {
  // Copied first: a style lookup may run language code.
  const char *s = Qel_CopyString(text);
  // Bytes from run up to pos are plain characters not yet turned into a token; flush makes one of
  // them, or none when the stretch is empty. Thus ab, a tab, c\[Bold]d gives characters ab, a tab,
  // characters c, the style Bold and characters d.
  std::int32_t run = 0, pos = 0;
  bool afterBackslash = false;
  auto flush = [&](std::int32_t end) {
    if (end > run)
      Append(cQelCharsToken::create(myWindow, kQelTokenUser, s + run, end - run));
  };
  while (s[pos]) {
    const char c = s[pos];
    // Must come before the other tests: the second byte of a double-byte character can equal a
    // backslash or a bracket and would be taken for a style mark.
    if (gQel_KanjiMode && Qel_KanjiValidLeadByte(static_cast<unsigned char>(c))) {
      unsigned char first, second;
      std::uint16_t code;
      pos = static_cast<std::int32_t>(Qel_KanjiNextChar(s + pos, &first, &second, &code) - s);
      afterBackslash = false;
      continue;
    }
    if (c == '\t' || c == '\n' || c == '\r') {
      flush(pos);
      if (c == '\t')
        AppendTab();
      else
        AppendCRLF();
      run = ++pos;
      afterBackslash = false;
      continue;
    }
    // Flushing to pos - 1 leaves the backslash out of the text. A bracket without a backslash
    // before it is an ordinary character.
    if (c == '[' && afterBackslash && pos - 1 >= run) {
      flush(pos - 1);
      const char *close = kstrchr(s + pos + 1, ']');
      if (!close)
        Qel_RuntimeError("Fell off end of string looking for ']'");
      char *name = Qel_NCopyString(s + pos + 1, static_cast<std::int32_t>(close - (s + pos + 1)));
      AppendStyle(namedStyle(name));
      // Scanning resumes after the closing bracket, so the style's name never shows as text.
      pos = run = static_cast<std::int32_t>(close - s) + 1;
      afterBackslash = false;
      continue;
    }
    afterBackslash = c == '\\';
    ++pos;
  }
  flush(pos);
}

// ---- Settings ----------------------------------------------------------------------------------

void cQelParaText::SetLineWidth(double width) {
  // Written as a negation so that a NaN is refused as well.
  if (!(width > 0))
    Qel_RuntimeError("Zero or negative width (%g) in lineWidthSet", width);
  myLineWidth = width;
}

void cQelParaText::SetFoldable(std::int32_t foldable) { myFoldable = foldable ? 1 : 0; }

void cQelParaText::SetAngle(double angle) {
  if (!std::isfinite(angle))
    Qel_RuntimeError("Bad angle (%g) in angleSet", angle);
  angle = std::fmod(angle, 360.0);
  if (angle < 0)
    angle += 360;
  // A tiny negative angle such as -1e-20 rounds to exactly 360 when 360 is added; this brings it
  // back to 0 and keeps the range below 360.
  if (angle >= 360)
    angle -= 360;
  myAngle = angle;
  double reduced;
  // Folds the angle to 0 to 90 degrees from the horizontal: 200 becomes quadrant 3 with 20, 300
  // becomes quadrant 4 with 60. The limits 90, 180 and 270 belong to the lower quadrant.
  if (angle <= 90) {
    quadrant = 1;
    reduced = angle;
  } else if (angle <= 180) {
    quadrant = 2;
    reduced = 180 - angle;
  } else if (angle > 270) {
    quadrant = 4;
    reduced = 360 - angle;
  } else {
    quadrant = 3;
    reduced = angle - 180;
  }
  // Taken from the folded angle, these are sizes without direction; code that uses them must get
  // the signs from quadrant.
  angleSin = std::sin(reduced * kPi / 180);
  angleCos = std::cos(reduced * kPi / 180);
}

// Only the constructor's start-of-line token may be present. Any appended token counts, even a
// lone style or line break.
bool cQelParaText::IsEmpty() {
  cQelDoubleList *first = myHeader->GetNext();
  return !first || !first->GetNext();
}

cQelCharStyle *cQelParaText::GetLastCharStyle() {
  // The header stands after the last token, so going back from it meets the latest style first.
  // Without a style token the paragraph's own style applies.
  for (cQelDoubleList *e = myHeader->GetPrevious(); e; e = e->GetPrevious())
    if (e->typeID() == kQelIDStyleToken)
      return static_cast<cQelStyleToken *>(e)->myCharStyle;
  return myCharStyle;
}
