// Inspector viewers: thin forwarding to the class's callbacks.
#include "corelang/viewer.h"

#include "corelang/error.h"
#include "corelang/expglob.h"

// The checks here are what lets the methods below call the five required callbacks without a null
// test.
cQelViewer *Qel_NewViewer(cQelStructSym *owner, int16_t elementType, QelViewerOpen open, QelViewerClose close,
                          QelViewerExtent extent, QelViewerLabel label, QelViewerValue value,
                          QelViewerAddress address, QelViewerDynType dynType) {
  // The range is tested before the number indexes the symbol table.
  QEL_ASSERT(elementType >= 0 && elementType < kQelTypeTableSize && gQel_ObjectSymbols &&
                 gQel_ObjectSymbols[elementType],
             "viewer", 22);
  QEL_ASSERT(extent && label && value && address && dynType, "viewer", 23);
  // A handle that open returns needs a close to release it, and a close alone would have no handle
  // to work on.
  QEL_ASSERT((open != nullptr) == (close != nullptr), "viewer", 24);
  auto *viewer = new cQelViewer();
  viewer->vw_owner = owner;
  viewer->vw_elementtype = elementType;
  viewer->vw_open = open;
  viewer->vw_close = close;
  viewer->vw_extent = extent;
  viewer->vw_label = label;
  viewer->vw_value = value;
  viewer->vw_address = address;
  viewer->vw_dyntype = dynType;
  return viewer;
}

// The handle goes as it is to the label, value, address and type callbacks, and last to
// CloseEnquiryHandle; with no open function they receive null.
void *cQelViewer::GetEnquiryHandle(cQelObject *object) { return vw_open ? vw_open(object) : nullptr; }

void cQelViewer::CloseEnquiryHandle(cQelObject *object, void *handle) {
  if (vw_close)
    vw_close(object, handle);
}

// Takes no handle, so it can be asked before one is opened.
int32_t cQelViewer::GetExtent(cQelObject *object) { return vw_extent(object); }

// The index is passed on unchecked; the callback sees whatever the caller gave.
char *cQelViewer::GetLabel(cQelObject *object, void *handle, int32_t index) {
  return vw_label(object, handle, index);
}

char *cQelViewer::GetValue(cQelObject *object, void *handle, int32_t index) {
  return vw_value(object, handle, index);
}

void *cQelViewer::GetElementAddress(cQelObject *object, void *handle, int32_t index) {
  return vw_address(object, handle, index);
}

int16_t cQelViewer::GetDynamicType(cQelObject *object, void *handle, int32_t index) {
  return vw_dyntype(object, handle, index);
}
