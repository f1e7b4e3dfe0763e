// A local automation server on the D-Bus session bus, in place of a COM
// class object registered as a local server.
//
// The server owns a bus name made from its class identifier and answers at
// kObjectPath, interface kInterface. Every method takes its arguments as
// one array of variants ("av", the client's positional arguments, first
// first) and returns one variant ("v"). Method names are matched without
// regard to case by the handler. Values map as follows:
//   nothing (VT_EMPTY)          the object path "/"
//   VT_I2, VT_UI1               "n", "y"
//   VT_I4, VT_BOOL              "i", "b"
//   VT_R8                       "d"
//   VT_BSTR                     "s" (UTF-8)
//   VT_DISPATCH                 an object path kObjectPath + "/Object/" + 8 hex digits
//   SAFEARRAY of VT_VARIANT     "av", "aav" or "aaav" (first index outermost)
// Anything else received is Unsupported. A call from a peer whose user
// is not the server's is refused (AccessDenied). A failure is an error
// reply named kErrorPrefix + the failure's name ("AccessDenied",
// "Exception", ...), whose message starts with the HRESULT as "0x" and 8
// hex digits; an exception adds " [code]", and a description follows
// after ": ", its source on a line of its own.
#ifndef DROVAN_PLATFORM_AUTOMATION_H
#define DROVAN_PLATFORM_AUTOMATION_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dvauto {

inline constexpr const char *kObjectPath = "/org/drovan/Automation";
inline constexpr const char *kInterface = "org.drovan.Automation";
inline constexpr const char *kErrorPrefix = "org.drovan.Automation.Error.";

struct Value {
  enum Kind : std::uint8_t { Empty, Short, Long, Bool, Byte, Double, Text, Object, Array, Unsupported };
  Kind kind = Empty;
  std::int32_t number = 0;        // Short, Long, Bool, Byte
  double real = 0;                // Double
  std::string text;               // Text, UTF-8
  std::uint32_t object = 0;       // Object: the handle the server gave out
  std::vector<std::int32_t> dims; // Array: 1 to 3 sizes
  std::vector<Value> items;       // Array: elements, first index outermost
};

// What a method answers: a value, or a failure (hresult < 0).
struct Reply {
  std::int32_t hresult = 0;
  Value value;
  bool exception = false; // DISP_E_EXCEPTION with the three fields below
  std::uint16_t code = 0;
  std::string source;      // UTF-8
  std::string description; // UTF-8; also said with other failures
};

using Handler = std::function<Reply(const std::string &method, std::vector<Value> &args)>;

// The bus name of a class identifier:
// "org.drovan.Automation.CLSID_" + its five groups in hex, joined by "_".
std::string busName(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                    const std::uint8_t data4[8]);
// The object path of an object handle.
std::string objectPath(std::uint32_t handle);

class Server {
public:
  Server();
  ~Server();
  Server(const Server &) = delete;
  Server &operator=(const Server &) = delete;

  // Connects to the session bus, answers at kObjectPath and takes the
  // name: 0, or a negative errno (the name taken by another process gives
  // -EEXIST).
  int start(const std::string &name, Handler handler);
  // Gives the name up so that no new client finds the server; calls
  // already addressed to the connection are still answered.
  void revoke();
  // Leaves the bus.
  void stop();
  bool connected() const;
  // Answers the calls waiting, after waiting up to timeoutMs (-1: without
  // limit) for the first. False when the connection is lost. Not
  // re-entered from a handler (such a call does nothing).
  bool serve(int timeoutMs);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace dvauto

#endif
