// The file-backed registry (see registry.h).
#include "registry/registry.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

// Orders key names without regard to letter case, so "Software" and "SOFTWARE" are one map entry.
// The map keeps the spelling that was inserted first, and its sorted order is the order in which
// RegEnumKeyEx numbers subkeys.
struct CaseLess {
  bool operator()(const std::string &a, const std::string &b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

// The name is empty for a key's default value, written as @ in the file. The data holds the raw
// bytes handed to callers, with terminators already included for the text types.
struct Value {
  std::string name;
  uint32_t type = REG_NONE;
  std::vector<unsigned char> data;
};

// Values sit in a vector because RegEnumValue indexes them in file order. Children are held by
// unique_ptr, so a Node keeps its address while siblings are added, and an opened key can point
// straight at it.
struct Node {
  std::map<std::string, std::unique_ptr<Node>, CaseLess> children;
  std::vector<Value> values;

  Node *child(const std::string &name) {
    auto it = children.find(name);
    return it == children.end() ? nullptr : it->second.get();
  }
  // The empty slot that operator[] makes for a new name is filled at once, so no null child stays
  // in the map for child() or an enumeration to meet.
  Node *childOrNew(const std::string &name) {
    std::unique_ptr<Node> &slot = children[name];
    if (!slot)
      slot = std::make_unique<Node>();
    return slot.get();
  }
  const Value *value(const char *name) const {
    for (const Value &v : values)
      if (strcasecmp(v.name.c_str(), name) == 0)
        return &v;
    return nullptr;
  }
};

constexpr int kRootCount = 7;
// The position is the link between a name in the file and a predefined handle: entry i belongs to
// handle 0x80000000 + i, as rootIndex computes it. Reordering the names would swap whole trees.
const char *const kRootNames[kRootCount] = {
    "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

// A store is filled once by readStore and only read afterwards. A changed file gives a new Store
// instead of altering this one.
struct Store {
  Node roots[kRootCount];
  bool broken = false; // the file could not be read: every open fails
};

// An opened key keeps the store it was opened in, so a reload of the file
// leaves it valid.
constexpr uint32_t kKeyMagic = 0x52654B79;
} // namespace

// Allocated by RegOpenKeyEx and freed by RegCloseKey. The node pointer is owned by the store, so
// the shared_ptr beside it must live as long as the handle does.
struct DvRegistryKey {
  uint32_t magic;
  std::shared_ptr<Store> store;
  Node *node;
};

namespace {

// Identifies one state of the file on disk. Device and inode catch a file replaced by renaming
// another over it, while size and modification time catch a rewrite in place. Two missing files
// compare equal, so an absent file isn't read again on each call.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime = {0, 0};
  bool operator==(const FileStamp &o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

std::string gPath;
FileStamp gStamp;
std::shared_ptr<Store> gStore;
// Describes the failure of the latest load as path:line: reason, and is empty if that load
// succeeded.
std::string gLoadError;

FileStamp stampOf(const std::string &path) {
  FileStamp s;
  struct stat st;
  // An empty path or a failed stat gives the default stamp, the same as for a missing file.
  if (path.empty() || stat(path.c_str(), &st) != 0)
    return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

// ---- Reading the file ----

struct ParseError {
  std::string reason;
};

// A cursor over one line. It keeps a reference to the string, so the line must outlive the parser.
// The reading methods skip blanks before a token, and those that can't find what they need throw
// ParseError, which readStore turns into a message with the line number.
class LineParser {
public:
  explicit LineParser(const std::string &line) : s_(line) {}

  void skipBlanks() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t'))
      ++p_;
  }
  bool atEnd() {
    skipBlanks();
    return p_ >= s_.size();
  }
  bool peek(char c) {
    skipBlanks();
    return p_ < s_.size() && s_[p_] == c;
  }
  bool take(char c) {
    skipBlanks();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void expect(char c, const char *what) {
    if (!take(c))
      throw ParseError{std::string("expected ") + what};
  }
  // A word of letters, digits and "_", lower-cased.
  std::string word() {
    skipBlanks();
    std::string w;
    while (p_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_'))
      w += static_cast<char>(std::tolower(static_cast<unsigned char>(s_[p_++])));
    return w;
  }
  // Blanks before the opening quote are skipped, but inside the quotes every byte counts. Only a
  // backslash and a quote can be escaped: "C:\\Temp" in the file yields C:\Temp, while "C:\Temp"
  // is an error.
  std::string quoted() {
    expect('"', "a quoted text");
    std::string out;
    for (;;) {
      if (p_ >= s_.size())
        throw ParseError{"unterminated text"};
      char c = s_[p_++];
      if (c == '"')
        return out;
      if (c == '\\') {
        if (p_ >= s_.size() || (s_[p_] != '\\' && s_[p_] != '"'))
          throw ParseError{"a backslash in quotes must be followed by \\ or \""};
        c = s_[p_++];
      }
      out += c;
    }
  }
  // Reads one to maxDigits digits. A further digit is an error and not the start of another
  // number, so with a limit of 2 "1F" gives 31 and "1F0" is refused.
  uint32_t hexNumber(std::size_t maxDigits) {
    skipBlanks();
    std::size_t start = p_;
    uint64_t v = 0;
    while (p_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[p_])) && p_ - start < maxDigits) {
      char c = s_[p_++];
      v = v * 16 + static_cast<uint64_t>(
                       std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
    }
    if (p_ == start)
      throw ParseError{"expected a hexadecimal number"};
    if (p_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[p_])))
      throw ParseError{"hexadecimal number too long"};
    return static_cast<uint32_t>(v);
  }
  uint32_t decimalNumber() {
    skipBlanks();
    std::size_t start = p_;
    uint64_t v = 0;
    // Stopping once the value passes 32 bits keeps the 64-bit sum from overflowing however many
    // digits follow. The check below then rejects it.
    while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_])) && v <= 0xFFFFFFFFu)
      v = v * 10 + static_cast<uint64_t>(s_[p_++] - '0');
    if (p_ == start || v > 0xFFFFFFFFu)
      throw ParseError{"expected a type number"};
    return static_cast<uint32_t>(v);
  }
  // Nothing after the colon means empty data. After a comma another byte must follow, so a
  // trailing comma is an error.
  std::vector<unsigned char> hexBytes() {
    std::vector<unsigned char> bytes;
    if (atEnd())
      return bytes;
    do
      bytes.push_back(static_cast<unsigned char>(hexNumber(2)));
    while (take(','));
    return bytes;
  }

private:
  const std::string &s_;
  std::size_t p_ = 0;
};

// The terminator is stored as part of the data, so "abc" takes 4 bytes and the sizes reported to
// callers include it.
void appendString(std::vector<unsigned char> &data, const std::string &text) {
  data.insert(data.end(), text.begin(), text.end());
  data.push_back(0);
}

Node *parseKeyLine(Store &store, const std::string &line) {
  // The last bracket closes the key, so a key name may itself contain "]".
  std::size_t close = line.rfind(']');
  if (close == std::string::npos)
    throw ParseError{"expected ]"};
  std::size_t open = line.find('[');
  std::string path = line.substr(open + 1, close - open - 1);
  for (std::size_t i = close + 1; i < line.size(); ++i)
    if (line[i] != ' ' && line[i] != '\t')
      throw ParseError{"text after ]"};
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t sep = path.find('\\', start);
    std::string part = path.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    // Empty parts are dropped, so doubled or trailing backslashes don't create nameless keys.
    // RegOpenKeyEx splits its path the same way.
    if (!part.empty())
      parts.push_back(part);
    if (sep == std::string::npos)
      break;
    start = sep + 1;
  }
  if (parts.empty())
    throw ParseError{"empty key name"};
  Node *node = nullptr;
  for (int r = 0; r < kRootCount; ++r)
    if (strcasecmp(parts[0].c_str(), kRootNames[r]) == 0)
      node = &store.roots[r];
  if (!node)
    throw ParseError{"unknown root key " + parts[0]};
  // Missing keys along the path are created, and a key named in several places of the file
  // collects all its values in one node.
  for (std::size_t i = 1; i < parts.size(); ++i)
    node = node->childOrNew(parts[i]);
  return node;
}

// A bare quoted text is REG_SZ; other data starts with a type word and a colon. The parser is left
// behind the data, and parseValueLine checks that nothing follows.
void parseData(LineParser &in, Value &v) {
  if (in.peek('"')) {
    v.type = REG_SZ;
    appendString(v.data, in.quoted());
    return;
  }
  std::string kind = in.word();
  // The form hex(N): gives the type as a decimal number, so any 32-bit type can be stored with raw
  // bytes. Plain hex: has no parenthesis and falls through to REG_BINARY below.
  if (kind == "hex" && in.take('(')) {
    v.type = in.decimalNumber();
    in.expect(')', ")");
    in.expect(':', ":");
    v.data = in.hexBytes();
    return;
  }
  in.expect(':', ":");
  if (kind == "expand") {
    v.type = REG_EXPAND_SZ;
    appendString(v.data, in.quoted());
  } else if (kind == "hex") {
    v.type = REG_BINARY;
    v.data = in.hexBytes();
  } else if (kind == "dword" || kind == "dword_be") {
    uint32_t n = in.hexNumber(8);
    bool big = kind == "dword_be";
    v.type = big ? REG_DWORD_BIG_ENDIAN : REG_DWORD;
    // The bytes are laid out by shifting, independent of the machine's byte order. For 12345678
    // the shifts 0, 8, 16, 24 store 78 56 34 12, and the big-endian shifts 24, 16, 8, 0 store 12
    // 34 56 78.
    for (int i = 0; i < 4; ++i)
      v.data.push_back(static_cast<unsigned char>(n >> (big ? 24 - 8 * i : 8 * i)));
  } else if (kind == "multi") {
    v.type = REG_MULTI_SZ;
    if (!in.atEnd())
      do
        appendString(v.data, in.quoted());
      while (in.take(','));
    // The list ends with an extra zero after the last string's own: "a","b" becomes a 0 b 0 0, and
    // an empty list is a single zero.
    v.data.push_back(0);
  } else {
    throw ParseError{"unknown value type \"" + kind + "\""};
  }
}

void parseValueLine(Node *key, const std::string &line) {
  if (!key)
    throw ParseError{"value before the first [key]"};
  LineParser in(line);
  Value v;
  if (!in.take('@'))
    v.name = in.quoted();
  in.expect('=', "=");
  parseData(in, v);
  if (!in.atEnd())
    throw ParseError{"text after the value"};
  // A repeated name replaces the earlier value in its place, so the last one in the file wins and
  // names stay unique within a key, whatever their case.
  for (Value &old : key->values)
    if (strcasecmp(old.name.c_str(), v.name.c_str()) == 0) {
      old = std::move(v);
      return;
    }
  key->values.push_back(std::move(v));
}

std::shared_ptr<Store> readStore(const std::string &path, std::string &error) {
  auto store = std::make_shared<Store>();
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return store; // no file: an empty registry
  std::string line;
  int number = 0;
  Node *key = nullptr;
  while (std::getline(file, line)) {
    ++number;
    // Accepts files with CR LF line ends, since getline strips only the LF.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == ';' || line[first] == '#')
      continue;
    try {
      if (line[first] == '[')
        key = parseKeyLine(*store, line);
      else
        parseValueLine(key, line);
    } catch (const ParseError &e) {
      error = path + ":" + std::to_string(number) + ": " + e.reason;
      // One bad line discards everything read so far, so callers never see half a registry. The
      // broken store is kept until the file's stamp changes.
      store = std::make_shared<Store>();
      store->broken = true;
      return store;
    }
  }
  return store;
}

// The store of the file as it is now.
std::shared_ptr<Store> currentStore() {
  // The stamp is taken before reading. If the file changes during the read, the next call sees a
  // different stamp and loads it again.
  FileStamp now = stampOf(gPath);
  if (!gStore || !(now == gStamp)) {
    gLoadError.clear();
    gStore = readStore(gPath, gLoadError);
    gStamp = now;
  }
  return gStore;
}

// Predefined handles are plain numbers, not pointers, so this test must come before anything looks
// inside a key. 0x80000002 gives 2, the tree of HKEY_LOCAL_MACHINE; other handles give -1.
int rootIndex(HKEY key) {
  auto n = reinterpret_cast<uintptr_t>(key);
  if (n >= 0x80000000u && n < 0x80000000u + kRootCount)
    return static_cast<int>(n - 0x80000000u);
  return -1;
}

// The node behind a handle, with the store that owns it (kept alive while
// the node is used); node null and a status for a bad handle.
struct Resolved {
  std::shared_ptr<Store> store;
  Node *node = nullptr;
  LSTATUS status = ERROR_SUCCESS;
};

// A predefined root is looked up in the file as it is now, while an opened key stays with the
// store it came from and doesn't check the file at all.
Resolved resolve(HKEY key) {
  Resolved r;
  int root = rootIndex(key);
  if (root >= 0) {
    r.store = currentStore();
    if (r.store->broken)
      r.status = ERROR_BADDB;
    else
      r.node = &r.store->roots[root];
    return r;
  }
  if (!key || key->magic != kKeyMagic) {
    r.status = ERROR_INVALID_HANDLE;
    return r;
  }
  r.store = key->store;
  r.node = key->node;
  return r;
}

// Copies text and its terminator into a buffer of *size characters.
LSTATUS copyName(const std::string &text, char *buffer, uint32_t *size) {
  if (!size)
    return ERROR_INVALID_PARAMETER;
  // The size counts the terminator when the buffer is missing or too small, but not on success.
  // "Run" needs a size of 4 and comes back with 3.
  if (!buffer || *size < text.size() + 1) {
    *size = static_cast<uint32_t>(text.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  *size = static_cast<uint32_t>(text.size());
  return ERROR_SUCCESS;
}

// Copies a value's data into a buffer of *size bytes; a null buffer only
// asks the size.
LSTATUS copyData(const Value &v, uint32_t *type, unsigned char *data, uint32_t *size) {
  if (type)
    *type = v.type;
  // With neither buffer nor size the call only reports the type, or merely tells that the value
  // exists.
  if (!size)
    return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  auto needed = static_cast<uint32_t>(v.data.size());
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  // The type has already been set here, so a caller with too small a buffer still learns both the
  // type and the size to allocate.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed)
    std::memcpy(data, v.data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyEx(HKEY key, const char *subKey, uint32_t options, REGSAM access, HKEY *result) {
  if (!result)
    return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Only rights within KEY_READ are granted; a request that includes any other right is refused
  // before the key is looked up.
  if (access & ~static_cast<REGSAM>(KEY_READ))
    return ERROR_ACCESS_DENIED;
  Resolved r = resolve(key);
  if (!r.node)
    return r.status;
  Node *node = r.node;
  std::string path = subKey ? subKey : "";
  std::size_t start = 0;
  // Walks down one name at a time and stops at the first that is missing. A null or empty path
  // leaves the node unchanged, which gives a new handle to the same key.
  while (node && start <= path.size()) {
    std::size_t sep = path.find('\\', start);
    std::string part = path.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    if (!part.empty())
      node = node->child(part);
    if (sep == std::string::npos)
      break;
    start = sep + 1;
  }
  if (!node)
    return ERROR_FILE_NOT_FOUND;
  *result = new DvRegistryKey{kKeyMagic, r.store, node};
  return ERROR_SUCCESS;
}

// Closing a predefined root succeeds and does nothing, since it was never allocated.
LSTATUS RegCloseKey(HKEY key) {
  if (rootIndex(key) >= 0)
    return ERROR_SUCCESS;
  if (!key || key->magic != kKeyMagic)
    return ERROR_INVALID_HANDLE;
  key->magic = 0;
  delete key;
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY key, const char *valueName, uint32_t *reserved, uint32_t *type,
                        unsigned char *data, uint32_t *dataSize) {
  Resolved r = resolve(key);
  if (!r.node)
    return r.status;
  Node *node = r.node;
  // A null name asks for the default value, which is stored under the empty name.
  const Value *v = node->value(valueName ? valueName : "");
  if (!v)
    return ERROR_FILE_NOT_FOUND;
  return copyData(*v, type, data, dataSize);
}

LSTATUS RegEnumKeyEx(HKEY key, uint32_t index, char *name, uint32_t *nameSize, uint32_t *reserved,
                     char *className, uint32_t *classSize, void *lastWriteTime) {
  Resolved r = resolve(key);
  if (!r.node)
    return r.status;
  Node *node = r.node;
  if (index >= node->children.size())
    return ERROR_NO_MORE_ITEMS;
  auto it = node->children.begin();
  std::advance(it, index);
  // Keys have no class here, so the caller gets an empty class name of length 0.
  if (className && classSize && *classSize)
    className[0] = 0;
  if (classSize)
    *classSize = 0;
  return copyName(it->first, name, nameSize);
}

LSTATUS RegEnumValue(HKEY key, uint32_t index, char *name, uint32_t *nameSize, uint32_t *reserved,
                     uint32_t *type, unsigned char *data, uint32_t *dataSize) {
  Resolved r = resolve(key);
  if (!r.node)
    return r.status;
  Node *node = r.node;
  if (index >= node->values.size())
    return ERROR_NO_MORE_ITEMS;
  const Value &v = node->values[index];
  // Both copies are tried even if the name doesn't fit, so one call reports both needed sizes. A
  // failure of the name takes precedence over one of the data.
  LSTATUS named = copyName(v.name, name, nameSize);
  LSTATUS copied = copyData(v, type, data, dataSize);
  return named != ERROR_SUCCESS ? named : copied;
}

namespace dvregistry {

void setStoreFile(const std::string &path) {
  if (path == gPath)
    return;
  gPath = path;
  // Dropping the store forces a load on the next use, even where the old and new stamps are equal,
  // as with two missing files. Keys already opened keep their own store.
  gStore.reset();
}

// Brings the store up to date first, so the answer is about the file as it is now, even if no key
// has been opened yet.
std::string loadError() {
  currentStore();
  return gLoadError;
}

} // namespace dvregistry
