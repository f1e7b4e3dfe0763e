// cDllCall: loads a shared library by name and calls its functions with
// arguments given as dynamic values, converting each by its type, and the
// result by a declared result type.
#ifndef ZOLMUTIL_DLLCALL_H
#define ZOLMUTIL_DLLCALL_H

#include <cstdint>

#include "drovan/values.h"

class cQelArray;
class cQelDictionary;

class cDllCall : public cQelObject {
public:
  cDllCall() = default;

  virtual Any dllCall(const char *fname, int32_t rettype, cQelArray *args);
  virtual Any dllCallByAddr(int32_t faddr, int32_t rettype, cQelArray *args);
  virtual int32_t loadDll(const char *dllname, int32_t useCurrent);
  virtual int32_t unloadDll();
  virtual char *canonName(const char *dllname);
  virtual int32_t funcLookup(const char *fname);

  // A copy holds no library of its own.
  void CopyParts() override;

  char *mDllName = nullptr;            // the canonical name it was loaded by
  int32_t mHlib = 0;                   // the module's number; 0: none
  cQelDictionary *mResFuncs = nullptr; // function name -> entry number
  int32_t mNeedsFree = 0;              // this object loaded it and frees it
};

#endif
