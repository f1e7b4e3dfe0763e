// Viewers: how the debugger's object inspector shows the instances of a
// class that has no language-visible fields, through callbacks written by
// the class. A viewer is stored on its class symbol (SetViewer) and
// inherited by subclasses.
#ifndef DROVAN_CORELANG_VIEWER_H
#define DROVAN_CORELANG_VIEWER_H

#include "corelang/object.h"

#include <cstdint>

class cQelStructSym;

using QelViewerOpen = void *(*)(cQelObject *object);
using QelViewerClose = void (*)(cQelObject *object, void *handle);
using QelViewerExtent = int32_t (*)(cQelObject *object);
using QelViewerLabel = char *(*)(cQelObject *object, void *handle, int32_t index);
// The entry's value as text, or null when there is none.
using QelViewerValue = char *(*)(cQelObject *object, void *handle, int32_t index);
// The address of the entry's value, or null.
using QelViewerAddress = void *(*)(cQelObject *object, void *handle, int32_t index);
using QelViewerDynType = int16_t (*)(cQelObject *object, void *handle, int32_t index);

class cQelViewer : public cQelObject {
public:
  virtual cQelStructSym *Owner() { return vw_owner; }
  virtual int16_t GetElementType() { return vw_elementtype; }
  // Null when the class has no open function.
  virtual void *GetEnquiryHandle(cQelObject *object);
  virtual void CloseEnquiryHandle(cQelObject *object, void *handle);
  virtual int32_t GetExtent(cQelObject *object);
  virtual char *GetLabel(cQelObject *object, void *handle, int32_t index);
  virtual char *GetValue(cQelObject *object, void *handle, int32_t index);
  virtual void *GetElementAddress(cQelObject *object, void *handle, int32_t index);
  virtual int16_t GetDynamicType(cQelObject *object, void *handle, int32_t index);

  cQelStructSym *vw_owner = nullptr;
  int16_t vw_elementtype = 0;
  QelViewerOpen vw_open = nullptr;
  QelViewerClose vw_close = nullptr;
  QelViewerExtent vw_extent = nullptr;
  QelViewerLabel vw_label = nullptr;
  QelViewerValue vw_value = nullptr;
  QelViewerAddress vw_address = nullptr;
  QelViewerDynType vw_dyntype = nullptr;
};

// Asserts an element type with a symbol, all of extent, label, value,
// address and dynamic type, and open and close given together or not at all.
cQelViewer *Qel_NewViewer(cQelStructSym *owner, int16_t elementType, QelViewerOpen open, QelViewerClose close,
                          QelViewerExtent extent, QelViewerLabel label, QelViewerValue value,
                          QelViewerAddress address, QelViewerDynType dynType);

#endif
