// cOle2: the language's automation client object. Each one names an
// automation object (its handle, 0 until created), carries a name, and
// keeps the objects obtained through it as its kids, which are released
// with it. cOle2Init and cOle2UnInit open and close a client's session.
#ifndef TALLYHALL_COLE2_H
#define TALLYHALL_COLE2_H

#include <cstdint>

#include "base/tallyhall.h"

class cOle2 : public cQelObject {
public:
  cOle2(cOle2 *parent, char *name);

  virtual std::int32_t createPID(std::int32_t dispatch, char *progID);
  virtual std::int32_t createDispatch(std::int32_t dispatch, char *name, std::int32_t propFlag, cOle2 *child,
                                      cQelArray *args);
  virtual Any invokeMethod(std::int32_t dispatch, char *name, cQelArray *args);
  virtual void propertySet(std::int32_t dispatch, char *name, Any value);
  virtual Any property(std::int32_t dispatch, char *name, cQelArray *args);
  virtual std::int32_t dispatch(std::int32_t dispatch);
  virtual void release(std::int32_t dispatch);
  virtual void addKid(std::int32_t dispatch, cOle2 *kid);
  virtual void detachKid(std::int32_t dispatch, cOle2 *kid);
  virtual void printTree(std::int32_t dispatch);
  virtual void useMethodCache(std::int32_t dispatch, std::int32_t flag);
  virtual std::int32_t isValidPID(std::int32_t dispatch);

  cOle2 *m_Parent;
  char *m_Name;
  cQelArray *m_Kids = nullptr;
  std::int32_t m_Handle = 0;
  std::int32_t m_UseMethodCache = 0;

private:
  void printLevel(int depth);
};

extern std::int16_t gTally_cOle2ID;

void cOle2Init();
void cOle2UnInit();

// The class's registration, run by the module of its subclasses.
void Tally_Ole2Phase1();
void Tally_Ole2Phase2();
void Tally_Ole2Phase3();

#endif
