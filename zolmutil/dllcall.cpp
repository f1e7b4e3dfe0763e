// cDllCall over dlopen and libffi.
//
// Machine addresses are 64-bit here and the language's longs 32-bit, so a
// module is named to the language by a number of this library's module
// table, and a function by an entry number of its entry table; an entry
// number never changes for an address. A call goes only to an address that
// lies in the code of a library loaded now: an entry of a library unloaded
// since, or a number that names no code, is refused instead of jumped to.
#include "dllcall.h"

#include <dlfcn.h>
#include <ffi.h>
#include <link.h>

#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "drovan/arrays.h"
#include "drovan/errors.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "drovan/values.h"

namespace {

// ---- Modules and entries ----

std::vector<void *> gModules; // number - 1 -> dlopen handle; null: free

int32_t addModule(void *handle) {
  for (std::size_t i = 0; i < gModules.size(); ++i)
    if (!gModules[i]) {
      gModules[i] = handle;
      return static_cast<int32_t>(i + 1);
    }
  gModules.push_back(handle);
  return static_cast<int32_t>(gModules.size());
}

void *moduleOf(int32_t number) {
  if (number < 1 || static_cast<std::size_t>(number) > gModules.size())
    return nullptr;
  return gModules[static_cast<std::size_t>(number - 1)];
}

// Entry numbers lie far above the code the project links low (below
// 256 MiB), in the part of the low range that holds only data.
constexpr uint32_t kEntryBase = 0x7F000000u;
std::vector<void *> gEntries;
std::map<void *, uint32_t> gEntryOf;

int32_t entryNumber(void *address) {
  auto it = gEntryOf.find(address);
  if (it != gEntryOf.end())
    return static_cast<int32_t>(it->second);
  auto number = static_cast<uint32_t>(kEntryBase + gEntries.size());
  gEntries.push_back(address);
  gEntryOf[address] = number;
  return static_cast<int32_t>(number);
}

void *addressOf(int32_t faddr) {
  auto v = static_cast<uint32_t>(faddr);
  if (v >= kEntryBase && v - kEntryBase < gEntries.size())
    return gEntries[v - kEntryBase];
  return reinterpret_cast<void *>(static_cast<uintptr_t>(v));
}

// Whether the address lies in an executable segment of a loaded object.
bool inLoadedCode(void *address) {
  struct Probe {
    uintptr_t address;
    bool found;
  } probe{reinterpret_cast<uintptr_t>(address), false};
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *data) {
        auto *p = static_cast<Probe *>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr) &ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X))
            continue;
          uintptr_t start = info->dlpi_addr + ph.p_vaddr;
          if (p->address >= start && p->address < start + ph.p_memsz) {
            p->found = true;
            return 1;
          }
        }
        return 0;
      },
      &probe);
  return probe.found;
}

void unloadAtScopeExit(cQelObject *object) { static_cast<cDllCall *>(object)->unloadDll(); }

// ---- One call ----

// An argument as the callee receives it.
union ArgValue {
  int32_t l;
  float f;
  double d;
  void *p;
};

ffi_type *argument(Any a, ArgValue &v) {
  if (!a.isTagged()) {
    v.d = a.getAny();
    return &ffi_type_double;
  }
  short code = a.typeCode();
  int id = Qel_TypeIdentifier(code);
  if (Qel_TypeHasArrayBits(code)) {
    auto *array = static_cast<cQelArray *>(a.payloadPointer());
    v.p = array ? array->body() : nullptr;
    return &ffi_type_pointer;
  }
  switch (id) {
  case kQelTypeFloat: v.f = static_cast<float>(Qel_AnyToDouble(a.getAny())); return &ffi_type_float;
  case kQelTypeDouble: v.d = Qel_AnyToDouble(a.getAny()); return &ffi_type_double;
  case kQelTypeString:
  case kQelTypeUnknown:
    // NIL is a null pointer, which also serves a callee expecting a number.
    v.p = a.payloadPointer();
    return &ffi_type_pointer;
  default: break;
  }
  if (Qel_IsClassType(id)) {
    v.p = a.payloadPointer();
    return &ffi_type_pointer;
  }
  v.l = Qel_AnyToLong(a.getAny());
  return &ffi_type_sint32;
}

enum class Result { Void, Char, Short, Float, Double, String, Object, Long };

Result resultKind(int32_t rettype) {
  switch (rettype) {
  case kQelTypeVoid: return Result::Void;
  case kQelTypeChar: return Result::Char;
  case kQelTypeShort: return Result::Short;
  case kQelTypeFloat: return Result::Float;
  case kQelTypeDouble: return Result::Double;
  case kQelTypeString: return Result::String;
  default: break;
  }
  if (rettype > 0 && rettype < kQelTypeTableSize && Qel_IsClassType(rettype))
    return Result::Object;
  return Result::Long;
}

ffi_type *resultType(Result kind) {
  switch (kind) {
  case Result::Void: return &ffi_type_void;
  case Result::Float: return &ffi_type_float;
  case Result::Double: return &ffi_type_double;
  case Result::String:
  case Result::Object: return &ffi_type_pointer;
  default: return &ffi_type_sint32;
  }
}

// Whether p is an object of the collected memory of class type or a
// subclass: a live block that may hold pointers, large enough for an
// object header, whose type identifier is of that class.
bool isObjectOf(void *p, int32_t type) {
  if (reinterpret_cast<uintptr_t>(p) > 0xFFFFFFFFu || !Qel_IsMemoryBlock(p) || Qel_MemCsIsAtomic(p) ||
      Qel_MemCsBlockSize(p) < sizeof(cQelObject))
    return false;
  short id = static_cast<cQelObject *>(p)->typeID();
  return id >= kQelTypeObject && id < kQelTypeTableSize &&
         Qel_IDIsKindOfID(static_cast<uint16_t>(id), static_cast<uint16_t>(type));
}

// An object result must be an object of the declared class.
Any objectResult(void *p, int32_t rettype) {
  if (!p)
    return Any::tagged(static_cast<short>(rettype), 0);
  if (!isObjectOf(p, rettype))
    Qel_RuntimeError("DLL function returned a pointer that is not an object of class %s",
                     Qel_TypeName(rettype));
  return Any(static_cast<short>(rettype), static_cast<cQelObject *>(p));
}

} // namespace

int32_t cDllCall::loadDll(const char *dllname, int32_t useCurrent) {
  if (mHlib) {
    if (useCurrent)
      return 1;
    if (!unloadDll())
      return 0;
  }
  char *name = canonName(dllname);
  std::string system = qelrt::cp1252ToUtf8(name);
  void *handle = nullptr;
  int32_t needsFree = 0;
  // A library already in the process is taken as it is and never freed.
  if (useCurrent)
    handle = dlopen(system.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) {
    handle = dlopen(system.c_str(), RTLD_NOW | RTLD_LOCAL);
    needsFree = handle ? 1 : 0;
  }
  if (!handle)
    return 0;
  mDllName = name;
  mHlib = addModule(handle);
  mNeedsFree = needsFree;
  mResFuncs = Qel_Dictionary(1);
  Qel_AddScopeNotifier(unloadAtScopeExit, this);
  return 1;
}

int32_t cDllCall::unloadDll() {
  // A number the program wrote may name no module at all.
  void *module = moduleOf(mHlib);
  if (module && mNeedsFree) {
    if (dlclose(module) != 0)
      return 0;
  }
  if (module)
    gModules[static_cast<std::size_t>(mHlib - 1)] = nullptr;
  mDllName = nullptr;
  mHlib = 0;
  mResFuncs = nullptr;
  mNeedsFree = 0;
  Qel_RemoveScopeNotifier(unloadAtScopeExit, this);
  return 1;
}

char *cDllCall::canonName(const char *dllname) {
  // Paths use "/" here, and a ".dll" name stands for the shared object.
  std::string name = dllname ? dllname : "";
  for (char &c : name)
    if (c == '\\')
      c = '/';
  std::size_t n = name.size();
  if (n >= 4 && strcasecmp(name.c_str() + n - 4, ".dll") == 0)
    name = name.substr(0, n - 4) + ".so";
  return Qel_CopyString(name.c_str());
}

int32_t cDllCall::funcLookup(const char *fname) {
  // Nothing is loaded: no function can be found.
  if (!mHlib || !mResFuncs || !fname)
    return 0;
  if (mResFuncs->entryExists(fname))
    return mResFuncs->lookup(fname).toLong();
  void *module = moduleOf(mHlib);
  if (!module)
    return 0; // a null handle would search the whole process
  void *address = dlsym(module, fname);
  if (!address)
    return 0;
  int32_t number = entryNumber(address);
  mResFuncs->insert(fname, Any(number));
  return number;
}

Any cDllCall::dllCall(const char *fname, int32_t rettype, cQelArray *args) {
  if (!mHlib)
    Qel_RuntimeError("Attempt to call %s using uninitialized cDllCall object", fname ? fname : "");
  int32_t address = funcLookup(fname);
  if (!address)
    Qel_RuntimeError("Cannot find %s in DLL %s\n", fname ? fname : "", mDllName ? mDllName : "");
  return dllCallByAddr(address, rettype, args);
}

Any cDllCall::dllCallByAddr(int32_t faddr, int32_t rettype, cQelArray *args) {
  if (!mHlib)
    Qel_RuntimeError("Attempt to use uninitialized cDllCall object");
  void *address = addressOf(faddr);
  if (!inLoadedCode(address))
    Qel_RuntimeError("Refused to call address 0x%08x: it is not in the code of a loaded library",
                     static_cast<unsigned>(faddr));
  int32_t count = args ? args->nElements() : 0;
  std::vector<ArgValue> values(static_cast<std::size_t>(count));
  std::vector<ffi_type *> types(static_cast<std::size_t>(count));
  std::vector<void *> pointers(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto k = static_cast<std::size_t>(i);
    types[k] = argument(args->getAny(i), values[k]);
    pointers[k] = &values[k];
  }
  Result kind = resultKind(rettype);
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(count), resultType(kind), types.data()) !=
      FFI_OK)
    Qel_RuntimeError("Cannot prepare a call with %d arguments", static_cast<int>(count));
  // Large enough for every result kind; integers come back widened.
  union {
    ffi_arg integer;
    float f;
    double d;
    void *p;
  } result{};
  ffi_call(&cif, reinterpret_cast<void (*)()>(address), &result, pointers.data());
  switch (kind) {
  case Result::Void: return Any();
  case Result::Char: return Any(static_cast<char>(result.integer & 0xFF));
  case Result::Short: return Any(static_cast<short>(result.integer & 0xFFFF));
  case Result::Float: return Any(result.f);
  case Result::Double: return Any(result.d);
  case Result::String:
    return Any(static_cast<const char *>(Qel_ExternalStringCopy(static_cast<char *>(result.p))));
  case Result::Object: return objectResult(result.p, rettype);
  case Result::Long: break;
  }
  return Any(static_cast<int32_t>(static_cast<uint32_t>(result.integer)));
}

void cDllCall::CopyParts() {
  cQelObject::CopyParts();
  mDllName = nullptr;
  mHlib = 0;
  mResFuncs = nullptr;
  mNeedsFree = 0;
}
