// txCallback: a clickable region of the record display: the rectangle of a
// placed link piece (the piece's own rectangle object, so that the region
// moves with it), the region's text, its field's label, and the kind and
// key of what a click there stands for.
#ifndef TALLYHALL_TXCALLBACK_H
#define TALLYHALL_TXCALLBACK_H

#include <cstdint>

#include "drovan/ports.h"
#include "drovan/values.h"

extern std::int16_t gTally_txCallbackID;

class txCallback : public cQelObject {
public:
  txCallback(const char *text, const char *label, cQelRectangle *rect);
  // A new region stamped with its class.
  static txCallback *create(const char *text, const char *label, cQelRectangle *rect);

  virtual char *text(std::int32_t dispatch);
  virtual char *label(std::int32_t dispatch);
  virtual cQelRectangle *rect(std::int32_t dispatch);
  virtual void setCallbackType(std::int32_t dispatch, std::int32_t kind);
  virtual std::int32_t callbackType(std::int32_t dispatch);
  virtual void setCallbackKey(std::int32_t dispatch, const char *key);
  virtual char *callbackKey(std::int32_t dispatch);

  char *myText;
  char *myLabel;
  cQelRectangle *myRect;
  std::int32_t myCallbackType;
  char *myCallbackKey;
};

#endif
