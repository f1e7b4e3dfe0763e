// The file-backed registry: the file's format, the Win32 reading calls with
// their sizes and codes, and reloading when the file changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// The window layer defines some of the same result codes; both headers
// must go together.
#include "registry/registry.h"
#include "win32/winuser.h"

namespace {

// Checks the Win32 reading calls against a registry kept in a text file. For each test the fixture
// makes a temporary directory and points the store at a file in it, which does not exist until the
// test calls write. A test then opens a key under one of the predefined roots and reads it with
// query or the enumeration calls. No reload is ever asked for: rewriting or removing the file is
// enough, and the next open has to notice. Keys opened earlier keep answering from what they were
// opened on.
class Registry : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/drovan-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/registry.txt";
    dvregistry::setStoreFile(path_);
  }
  void TearDown() override {
    dvregistry::setStoreFile("");
    // The file goes first because rmdir removes only an empty directory.
    std::remove(path_.c_str());
    rmdir(dir_.c_str());
  }
  void write(const std::string &text) {
    // A new file each time: a rewrite within the same time stamp must still
    // be seen (the size or the inode differs).
    std::remove(path_.c_str());
    std::ofstream(path_, std::ios::binary) << text;
  }
  HKEY open(HKEY root, const char *sub) {
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyEx(root, sub, 0, KEY_READ, &k), ERROR_SUCCESS) << sub;
    return k;
  }
  // Reads a value in two calls: with a null buffer the first only reports the size, and the second
  // fills a buffer of just that size. The size is passed in and out, so it already holds the
  // capacity for the second call.
  std::vector<unsigned char> query(HKEY k, const char *name, uint32_t *type) {
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValueEx(k, name, nullptr, type, nullptr, &size), ERROR_SUCCESS) << name;
    std::vector<unsigned char> data(size);
    EXPECT_EQ(RegQueryValueEx(k, name, nullptr, type, data.data(), &size), ERROR_SUCCESS);
    return data;
  }
  std::string dir_, path_;
};

TEST_F(Registry, ValuesOfEveryTypeReadBack) {
  // The key line ends in CR LF and the others in LF, so the reader has to take both, even mixed in
  // one file.
  write("; sample\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veskar\\App]\r\n"
        "@=\"default \\\"quoted\\\" \\\\ back\"\n"
        "\"Path\"=expand:\"%HOME%\\\\bin\"\n"
        "\"Blob\"=hex:01,02,ff\n"
        "\"Count\"=dword:0000002a\n"
        "\"Big\"=dword_be:00000102\n"
        "\"List\"=multi:\"a\",\"b\",\"c\"\n"
        "\"Other\"=hex(9):00,01\n");
  // The case differs from the file's on purpose: key names are matched without regard to it, as is
  // the value name "path" below.
  HKEY k = open(HKEY_LOCAL_MACHINE, "software\\VESKAR\\App");
  uint32_t type = 0;
  std::vector<unsigned char> d = query(k, "", &type);
  EXPECT_EQ(type, REG_SZ);
  // The stored size of a text counts its closing NUL, hence the one added here.
  EXPECT_EQ(std::string(d.begin(), d.end()), std::string("default \"quoted\" \\ back") + '\0');
  d = query(k, "path", &type);
  EXPECT_EQ(type, REG_EXPAND_SZ);
  EXPECT_STREQ(reinterpret_cast<char *>(d.data()), "%HOME%\\bin");
  d = query(k, "Blob", &type);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(d, (std::vector<unsigned char>{1, 2, 0xff}));
  d = query(k, "Count", &type);
  EXPECT_EQ(type, REG_DWORD);
  // The number is stored low byte first: 0000002a becomes 2a 00 00 00. The big-endian 00000102
  // below keeps its written order, 00 00 01 02.
  EXPECT_EQ(d, (std::vector<unsigned char>{0x2a, 0, 0, 0}));
  d = query(k, "Big", &type);
  EXPECT_EQ(type, REG_DWORD_BIG_ENDIAN);
  EXPECT_EQ(d, (std::vector<unsigned char>{0, 0, 1, 2}));
  d = query(k, "List", &type);
  EXPECT_EQ(type, REG_MULTI_SZ);
  // Seven bytes: three letters, a NUL after each, and one more NUL that ends the list. The
  // explicit length keeps std::string from stopping at the first NUL.
  EXPECT_EQ(std::string(d.begin(), d.end()), std::string("a\0b\0c\0\0", 7));
  d = query(k, "Other", &type);
  EXPECT_EQ(type, 9u);
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Registry, KeysAndValuesAreEnumeratedInOrder) {
  // "b" stands before "A" in the file but is enumerated after it, so subkeys come in name order,
  // while the values keep the file's order, "z" before "y".
  write("[HKEY_CLASSES_ROOT\\b\\deep]\n"
        "[HKEY_CLASSES_ROOT\\A]\n"
        "\"z\"=\"1\"\n"
        "\"y\"=dword:1\n"
        "\"z\"=\"2\"\n");
  char name[64];
  uint32_t size = sizeof name;
  ASSERT_EQ(RegEnumKeyEx(HKEY_CLASSES_ROOT, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "A");
  EXPECT_EQ(size, 1u);
  // The size went in as the buffer's capacity and came back as the name's length without its NUL,
  // here 1, so it must be reset before the next call.
  size = sizeof name;
  ASSERT_EQ(RegEnumKeyEx(HKEY_CLASSES_ROOT, 1, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "b"); // the parent of a key named in the file exists
  size = sizeof name;
  EXPECT_EQ(RegEnumKeyEx(HKEY_CLASSES_ROOT, 2, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);

  HKEY a = open(HKEY_CLASSES_ROOT, "A");
  uint32_t type = 0;
  unsigned char data[8];
  uint32_t dataSize = sizeof data;
  size = sizeof name;
  ASSERT_EQ(RegEnumValue(a, 0, name, &size, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
  EXPECT_STREQ(name, "z");
  EXPECT_STREQ(reinterpret_cast<char *>(data), "2"); // the last of a name wins, in its first place
  size = sizeof name;
  dataSize = sizeof data;
  ASSERT_EQ(RegEnumValue(a, 1, name, &size, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
  EXPECT_STREQ(name, "y");
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(RegEnumValue(a, 2, name, &size, nullptr, &type, data, &dataSize), ERROR_NO_MORE_ITEMS);
  RegCloseKey(a);
}

TEST_F(Registry, SmallBuffersGetTheSizeNeededNeverACutValue) {
  // 5000 letters and the NUL make 5001 bytes, more than the 4096 offered below.
  write("[HKEY_CURRENT_USER\\k]\n\"long\"=\"" + std::string(5000, 'x') + "\"\n");
  HKEY k = open(HKEY_CURRENT_USER, "k");
  std::vector<unsigned char> buffer(4096, 0xEE);
  uint32_t size = 4096;
  uint32_t type = 0;
  EXPECT_EQ(RegQueryValueEx(k, "long", nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5001u);
  EXPECT_EQ(buffer[0], 0xEE); // nothing was written
  char name[3];
  uint32_t nameSize = 3;
  uint32_t dataSize = 0;
  EXPECT_EQ(RegEnumValue(k, 0, name, &nameSize, nullptr, &type, nullptr, &dataSize), ERROR_MORE_DATA);
  // When the name does not fit, the size includes the NUL, 4 + 1 for "long", unlike the length
  // returned on success. One call reports both sizes.
  EXPECT_EQ(nameSize, 5u);
  EXPECT_EQ(dataSize, 5001u);
  RegCloseKey(k);
}

TEST_F(Registry, MissingKeysHandlesAndWritesAreRefused) {
  write("[HKEY_USERS\\there]\n");
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_USERS, "not\\there", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(k, nullptr);
  // The key exists, so it is the access asked for that is refused.
  EXPECT_EQ(RegOpenKeyEx(HKEY_USERS, "there", 0, 0x0002 /* set value */, &k), ERROR_ACCESS_DENIED);
  k = open(HKEY_USERS, "there");
  uint32_t size = 0;
  EXPECT_EQ(RegQueryValueEx(k, "none", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
  // The address of a local variable was never handed out as a key, so closing it must fail with a
  // code.
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&size)), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, ABrokenFileIsReportedWithItsLine) {
  struct Case {
    const char *text;
    const char *reason;
  };
  const Case cases[] = {
      {"\"early\"=\"x\"\n", ":1: value before the first [key]"},
      {"[HKEY_NOWHERE\\x]\n", ":1: unknown root key HKEY_NOWHERE"},
      {"[HKEY_USERS\\x]\n\"v\"=word:1\n", ":2: unknown value type \"word\""},
      {"[HKEY_USERS\\x]\n\n\"v\"=\"open\n", ":3: unterminated text"},
      {"[HKEY_USERS\\x]\n\"v\"=dword:123456789\n", ":2: hexadecimal number too long"},
      {"[HKEY_USERS\\x]\n\"v\"=hex:1,zz\n", ":2: expected a hexadecimal number"},
  };
  for (const Case &c : cases) {
    write(c.text);
    HKEY k = nullptr;
    // One bad line makes the whole file unusable: even where [HKEY_USERS\x] itself is well formed,
    // opening it fails.
    EXPECT_EQ(RegOpenKeyEx(HKEY_USERS, "x", 0, KEY_READ, &k), ERROR_BADDB) << c.text;
    EXPECT_EQ(dvregistry::loadError(), path_ + c.reason) << c.text;
  }
  write("[HKEY_USERS\\x]\n");
  // Nothing is opened after the last write, so loadError has to look at the file again by itself
  // to drop the earlier error.
  EXPECT_EQ(dvregistry::loadError(), "");
}

TEST_F(Registry, TheFileIsReadAgainWhenItChangesAndOpenKeysStayValid) {
  write("[HKEY_USERS\\x]\n\"v\"=\"one\"\n");
  HKEY old = open(HKEY_USERS, "x");
  write("[HKEY_USERS\\x]\n\"v\"=\"second\"\n");
  HKEY now = open(HKEY_USERS, "x");
  uint32_t type = 0;
  // The vector that query returns lives until the end of the full expression, long enough for the
  // comparison but not for a pointer kept past it.
  EXPECT_STREQ(reinterpret_cast<char *>(query(old, "v", &type).data()), "one");
  EXPECT_STREQ(reinterpret_cast<char *>(query(now, "v", &type).data()), "second");
  RegCloseKey(old);
  RegCloseKey(now);
  std::remove(path_.c_str());
  HKEY k = nullptr;
  // A missing file acts as an empty registry, not as a broken one: the code is "not found", not
  // ERROR_BADDB.
  EXPECT_EQ(RegOpenKeyEx(HKEY_USERS, "x", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

} // namespace
