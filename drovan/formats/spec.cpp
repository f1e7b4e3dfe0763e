// cQelSpec and the constant-text, true/false and string specs, with their
// language classes cfSpec, cfCharsSpec, cfBoolSpec and cfStringSpec.
#include "formats/spec.h"

#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/languser.h"
#include "corelang/mathbi.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"

#include <cstring>

namespace {

// The string spec copies at most this many characters of its value.
constexpr std::size_t kStringSpecMax = 999;

// A new copy of a non-empty text; null for an empty or null one.
char *copyOrNull(const char *text) { return text && *text ? Qel_CopyString(text) : nullptr; }

char *copyIfSet(const char *text) { return text ? Qel_CopyString(text) : nullptr; }

} // namespace

// ---- cQelSpec -------------------------------------------------------------------------------

cQelSpec::cQelSpec() : cQelDoubleList(0), myPadChar(' '), myOverChar('*') {}

char *cQelSpec::Pad(const char *text, char *start, char *limit) {
  if (!text)
    text = "";
  const std::size_t n = std::strlen(text);
  const std::size_t width = myWidth > 0 ? static_cast<std::size_t>(myWidth) : 0;
  if (width == 0 || width == n)
    return Qel_SafeCopy(text, start, limit);
  if (n > width) {
    if (myTruncate)
      return Qel_SafeNCopy(text, static_cast<unsigned>(width), start, limit);
    return Qel_SafeFill(myOverChar, myWidth, start, limit);
  }
  const auto fill = static_cast<std::int16_t>(width - n);
  if (myPadOnLeft)
    return Qel_SafeCopy(text, Qel_SafeFill(myPadChar, fill, start, limit), limit);
  return Qel_SafeFill(myPadChar, fill, Qel_SafeCopy(text, start, limit), limit);
}

char *cQelSpec::Apply(std::int32_t dispatch, Any value, char *start, char *limit) {
  static mVCLookup cache;
  if (dispatch && IsStruct() && MLookup("apply", &cache)) {
    // The override only answers the text; the writing stays here. The
    // buffer need not lie in the low region, so the override is given
    // empty strings for its start and limit rather than the raw positions.
    char *text = Qel_StringCallUp(this, static_cast<cQelUserProcSym *>(cache.found), nullptr, 4, value,
                                  gQel_NullString, gQel_NullString);
    if (!text || !*text)
      return start;
    return Pad(text, start, limit);
  }
  Qel_AbstractMethod(this, "cQelSpec::Apply");
}

void Qel_SpecUnexpected(Any value, const char *where) {
  // An unset object variable holds no object to ask: name the class it was
  // declared with rather than "any".
  int type = value.typeID(1);
  if (value.isTagged() && !value.payloadPointer() && type == kQelTypeAny)
    type = value.typeCode();
  Qel_RuntimeError("Unexpected object of type %d in %s", type, where);
}

// ---- cQelCharsSpec --------------------------------------------------------------------------

cQelCharsSpec::cQelCharsSpec(const char *text, std::int32_t length) {
  if (!text)
    text = "";
  const auto n = static_cast<std::int32_t>(std::strlen(text));
  if (length == -1)
    length = n;
  if (length < 0 || length > n)
    Qel_Assert("spec", __LINE__);
  myString = Qel_NCopyString(text, length);
}

cQelCharsSpec *cQelCharsSpec::create(const char *text, std::int32_t length) {
  auto *spec = new cQelCharsSpec(text, length);
  spec->SetTypeID(kQelTypeCharsSpec);
  return spec;
}

char *cQelCharsSpec::Apply(std::int32_t, Any, char *start, char *limit) {
  return Pad(myString, start, limit);
}

void cQelCharsSpec::CopyParts() {
  myString = copyIfSet(myString);
  cQelSpec::CopyParts();
}

cQelCharsSpec *Qel_NewCharsSpec(const char *text) { return cQelCharsSpec::create(text, -1); }

// ---- cQelBoolSpec ---------------------------------------------------------------------------

cQelBoolSpec::cQelBoolSpec(const char *trueText, const char *falseText)
    : myTrueStr(copyOrNull(trueText)), myFalseStr(copyOrNull(falseText)) {}

cQelBoolSpec *cQelBoolSpec::create(const char *trueText, const char *falseText) {
  auto *spec = new cQelBoolSpec(trueText, falseText);
  spec->SetTypeID(kQelTypeBoolSpec);
  return spec;
}

char *cQelBoolSpec::Apply(std::int32_t, Any value, char *start, char *limit) {
  // Only the low 16 bits carry the answer.
  if (static_cast<std::int16_t>(Qel_AnyToBoolean(value.getAny())))
    return Pad(myTrueStr && *myTrueStr ? myTrueStr : "True", start, limit);
  return Pad(myFalseStr && *myFalseStr ? myFalseStr : "False", start, limit);
}

void cQelBoolSpec::CopyParts() {
  myTrueStr = copyIfSet(myTrueStr);
  myFalseStr = copyIfSet(myFalseStr);
  cQelSpec::CopyParts();
}

cQelBoolSpec *Qel_NewBoolSpec(const char *trueText, const char *falseText) {
  return cQelBoolSpec::create(trueText, falseText);
}

// ---- cQelStringSpec -------------------------------------------------------------------------

cQelStringSpec::cQelStringSpec() : myCase(kQelCaseAsIs) {}

cQelStringSpec *cQelStringSpec::create() {
  auto *spec = new cQelStringSpec();
  spec->SetTypeID(kQelTypeStringSpec);
  return spec;
}

char *cQelStringSpec::Apply(std::int32_t, Any value, char *start, char *limit) {
  const char *text = Qel_AnyToPointer(value.getAny(), kQelTypeString);
  char copy[kStringSpecMax + 1];
  std::size_t n = 0;
  bool first = true;
  for (; text && text[n] && n < kStringSpecMax; ++n) {
    auto c = static_cast<unsigned char>(text[n]);
    // Bytes above 127 are letters of the code page that ASCII rules must
    // not touch.
    if (c < 128) {
      if (myCase == kQelCaseUpper || (myCase == kQelCaseFirstUpper && first && c != ' ' && c != '\t' &&
                                      c != '\n' && c != '\r' && c != '\f' && c != '\v'))
        c = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      else if (myCase == kQelCaseLower)
        c = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (first && !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'))
      first = false;
    copy[n] = static_cast<char>(c);
  }
  copy[n] = '\0';
  return Pad(copy, start, limit);
}

cQelStringSpec *Qel_NewStringSpec() { return cQelStringSpec::create(); }

// ---- The language classes -------------------------------------------------------------------

namespace {

using dvreg::receiver;

cQelSpec *specInit(cQelObject *) {
  if (Qel_InitTypeForNew() == kQelTypeSpec)
    Qel_RuntimeError("Class %s is an abstract class and cannot be instantiated",
                     Qel_SymNameString(kQelTypeSpec));
  return Qel_NewForLanguage<cQelSpec>();
}

// The language gives a string for the start of the buffer and one for its
// limit. A program owns only the bytes of its start string, terminator
// included: the limit is the end of those bytes, or the limit string when
// that lies inside them.
// A virtual entry receives the dispatch flag first.
char *specApply(std::int32_t dispatch, cQelSpec *self, Any value, char *str, char *strmax) {
  receiver(self, "apply");
  if (!str || !strmax)
    Qel_RuntimeError("NIL string passed to cfSpec::apply");
  if (str == gQel_NullString)
    Qel_RuntimeError("Attempt to write into the shared empty string in cfSpec::apply");
  char *limit = str + std::strlen(str) + 1;
  if (strmax > str && strmax < limit)
    limit = strmax;
  return self->Apply(dispatch ? 1 : 0, value, str, limit);
}

cQelCharsSpec *charsInit(cQelObject *, char *text, std::int32_t length) {
  return Qel_NewForLanguage<cQelCharsSpec>(text, length);
}

cQelBoolSpec *boolInit(cQelObject *, char *trueText, char *falseText) {
  return Qel_NewForLanguage<cQelBoolSpec>(trueText, falseText);
}

cQelStringSpec *stringInit(cQelObject *) { return Qel_NewForLanguage<cQelStringSpec>(); }

cQelSpec *makeSpec(char *name) {
  if (!name)
    Qel_RuntimeError("Format spec name passed to MakeSpec is NIL");
  return cQelSpec::cfMakeSpec(name);
}

// The class as the class table declared it, sized for the native class
// (its table flags it as a format class).
cQelStructSym *specClass(short id, std::size_t size) {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(id));
  if (!cls)
    Qel_Assert("spec", __LINE__);
  cls->ssym_fieldbytes = static_cast<std::int16_t>(size);
  return cls;
}

} // namespace

void Qel_FinishSpecSyms() {
  specClass(kQelTypeSpec, sizeof(cQelSpec));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfSpec"),
      addFlags(kQelFormatRegFlag),
      field(kShort, "myWidth", offsetOf(&cQelSpec::myWidth)),
      field(kChar, "myPadChar", offsetOf(&cQelSpec::myPadChar)),
      field(kChar, "myOverChar", offsetOf(&cQelSpec::myOverChar)),
      field(kShort, "myPadOnLeft", offsetOf(&cQelSpec::myPadOnLeft)),
      field(kShort, "myTruncate", offsetOf(&cQelSpec::myTruncate)),
      constructor("cfSpec", entry(&specInit), "Create and initialize Spec"),
      virtualMethod(kString, "apply", entry(&specApply), "Apply a Spec to an any"),
      parm(kAny, "anyData"),
      parm(kString, "str"),
      parm(kString, "strmax"),
      function(kQelTypeSpec, "cfMakeSpec", entry(&makeSpec),
               "Create one of a set of standard named function specs"),
      parm(kString, "specname"),
      addFlags(kQelFormatRegFlag),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishCharsSpecSyms() {
  specClass(kQelTypeCharsSpec, sizeof(cQelCharsSpec));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfCharsSpec"),
      addFlags(kQelFormatRegFlag),
      field(kString, "myString", offsetOf(&cQelCharsSpec::myString)),
      constructor("cfCharsSpec", entry(&charsInit), "Create and initialize constant CharsSpec"),
      parm(kString, "contents"),
      parm(kLong, "length", {kQelTypeLong, "-1"}),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishBoolSpecSyms() {
  specClass(kQelTypeBoolSpec, sizeof(cQelBoolSpec));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfBoolSpec"),
      addFlags(kQelFormatRegFlag),
      field(kString, "myTrueStr", offsetOf(&cQelBoolSpec::myTrueStr)),
      field(kString, "myFalseStr", offsetOf(&cQelBoolSpec::myFalseStr)),
      constructor("cfBoolSpec", entry(&boolInit), "Create and initialize BoolSpec"),
      parm(kString, "truestr", kEmptyString),
      parm(kString, "falsestr", kEmptyString),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishStringSpecSyms() {
  specClass(kQelTypeStringSpec, sizeof(cQelStringSpec));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfStringSpec"),
      addFlags(kQelFormatRegFlag),
      field(kShort, "myCase", offsetOf(&cQelStringSpec::myCase)),
      constructor("cfStringSpec", entry(&stringInit), "Create and initialize StringSpec"),
      end(),
  };
  Qel_TypeReg(table);
}
