// Handles, value conversion and errors between the language and the
// spreadsheet automation object.
#include "formats/ole.h"

#include <map>
#include <memory>

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/runtime.h"
#include "xlsx/xlsxauto.h"

namespace {

// The shared pointer keeps an object alive as long as its handle is listed. An object adopted
// twice gets two handles, each released on its own.
std::map<std::int32_t, std::shared_ptr<dvxlsx::Dispatch>> gHandles;
// Starting at 1 leaves 0 free to mean no object. Qel_OleInit does not reset it, so handles of an
// earlier session are not given out again.
std::int32_t gNextHandle = 1;

std::int32_t adopt(std::shared_ptr<dvxlsx::Dispatch> object) {
  std::int32_t h = gNextHandle++;
  gHandles[h] = std::move(object);
  return h;
}

// Returns a shared owner, so the object lasts through a call even if its handle is released
// meanwhile.
std::shared_ptr<dvxlsx::Dispatch> objectOf(std::int32_t handle) {
  auto it = gHandles.find(handle);
  if (it == gHandles.end())
    Qel_RuntimeError("Automation object %d was released", static_cast<int>(handle));
  return it->second;
}

dvxlsx::Variant fromAny(Any a);

dvxlsx::Variant fromArray(cQelArray *array) {
  cQelArray *values = Qel_ArrayConvert(array, Qel_MakeArrayCode(kQelTypeAny, array->dimensionality()));
  int dims = values->dimensionality();
  if (dims > 2)
    Qel_RuntimeError("An automation value has at most two dimensions");
  // A one-dimensional array becomes a single row: five elements give a table of 1 by 5.
  int rows = dims == 2 ? values->extent(1) : 1;
  int cols = dims == 2 ? values->extent(2) : values->extent(1);
  dvxlsx::Variant t = dvxlsx::Variant::ofTable(rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      t.at(r, c) = fromAny(dims == 2 ? values->getAny(r, c) : values->getAny(c));
  return t;
}

dvxlsx::Variant fromAny(Any a) {
  if (a.isNil())
    return {};
  short type = Qel_AnyDynType(a);
  if (type == kQelTypeString)
    return dvxlsx::Variant::ofText(qelrt::cp1252ToUtf8(a.getString()));
  // Must precede the enumeration test below, which would send a registered boolean as a number.
  if (type == gQel_BooleanID)
    return dvxlsx::Variant::ofBoolean(a.toLong() != 0);
  if (Qel_TypeHasArrayBits(type) || type == kQelTypeArray)
    return fromArray(static_cast<cQelArray *>(a.payloadPointer()));
  if (type == kQelTypeDouble || type == kQelTypeFloat || type == kQelTypeLong || type == kQelTypeShort ||
      type == kQelTypeChar || Qel_IsEnumType(type))
    return dvxlsx::Variant::ofNumber(a.toDouble());
  Qel_RuntimeError("This value cannot be passed to an automation object");
}

// Numbers come back as doubles, and a table stays two-dimensional even with one row. Qel_OleInvoke
// takes out object results before calling this.
Any toAny(const dvxlsx::Variant &v) {
  switch (v.kind) {
  case dvxlsx::Variant::Number: return Any(v.number);
  case dvxlsx::Variant::Boolean: return Qel_EnumToAnyVar(v.boolean ? 1 : 0, gQel_BooleanID);
  case dvxlsx::Variant::Text: return Any(qelrt::utf8ToCp1252(v.text.c_str()).c_str());
  case dvxlsx::Variant::Table: {
    cQelArray *t = Qel_Array(kQelTypeAny, v.rows, v.cols);
    for (int r = 0; r < v.rows; ++r)
      for (int c = 0; c < v.cols; ++c)
        t->set(toAny(v.at(r, c)), r, c);
    return Any(Qel_MakeArrayCode(kQelTypeAny, 2), static_cast<cQelObject *>(t));
  }
  default: return Any();
  }
}

// The message goes through "%s" so that a percent sign in it is not read as a format.
[[noreturn]] void fail(const dvxlsx::Error &e) { Qel_RuntimeError("%s", e.what()); }

} // namespace

static std::vector<std::string> gWritten;

void Qel_OleInit() {
  gHandles.clear();
  dvxlsx::beginSession();
}

void Qel_OleUnInit() {
  gHandles.clear();
  // Cleared before the session ends, so a failure leaves an empty list and not the files of the
  // session before.
  gWritten.clear();
  try {
    gWritten = dvxlsx::endSession();
  } catch (const dvxlsx::Error &e) {
    fail(e);
  }
}

std::vector<std::string> Qel_OleWrittenFiles() { return gWritten; }

// Returns 0, which is no handle, when no object could be made.
std::int32_t Qel_OleCreate(const char *progID) {
  auto object = dvxlsx::createObject(progID ? progID : "");
  return object ? adopt(std::move(object)) : 0;
}

Any Qel_OleInvoke(std::int32_t handle, const char *name, std::int32_t kind,
                  const std::vector<QelOleArg> &args, std::int32_t *objectResult) {
  *objectResult = 0;
  auto object = objectOf(handle);
  std::vector<dvxlsx::Variant> values;
  values.reserve(args.size());
  // A non-zero object handle takes precedence over the argument's value; a released one raises the
  // error of objectOf.
  for (const QelOleArg &arg : args)
    values.push_back(arg.object ? dvxlsx::Variant::ofObject(objectOf(arg.object)) : fromAny(arg.value));
  auto call = kind == kQelOlePut   ? dvxlsx::Call::Put
              : kind == kQelOleGet ? dvxlsx::Call::Get
                                   : dvxlsx::Call::Method;
  dvxlsx::Variant result;
  try {
    result = object->invoke(name ? name : "", call, values);
  } catch (const dvxlsx::Error &e) {
    fail(e);
  }
  // An object result gets a new handle, which stays listed until it is released or the session
  // starts or ends.
  if (result.kind == dvxlsx::Variant::Object) {
    *objectResult = adopt(result.object);
    return Any();
  }
  return toAny(result);
}

bool Qel_OleIsValid(std::int32_t handle) { return gHandles.count(handle) != 0; }

// Releasing an unknown handle, or the same one twice, does nothing.
void Qel_OleRelease(std::int32_t handle) { gHandles.erase(handle); }
