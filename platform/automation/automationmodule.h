// The bus module (libdvbus.so): the automation server with its D-Bus
// client, opened by the core's forwarder (automationforward.cpp) when a server
// first starts, so that other programs do not load the bus library.
#ifndef AUTOMATION_AUTOMATIONMODULE_H
#define AUTOMATION_AUTOMATIONMODULE_H

#include "automation/automation.h"

namespace dvauto {

struct BusModule {
  Server *(*make)();
  void (*destroy)(Server *server);
  int (*start)(Server *server, const std::string &name, Handler handler);
  void (*revoke)(Server *server);
  void (*stop)(Server *server);
  bool (*connected)(const Server *server);
  bool (*serve)(Server *server, int timeoutMs);
  std::string (*busName)(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                         const std::uint8_t data4[8]);
  std::string (*objectPath)(std::uint32_t handle);
};

} // namespace dvauto

extern "C" const dvauto::BusModule *dvautoBusModule();

#endif
