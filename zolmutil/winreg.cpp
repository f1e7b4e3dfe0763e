// cWinReg over the file-backed registry of platform/registry.
#include "winreg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "drovan/arrays.h"
#include "drovan/platform.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "drovan/values.h"

namespace {

// The buffers a read starts with; a longer name or value is read again with
// the size the store asks for, so it comes back whole.
constexpr uint32_t kStartBuffer = 4096;

// Points the store at the preferences directory's file (it may have moved
// with the preference).
void useStoreFile() {
  // Each read calls this before it opens a key. "/p" and "/p/" both give "/p/registry.txt";
  // without a preferences directory the bare file name is used.
  std::string path;
  if (const char *dir = Qel_PrefsDir(); dir && *dir) {
    path = dir;
    if (path.back() != '/')
      path += '/';
    path += kWinRegStoreName;
  }
  dvregistry::setStoreFile(qelrt::cp1252ToUtf8(path.c_str()));
}

HKEY topHandle(int32_t topKey) {
  // The step through uint32_t keeps the upper half zero: 0x80000001 is held as the long
  // -2147483647, and a direct widening would make it 0xFFFFFFFF80000001.
  return reinterpret_cast<HKEY>(static_cast<uintptr_t>(static_cast<uint32_t>(topKey)));
}

// An opened key, closed however the operation ends.
class OpenKey {
public:
  ~OpenKey() {
    // When open took the top key itself, key_ equals top_; that handle was not opened here and is
    // not closed here.
    if (key_ && key_ != top_)
      RegCloseKey(key_);
  }
  // Opens keyname under top ("" and null: top itself when topItself).
  LSTATUS open(HKEY top, const char *keyname, REGSAM access, bool topItself) {
    top_ = top;
    // The enumerations pass topItself, so an empty name lists the top key. queryValue does not,
    // and its empty name goes to RegOpenKeyEx.
    if (topItself && (!keyname || !*keyname)) {
      key_ = top;
      return ERROR_SUCCESS;
    }
    return RegOpenKeyEx(top, keyname ? keyname : "", 0, access, &key_);
  }
  HKEY get() const { return key_; }

private:
  HKEY top_ = nullptr;
  HKEY key_ = nullptr;
};

// Building a std::string from a null pointer is undefined, so names that may be null pass through
// here on their way into messages.
std::string text(const char *s) { return s ? s : ""; }

// What an enumeration read before any of it went into collected memory.
struct RawValue {
  std::string name;
  uint32_t type;
  std::vector<unsigned char> data;
};

} // namespace

// Does not return, so callers go on without a test of their own. Code 0 leaves the prefix out;
// code 2 with "x" reads "Error code 2.  x".
void cWinReg::rptError(int32_t code, const char *what) {
  std::string message;
  if (code != 0)
    message = "Error code " + std::to_string(code) + ".  ";
  message += text(what);
  // The message goes in as an argument, not as the format, because a key name in it may contain a
  // percent sign.
  Qel_RuntimeError("%s", message.c_str());
}

// Decodes by the stored type and reads no byte at or beyond length. queryValue and enumValue both
// convert through it, so a type handled here works for both.
Any cWinReg::regToAny(const unsigned char *data, uint32_t length, uint32_t type) {
  const char *chars = reinterpret_cast<const char *>(data);
  switch (type) {
  case REG_SZ:
  case REG_EXPAND_SZ:
    // The text ends at the first NUL or at length, whichever comes first: "abc" stored with its
    // NUL has length 4 and gives 3 characters, and data without a NUL is still bounded.
    return Any(
        static_cast<const char *>(Qel_NCopyString(chars, static_cast<int32_t>(strnlen(chars, length)))));
  case REG_BINARY: {
    cQelArray *bytes = Qel_Array(kQelTypeChar, static_cast<int32_t>(length));
    if (length)
      std::memcpy(bytes->body(), data, length);
    return Any(kQelCharArray1, bytes);
  }
  case REG_DWORD:
  case REG_DWORD_BIG_ENDIAN: {
    // Bytes 78 56 34 12 as REG_DWORD and 12 34 56 78 as big-endian both give 0x12345678. Missing
    // bytes count as 0, and values above 0x7FFFFFFF come out negative.
    uint32_t n = 0;
    for (uint32_t i = 0; i < 4 && i < length; ++i)
      n |= static_cast<uint32_t>(data[i]) << (type == REG_DWORD ? 8 * i : 24 - 8 * i);
    return Any(static_cast<int32_t>(n));
  }
  case REG_MULTI_SZ: {
    std::vector<std::pair<const char *, int32_t>> parts;
    // An empty string or the end of the data stops the walk. For "ab", "c" and a closing NUL (6
    // bytes), at goes 0, 3, 5 and two parts are found. The parts point into data, so they are
    // copied below.
    for (uint32_t at = 0; at < length && data[at];) {
      auto n = static_cast<uint32_t>(strnlen(chars + at, length - at));
      parts.emplace_back(chars + at, static_cast<int32_t>(n));
      at += n + 1;
    }
    cQelArray *strings = Qel_Array(kQelTypeString, static_cast<int32_t>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i)
      strings->set(static_cast<const char *>(Qel_NCopyString(parts[i].first, parts[i].second)),
                   static_cast<int32_t>(i));
    return Any(Qel_MakeArrayCode(kQelTypeString, 1), strings);
  }
  // A type not handled above gives the long 0, whatever its data.
  default: return Any(0);
  }
}

// A key or value that cannot be read ends in a runtime error, never in an empty result.
Any cWinReg::queryValue(const char *keyname, const char *valname) {
  useStoreFile();
  OpenKey key;
  if (LSTATUS rc = key.open(topHandle(myTopKey), keyname, KEY_QUERY_VALUE, false))
    rptError(rc, ("RegOpenKeyEx failed for key " + text(keyname)).c_str());
  std::vector<unsigned char> data(kStartBuffer);
  uint32_t type = 0;
  LSTATUS rc;
  for (;;) {
    // size goes in as the room available and comes back as the size of the data. A value of 5000
    // bytes fails at 4096, the buffer grows to 5000 and the next pass reads it.
    auto size = static_cast<uint32_t>(data.size());
    rc = RegQueryValueEx(key.get(), valname ? valname : "", nullptr, &type, data.data(), &size);
    if (rc != ERROR_MORE_DATA) {
      // Cuts the buffer to what was read, since regToAny takes its size as the length; uncut, a
      // short binary value would come back with 4096 bytes.
      data.resize(rc == ERROR_SUCCESS ? size : 0);
      break;
    }
    data.resize(size);
  }
  if (rc != ERROR_SUCCESS)
    rptError(rc, ("RegQueryValueEx failed for value " + text(valname)).c_str());
  return regToAny(data.data(), static_cast<uint32_t>(data.size()), type);
}

cQelArray *cWinReg::enumKey(const char *keyname) {
  useStoreFile();
  OpenKey key;
  if (LSTATUS rc = key.open(topHandle(myTopKey), keyname, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, true))
    rptError(rc, ("RegOpenKeyEx failed for key " + text(keyname)).c_str());
  // The names are gathered first because the result array is created with its final size.
  std::vector<std::string> names;
  std::vector<char> name(kStartBuffer);
  for (uint32_t index = 0;;) {
    auto size = static_cast<uint32_t>(name.size());
    LSTATUS rc = RegEnumKeyEx(key.get(), index, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_MORE_DATA) {
      name.resize(size);
      continue;
    }
    if (rc == ERROR_NO_MORE_ITEMS)
      break;
    if (rc != ERROR_SUCCESS)
      rptError(
          rc,
          ("RegEnumKeyEx for " + text(keyname) + " failed on iteration " + std::to_string(index)).c_str());
    names.emplace_back(name.data(), size);
    // Only a name that was taken advances the index; a retry asks for the same subkey again.
    ++index;
  }
  if (names.empty())
    return nullptr;
  cQelArray *result = Qel_Array(kQelTypeAny, static_cast<int32_t>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i)
    result->set(Any(static_cast<const char *>(
                    Qel_NCopyString(names[i].data(), static_cast<int32_t>(names[i].size())))),
                static_cast<int32_t>(i));
  return result;
}

cQelArray *cWinReg::enumValue(const char *keyname) {
  useStoreFile();
  OpenKey key;
  if (LSTATUS rc = key.open(topHandle(myTopKey), keyname, KEY_QUERY_VALUE, true))
    rptError(rc, ("RegOpenKeyEx failed for key " + text(keyname)).c_str());
  std::vector<RawValue> read;
  std::vector<char> name(kStartBuffer);
  std::vector<unsigned char> data(kStartBuffer);
  for (uint32_t index = 0;;) {
    // Both sizes are set anew on each pass, because the call overwrites them with the lengths it
    // found.
    auto nameSize = static_cast<uint32_t>(name.size());
    auto dataSize = static_cast<uint32_t>(data.size());
    uint32_t type = 0;
    LSTATUS rc =
        RegEnumValue(key.get(), index, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
    if (rc == ERROR_MORE_DATA) {
      // Either may be short; the store has told the size of both.
      name.resize(std::max<std::size_t>(name.size(), nameSize + 1));
      // Taking the larger size keeps a buffer that was already long enough from shrinking when
      // only the other one was short.
      data.resize(std::max<std::size_t>(data.size(), dataSize));
      continue;
    }
    if (rc == ERROR_NO_MORE_ITEMS)
      break;
    if (rc != ERROR_SUCCESS)
      rptError(
          rc,
          ("RegEnumValue for " + text(keyname) + " failed on iteration " + std::to_string(index)).c_str());
    // Copies exactly the reported lengths, as the next pass reuses both buffers.
    read.push_back(RawValue{std::string(name.data(), nameSize), type,
                            std::vector<unsigned char>(data.begin(), data.begin() + dataSize)});
    ++index;
  }
  if (read.empty())
    return nullptr;
  auto count = static_cast<int32_t>(read.size());
  // Value i fills column i: its name goes to [0][i] and its converted data to [1][i].
  cQelArray *table = Qel_Array(kQelTypeAny, 2, count);
  for (int32_t i = 0; i < count; ++i) {
    const RawValue &v = read[static_cast<std::size_t>(i)];
    table->set(
        Any(static_cast<const char *>(Qel_NCopyString(v.name.data(), static_cast<int32_t>(v.name.size())))),
        0, i);
    table->set(regToAny(v.data.data(), static_cast<uint32_t>(v.data.size()), v.type), 1, i);
  }
  return table;
}
