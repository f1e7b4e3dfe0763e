// The automation server's transport over sd-bus.
#include "automation/automation.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dvauto {

namespace {

// Receives D-Bus method calls for one server object, decodes their arguments into Value trees,
// hands them to a Handler and sends back its value or an error reply. Control starts in serve,
// whose sd_bus_process runs Impl::onCall; that checks the caller's user, decodes with
// readArguments, calls the handler and encodes with writeValue, or with errorName and errorMessage
// on failure. The connection, name and handler live in Impl, shared by the Server methods. start
// must succeed before serve can do anything, and stop undoes it.
constexpr const char *kObjectPrefix = "/org/drovan/Automation/Object/";
// Holds in both directions: readArray marks a deeper array Unsupported, and writeValue refuses one
// with -EINVAL.
constexpr int kMaxDims = 3;

// ---- Reading arguments ----

bool readValue(sd_bus_message *m, char type, const char *contents, Value &out);

// One array of the signature "a" + elementSig, elementSig being "v" or an
// array of those: an n-dimensional array whose rows all have one shape.
bool readArray(sd_bus_message *m, const char *elementSig, Value &out) {
  // Elements end up in one flat list, last index fastest, with one size per level in dims. An
  // "aav" with the rows {1,2}, {3,4}, {5,6} gives dims {3,2} and six items.
  if (sd_bus_message_enter_container(m, 'a', elementSig) < 0)
    return false;
  out.kind = Value::Array;
  out.dims.assign(1, 0);
  bool nested = elementSig[0] == 'a';
  std::vector<std::int32_t> rowDims;
  for (;;) {
    Value item;
    if (nested) {
      int r = sd_bus_message_at_end(m, 0);
      if (r < 0)
        return false;
      if (r > 0)
        break;
      if (!readArray(m, elementSig + 1, item))
        return false;
      // The first row fixes the shape. A differing row only marks the result, and reading goes on
      // so that the message stays in step for what follows.
      if (out.dims[0] == 0)
        rowDims = item.dims;
      else if (item.dims != rowDims)
        out.kind = Value::Unsupported; // ragged: no SAFEARRAY is
      for (Value &v : item.items)
        out.items.push_back(std::move(v));
    } else {
      char type;
      const char *contents;
      int r = sd_bus_message_peek_type(m, &type, &contents);
      if (r < 0)
        return false;
      if (r == 0)
        break;
      if (sd_bus_message_enter_container(m, 'v', contents) < 0)
        return false;
      char inner;
      const char *innerContents;
      if (sd_bus_message_peek_type(m, &inner, &innerContents) <= 0 ||
          !readValue(m, inner, innerContents, item))
        return false;
      if (sd_bus_message_exit_container(m) < 0)
        return false;
      out.items.push_back(std::move(item));
    }
    ++out.dims[0];
  }
  if (sd_bus_message_exit_container(m) < 0)
    return false;
  out.dims.insert(out.dims.end(), rowDims.begin(), rowDims.end());
  // With no row to measure, the signature supplies the depth: elementSig "av" has length 2, so
  // dims becomes {0,0}.
  if (nested && out.dims[0] == 0)
    out.dims.resize(std::strlen(elementSig)); // "aav" with no rows: 2 dimensions
  // Such an array has been read to its end and still returns true. False is kept for a message
  // that could not be read.
  if (out.dims.size() > static_cast<std::size_t>(kMaxDims))
    out.kind = Value::Unsupported;
  return true;
}

// Accepts a run of a's closed by one v, so "v" and "aav" pass while "s" and "{sv}" do not. The
// length test comes first because an empty string has no last character.
bool isVariantArraySig(const char *sig) {
  std::size_t n = std::strlen(sig);
  return n >= 1 && sig[n - 1] == 'v' && std::strspn(sig, "a") == n - 1;
}

bool readBasic(sd_bus_message *m, char type, void *into) {
  return sd_bus_message_read_basic(m, type, into) >= 0;
}

// Reads the value the message stands at, whose type and contents the caller has already peeked. A
// type without a mapping yields Unsupported and true, so one odd argument does not fail the whole
// call.
bool readValue(sd_bus_message *m, char type, const char *contents, Value &out) {
  switch (type) {
  case 'n': {
    int16_t v;
    out.kind = Value::Short;
    return readBasic(m, type, &v) && ((out.number = v), true);
  }
  case 'i': out.kind = Value::Long; return readBasic(m, type, &out.number);
  case 'b': {
    // sd-bus stores a boolean through an int pointer, so this must not become a bool.
    int v;
    out.kind = Value::Bool;
    return readBasic(m, type, &v) && ((out.number = v ? 1 : 0), true);
  }
  case 'y': {
    uint8_t v;
    out.kind = Value::Byte;
    return readBasic(m, type, &v) && ((out.number = v), true);
  }
  case 'd': out.kind = Value::Double; return readBasic(m, type, &out.real);
  case 's': {
    const char *s;
    out.kind = Value::Text;
    // s points into the message; the assignment makes the copy that outlives it.
    return readBasic(m, type, &s) && ((out.text = s), true);
  }
  case 'o': {
    const char *path;
    if (!readBasic(m, type, &path))
      return false;
    out.kind = Value::Unsupported; // another's object
    std::size_t n = std::strlen(kObjectPrefix);
    if (std::strcmp(path, "/") == 0) {
      out.kind = Value::Empty;
    } else if (std::strncmp(path, kObjectPrefix, n) == 0 && std::strlen(path + n) == 8) {
      char *end = nullptr;
      unsigned long handle = std::strtoul(path + n, &end, 16);
      // The whole tail must have been consumed, and handle 0 is not accepted: "0000001f" gives
      // handle 31, while "0000001g" stays Unsupported.
      if (*end == '\0' && handle != 0) {
        out.kind = Value::Object;
        out.object = static_cast<std::uint32_t>(handle);
      }
    }
    return true;
  }
  case 'a':
    if (contents && isVariantArraySig(contents))
      return readArray(m, contents, out);
    break;
  default: break;
  }
  out.kind = Value::Unsupported;
  // The value must be stepped over whole, since sd-bus refuses to leave a container that still has
  // unread content.
  return sd_bus_message_skip(m, nullptr) >= 0;
}

bool readArguments(sd_bus_message *m, std::vector<Value> &args) {
  // A call without arguments is a call with none.
  char type;
  const char *contents;
  int r = sd_bus_message_peek_type(m, &type, &contents);
  if (r == 0)
    return true;
  // The type is tested before strcmp because contents is null for a basic type.
  if (r < 0 || type != 'a' || std::strcmp(contents, "v") != 0)
    return false;
  Value all;
  if (!readArray(m, "v", all))
    return false;
  args = std::move(all.items);
  return true;
}

// ---- Writing the result ----

std::string arraySig(std::size_t dims) { return std::string(dims, 'a') + "v"; }

int writeValue(sd_bus_message *m, const Value &v);

// Writes one level of the array and recurses for the next; next runs through the flat items across
// all the recursive calls. With dims {2,3}, level 0 opens an array of "av" and level 1 runs twice,
// writing items 0 to 2 and then 3 to 5.
int writeArrayPart(sd_bus_message *m, const Value &v, std::size_t dim, std::size_t &next) {
  std::string sig = arraySig(v.dims.size() - dim - 1);
  int r = sd_bus_message_open_container(m, 'a', sig.c_str());
  for (std::int32_t i = 0; r >= 0 && i < v.dims[dim]; ++i)
    r = dim + 1 < v.dims.size() ? writeArrayPart(m, v, dim + 1, next) : writeValue(m, v.items[next++]);
  return r < 0 ? r : sd_bus_message_close_container(m);
}

// One variant holding v.
int writeValue(sd_bus_message *m, const Value &v) {
  switch (v.kind) {
  case Value::Short: {
    auto n = static_cast<int16_t>(v.number);
    return sd_bus_message_append(m, "v", "n", n);
  }
  case Value::Long: return sd_bus_message_append(m, "v", "i", v.number);
  case Value::Bool: return sd_bus_message_append(m, "v", "b", v.number ? 1 : 0);
  case Value::Byte: {
    auto b = static_cast<uint8_t>(v.number);
    return sd_bus_message_append(m, "v", "y", b);
  }
  case Value::Double: return sd_bus_message_append(m, "v", "d", v.real);
  case Value::Text: return sd_bus_message_append(m, "v", "s", v.text.c_str());
  case Value::Object: return sd_bus_message_append(m, "v", "o", objectPath(v.object).c_str());
  case Value::Array: {
    // The sizes must multiply out to the item count, so dims {2,3} needs six items; otherwise
    // writeArrayPart would run past the end or leave items out. A negative size counts as 0, as it
    // does in that loop.
    std::size_t count = 1;
    for (std::int32_t d : v.dims)
      count *= static_cast<std::size_t>(d < 0 ? 0 : d);
    if (v.dims.empty() || v.dims.size() > static_cast<std::size_t>(kMaxDims) || count != v.items.size())
      return -EINVAL;
    std::string sig = arraySig(v.dims.size());
    int r = sd_bus_message_open_container(m, 'v', sig.c_str());
    std::size_t next = 0;
    if (r >= 0)
      r = writeArrayPart(m, v, 0, next);
    return r < 0 ? r : sd_bus_message_close_container(m);
  }
  case Value::Empty:
  case Value::Unsupported: break;
  }
  // Unsupported leaves as "/" just like Empty, so a peer cannot tell the two apart.
  return sd_bus_message_append(m, "v", "o", "/");
}

struct Failure {
  std::int32_t hresult;
  const char *name;
};

constexpr Failure kFailures[] = {
    {static_cast<std::int32_t>(0x80070057u), "InvalidArgument"},
    {static_cast<std::int32_t>(0x80020001u), "UnknownInterface"},
    {static_cast<std::int32_t>(0x80070005u), "AccessDenied"},
    {static_cast<std::int32_t>(0x80020003u), "MemberNotFound"},
    {static_cast<std::int32_t>(0x80020006u), "UnknownName"},
    {static_cast<std::int32_t>(0x80020008u), "BadVarType"},
    {static_cast<std::int32_t>(0x8007000Eu), "OutOfMemory"},
    {static_cast<std::int32_t>(0x80004015u), "ErrorInApplication"},
    {static_cast<std::int32_t>(0x80020009u), "Exception"},
    {static_cast<std::int32_t>(0x80020004u), "ParamNotFound"},
    {static_cast<std::int32_t>(0x80020005u), "TypeMismatch"},
    {static_cast<std::int32_t>(0x8002000Au), "Overflow"},
    {static_cast<std::int32_t>(0x8002000Eu), "BadParamCount"},
};

// 0x80020003 becomes kErrorPrefix + "MemberNotFound"; a code not in the table ends in "Failed".
std::string errorName(std::int32_t hresult) {
  for (const Failure &f : kFailures)
    if (f.hresult == hresult)
      return std::string(kErrorPrefix) + f.name;
  return std::string(kErrorPrefix) + "Failed";
}

// An exception 0x80020009 with code 1000, description "Bad row" and source "Main" gives
// "0x80020009 [1000]: Bad row", then "Main" on the next line. Code and source are left out for
// other failures.
std::string errorMessage(const Reply &reply) {
  char head[32];
  std::snprintf(head, sizeof head, "0x%08X", static_cast<unsigned>(reply.hresult));
  std::string text = head;
  if (reply.exception)
    text += " [" + std::to_string(reply.code) + "]";
  if (!reply.description.empty())
    text += ": " + reply.description;
  if (reply.exception && !reply.source.empty())
    text += "\n" + reply.source;
  return text;
}

// The server runs code for its callers by design: it serves only callers
// of its own user, as the bus reports them. A caller whose user the bus
// cannot tell is refused as well.
bool callerIsOwnUser(sd_bus_message *m) {
  sd_bus_creds *creds = nullptr;
  if (sd_bus_query_sender_creds(m, SD_BUS_CREDS_EUID | SD_BUS_CREDS_UID | SD_BUS_CREDS_AUGMENT, &creds) < 0)
    return false;
  uid_t uid = 0;
  // The effective user is preferred and the real one is the fallback. uid means something only
  // when known is true, hence the order of the test below.
  bool known = sd_bus_creds_get_euid(creds, &uid) >= 0 || sd_bus_creds_get_uid(creds, &uid) >= 0;
  sd_bus_creds_unref(creds);
  return known && uid == geteuid();
}

} // namespace

std::string busName(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                    const std::uint8_t data4[8]) {
  // The first two bytes of data4 form the fourth group and the other six the fifth. The letters of
  // CLSID_ are needed in front, as an element of a well-known bus name may not begin with a digit.
  char name[96];
  std::snprintf(name, sizeof name,
                "org.drovan.Automation.CLSID_%08X_%04X_%04X_%02X%02X_%02X%02X%02X%02X%02X%02X", data1, data2,
                data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
  return name;
}

// The padding to eight digits matters, because readValue accepts no other length: handle 31 ends
// in "0000001f".
std::string objectPath(std::uint32_t handle) {
  char path[64];
  std::snprintf(path, sizeof path, "%s%08x", kObjectPrefix, handle);
  return path;
}

// sd-bus keeps a raw pointer to this object as userdata, so the slot must be released before the
// object goes away.
struct Server::Impl {
  sd_bus *bus = nullptr;
  sd_bus_slot *slot = nullptr;
  std::string name;
  bool named = false;
  bool serving = false;
  Handler handler;

  static int onCall(sd_bus_message *m, void *userdata, sd_bus_error *) {
    auto *self = static_cast<Impl *>(userdata);
    const char *iface = sd_bus_message_get_interface(m);
    // A call may name no interface at all; it is then treated as one for kInterface.
    if (iface && std::strcmp(iface, kInterface) != 0)
      return 0; // the bus library's own interfaces
    const char *member = sd_bus_message_get_member(m);
    std::vector<Value> args;
    Reply reply;
    if (!callerIsOwnUser(m)) {
      reply.hresult = static_cast<std::int32_t>(0x80070005u); // E_ACCESSDENIED
      reply.description = "the server serves its own user only";
    } else if (!readArguments(m, args)) {
      reply.hresult = static_cast<std::int32_t>(0x80020005u); // DISP_E_TYPEMISMATCH
      reply.description = "the arguments must be one array of variants (av)";
    } else {
      reply = self->handler(member ? member : "", args);
    }
    // Only a negative hresult is a failure, and reply.value is then ignored. The text goes through
    // "%s" so that a percent sign in a description is not taken as a format.
    if (reply.hresult < 0)
      return sd_bus_reply_method_errorf(m, errorName(reply.hresult).c_str(), "%s",
                                        errorMessage(reply).c_str());
    sd_bus_message *out = nullptr;
    int r = sd_bus_message_new_method_return(m, &out);
    if (r >= 0)
      r = writeValue(out, reply.value);
    if (r >= 0)
      r = sd_bus_send(nullptr, out, nullptr);
    sd_bus_message_unref(out);
    // A positive result tells sd-bus that the call has been handled; a negative one makes it
    // answer with an error itself.
    return r < 0 ? r : 1;
  }
};

Server::Server() : impl_(new Impl) {}

Server::~Server() { stop(); }

int Server::start(const std::string &name, Handler handler) {
  stop();
  impl_->handler = std::move(handler);
  int r = sd_bus_open_user(&impl_->bus);
  // The object is added before the name is requested, so a client that finds the name already gets
  // answers.
  if (r >= 0)
    r = sd_bus_add_object(impl_->bus, &impl_->slot, kObjectPath, &Impl::onCall, impl_.get());
  if (r >= 0)
    r = sd_bus_request_name(impl_->bus, name.c_str(), 0);
  // stop copes with each stage reached: without a bus it returns at once, and without the name
  // revoke does nothing.
  if (r < 0) {
    stop();
    return r;
  }
  impl_->name = name;
  impl_->named = true;
  return 0;
}

void Server::revoke() {
  if (!impl_->bus || !impl_->named)
    return;
  sd_bus_release_name(impl_->bus, impl_->name.c_str());
  impl_->named = false;
}

void Server::stop() {
  if (!impl_->bus)
    return;
  // The order counts: releasing the name and flushing queued replies need the open connection. The
  // unref calls return null, which resets both pointers and lets start be called again.
  revoke();
  sd_bus_flush(impl_->bus);
  impl_->slot = sd_bus_slot_unref(impl_->slot);
  impl_->bus = sd_bus_flush_close_unref(impl_->bus);
}

// Tells whether a connection is held, not whether it still works: after serve returns false this
// stays true until stop.
bool Server::connected() const { return impl_->bus != nullptr; }

bool Server::serve(int timeoutMs) {
  if (!impl_->bus)
    return false;
  // A handler that calls serve lands here, inside the sd_bus_process of the outer loop.
  if (impl_->serving)
    return true;
  impl_->serving = true;
  bool waited = false;
  bool ok = true;
  for (;;) {
    int r = sd_bus_process(impl_->bus, nullptr);
    if (r < 0) {
      ok = false;
      break;
    }
    if (r > 0) {
      // The flag means that no further wait is due. With a call pending, the loop handles it,
      // finds nothing more and leaves without waiting; with none, it waits once, processes what
      // came and leaves.
      waited = true; // something was served: do not wait for more
      continue;
    }
    if (waited)
      break;
    // sd_bus_wait takes microseconds, so 250 ms becomes 250000, and UINT64_MAX means no limit.
    uint64_t usec = timeoutMs < 0 ? UINT64_MAX : static_cast<uint64_t>(timeoutMs) * 1000;
    if (sd_bus_wait(impl_->bus, usec) < 0) {
      ok = false;
      break;
    }
    waited = true;
  }
  impl_->serving = false;
  return ok;
}

} // namespace dvauto
