// A read-only registry in the shape of Win32's, kept in a text file.
//
// The store is a file of keys and typed values that users and tests write by
// hand; nothing here writes it. Its format, one item a line:
//
//   ; a comment (also "#"); blank lines are skipped
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\App]   a key, under one of the root
//                                              keys; its parents exist too
//   @="text"                          the key's default value, a string
//   "Name"="text"                     string (type 1)
//   "Path"=expand:"%HOME%\bin"        expandable string (2), kept as written
//   "Blob"=hex:01,02,ff               binary (3), bytes in hexadecimal
//   "Count"=dword:0000002a            32-bit number, little-endian (4)
//   "Big"=dword_be:00000102           32-bit number, big-endian (5)
//   "List"=multi:"a","b","c"          multiple strings (7)
//   "Other"=hex(9):00,01              any type number with its raw bytes
//
// Inside quotes \\ stands for a backslash and \" for a double quote. Key and
// value names ignore letter case. A value belongs to the key above it; a
// value named twice keeps the last. Text is kept byte for byte. Subkeys are
// listed in name order, values in the order of the file.
//
// The root keys are HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_USERS, HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG and HKEY_DYN_DATA,
// with Win32's handle numbers. Results are Win32's error codes.
#ifndef DROVAN_PLATFORM_REGISTRY_H
#define DROVAN_PLATFORM_REGISTRY_H

#include <cstdint>
#include <string>

struct DvRegistryKey;
typedef DvRegistryKey *HKEY;
typedef uint32_t REGSAM;
typedef int32_t LSTATUS;

#define DV_PREDEFINED_HKEY(n) (reinterpret_cast<HKEY>(static_cast<uintptr_t>(n)))
#define HKEY_CLASSES_ROOT DV_PREDEFINED_HKEY(0x80000000u)
#define HKEY_CURRENT_USER DV_PREDEFINED_HKEY(0x80000001u)
#define HKEY_LOCAL_MACHINE DV_PREDEFINED_HKEY(0x80000002u)
#define HKEY_USERS DV_PREDEFINED_HKEY(0x80000003u)
#define HKEY_PERFORMANCE_DATA DV_PREDEFINED_HKEY(0x80000004u)
#define HKEY_CURRENT_CONFIG DV_PREDEFINED_HKEY(0x80000005u)
#define HKEY_DYN_DATA DV_PREDEFINED_HKEY(0x80000006u)

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_MULTI_SZ 7

// Access rights; the store is read-only, so they are only checked to be
// read rights.
#define KEY_QUERY_VALUE 0x0001
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019

// Results. Macros, as in the window layer, which defines some of them too.
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_INVALID_PARAMETER 87
#define ERROR_MORE_DATA 234
#define ERROR_NO_MORE_ITEMS 259
#define ERROR_BADDB 1009 // the store's file could not be read

// Opens subKey ("" for key itself) below key. Only read access is granted.
LSTATUS RegOpenKeyEx(HKEY key, const char *subKey, uint32_t options, REGSAM access, HKEY *result);
LSTATUS RegCloseKey(HKEY key);
// Reads a value (null or "" names the default value). *dataSize holds the
// buffer's size and receives the value's; a buffer too small gives
// ERROR_MORE_DATA with the size needed, and a null data only asks the size.
LSTATUS RegQueryValueEx(HKEY key, const char *valueName, uint32_t *reserved, uint32_t *type,
                        unsigned char *data, uint32_t *dataSize);
// The name of subkey number index. *nameSize holds the buffer's size in
// characters and receives the name's length without its terminator;
// ERROR_MORE_DATA when the buffer is too small. The class is always empty.
LSTATUS RegEnumKeyEx(HKEY key, uint32_t index, char *name, uint32_t *nameSize, uint32_t *reserved,
                     char *className, uint32_t *classSize, void *lastWriteTime);
// Name, type and data of value number index; sizes as above.
LSTATUS RegEnumValue(HKEY key, uint32_t index, char *name, uint32_t *nameSize, uint32_t *reserved,
                     uint32_t *type, unsigned char *data, uint32_t *dataSize);

namespace dvregistry {

// The file the store is read from; it is read again when it has changed.
// An empty path, or a file that does not exist, is an empty registry.
void setStoreFile(const std::string &path);
// Why the file could not be read ("file:line: reason"); empty when it was.
std::string loadError();

} // namespace dvregistry

#endif
