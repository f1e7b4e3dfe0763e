// The automation server as the core sees it: a server made at start-up
// holds nothing; the bus module (libdvbus.so) is opened when it first
// starts, and the module's own server does the work from then on.
#include "automation/automationmodule.h"
#include "module/module.h"

#include <cerrno>

namespace dvauto {

namespace {

const BusModule *bus() {
  static const auto *table = static_cast<const BusModule *>(dvmodule::open("libdvbus.so", "dvautoBusModule"));
  return table;
}

} // namespace

struct Server::Impl {
  Server *real = nullptr; // the module's, once started
};

std::string busName(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                    const std::uint8_t data4[8]) {
  const BusModule *m = bus();
  return m ? m->busName(data1, data2, data3, data4) : std::string();
}

std::string objectPath(std::uint32_t handle) {
  const BusModule *m = bus();
  return m ? m->objectPath(handle) : std::string();
}

Server::Server() : impl_(new Impl) {}

Server::~Server() {
  if (impl_->real)
    bus()->destroy(impl_->real);
}

int Server::start(const std::string &name, Handler handler) {
  const BusModule *m = bus();
  if (!m)
    return -ENOSYS;
  if (!impl_->real)
    impl_->real = m->make();
  return m->start(impl_->real, name, std::move(handler));
}

void Server::revoke() {
  if (impl_->real)
    bus()->revoke(impl_->real);
}

void Server::stop() {
  if (impl_->real)
    bus()->stop(impl_->real);
}

bool Server::connected() const { return impl_->real && bus()->connected(impl_->real); }

bool Server::serve(int timeoutMs) { return impl_->real && bus()->serve(impl_->real, timeoutMs); }

} // namespace dvauto
