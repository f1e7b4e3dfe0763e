// The entry of the bus module: the server's calls as a table.
#include "automation/automationmodule.h"

// Hands out one constant table of plain function pointers, so a caller that has only this entry's
// address can make a server, pass it back as first argument and destroy it through the table.
extern "C" const dvauto::BusModule *dvautoBusModule() {
  using dvauto::Server;
  static const dvauto::BusModule table{
      [] { return new Server; },
      [](Server *s) { delete s; },
      [](Server *s, const std::string &name, dvauto::Handler handler) {
        return s->start(name, std::move(handler));
      },
      [](Server *s) { s->revoke(); },
      [](Server *s) { s->stop(); },
      [](const Server *s) { return s->connected(); },
      [](Server *s, int timeoutMs) { return s->serve(timeoutMs); },
      &dvauto::busName,
      &dvauto::objectPath,
  };
  return &table;
}
