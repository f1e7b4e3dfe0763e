// cWinReg: reads keys and values of the registry for programs of the
// language. It never writes.
#ifndef ZOLMUTIL_WINREG_H
#define ZOLMUTIL_WINREG_H

#include <cstdint>

#include "drovan/values.h"

class cQelArray;

// The registry's top keys (the Win32 predefined key handles).
enum cWinHKeys : uint32_t {
  cHKEY_CLASSES_ROOT = 0x80000000u,
  cHKEY_CURRENT_USER = 0x80000001u,
  cHKEY_LOCAL_MACHINE = 0x80000002u,
  cHKEY_USERS = 0x80000003u,
  cHKEY_PERFORMANCE_DATA = 0x80000004u,
  cHKEY_CURRENT_CONFIG = 0x80000005u,
  cHKEY_DYN_DATA = 0x80000006u,
};

// The file the registry is kept in, in the preferences directory.
inline constexpr const char *kWinRegStoreName = "registry.txt";

class cWinReg : public cQelObject {
public:
  explicit cWinReg(int32_t topKey) : myTopKey(topKey) {}

  // The data of a value ("" names the key's default value).
  virtual Any queryValue(const char *keyname, const char *valname);
  // The names of the key's subkeys; null when it has none.
  virtual cQelArray *enumKey(const char *keyname);
  // [2][n]: the value names in row 0, their data in row 1; null when none.
  virtual cQelArray *enumValue(const char *keyname);
  [[noreturn]] virtual void rptError(int32_t code, const char *text);
  virtual Any regToAny(const unsigned char *data, uint32_t length, uint32_t type);

  int32_t myTopKey;
};

#endif
