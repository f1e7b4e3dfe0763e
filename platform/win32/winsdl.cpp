#include "winbackend.h"
namespace dvwin {
std::unique_ptr<Backend> makeSdlBackend() { return nullptr; }
}
