// cQelObject, the root of every native class the language can see, is
// declared in drovan/values.h with its allocation idiom; here is what only
// the core uses of it: the automation status codes and interface
// identifiers, the construction flag and the object services. A class may
// also be stamped with Qel_SetObjectID.
#ifndef DROVAN_CORELANG_OBJECT_H
#define DROVAN_CORELANG_OBJECT_H

#include "corelang/any.h"
#include "corelang/qellimits.h"

#include <cstdint>

constexpr QelHRESULT kQelS_OK = 0;
constexpr QelHRESULT kQelE_NOTIMPL = static_cast<QelHRESULT>(0x80004001u);
constexpr QelHRESULT kQelE_NOINTERFACE = static_cast<QelHRESULT>(0x80004002u);
constexpr QelHRESULT kQelE_INVALIDARG = static_cast<QelHRESULT>(0x80070057u);
constexpr QelHRESULT kQelE_OUTOFMEMORY = static_cast<QelHRESULT>(0x8007000Eu);
constexpr QelHRESULT kQelDISP_E_UNKNOWNINTERFACE = static_cast<QelHRESULT>(0x80020001u);
constexpr QelHRESULT kQelDISP_E_MEMBERNOTFOUND = static_cast<QelHRESULT>(0x80020003u);
constexpr QelHRESULT kQelDISP_E_UNKNOWNNAME = static_cast<QelHRESULT>(0x80020006u);
constexpr QelHRESULT kQelDISP_E_EXCEPTION = static_cast<QelHRESULT>(0x80020009u);
constexpr QelHRESULT kQelDISP_E_BADVARTYPE = static_cast<QelHRESULT>(0x80020008u);

extern const QelGUID kQelIID_NULL;
extern const QelGUID kQelIID_IUnknown;
extern const QelGUID kQelIID_IDispatch;

// Bit of the object flags set while a language constructor runs.
constexpr short kQelUnderConstruction = 1;

// Initialiser of cObject.
cQelObject *Qel_cObjectInit();

short Qel_GetObjectID(const void *object);
short Qel_SetObjectID(void *object, short id);
cQelObject *Qel_CopyObject(cQelObject *object);
void Qel_InitStructFields(cQelObject *object, short id);

#endif
