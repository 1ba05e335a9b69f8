/*
 * Builds the real sockets that the TCP table tests inspect. Socket owns one descriptor and closes
 * it on Reset, on destruction or when another socket is move-assigned over it. A move leaves the
 * source at -1. Bind and Connect turn a textual Endpoint into a sockaddr through FillAddress and
 * return an invalid Socket if any step fails, so callers only need to check valid(). LocalPort
 * reads back a kernel-chosen port, Ipv6Available probes IPv6 with a throwaway loopback bind, and
 * SelfExe gives this process's executable path for owner comparisons.
 */
#pragma once
// Loopback sockets for the probe's tests: listeners on a kernel-chosen port, and connections.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/Strings.h"

namespace zel::test {

// The move operations are user-declared, so copying is implicitly deleted and a descriptor has
// only one owner.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() { Reset(); }
  Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Socket& operator=(Socket&& other) noexcept {
    // Without this guard, self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
      Reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  // -1 means no descriptor; valid() and Reset test for fd_ >= 0.
  int fd_ = -1;
};

struct Endpoint {
  int family = AF_INET;
  std::string address;  // textual, "127.0.0.1" or "::"
  // Applied only to AF_INET6 endpoints.
  bool v6only = false;
};

// Zeroes storage first so fields left unset, such as the IPv6 scope, are 0. Any family other than
// AF_INET is filled as IPv6. Returns false when the text is not an address of that family.
inline bool FillAddress(const Endpoint& at, unsigned short port, sockaddr_storage& storage,
                        socklen_t& length) {
  std::memset(&storage, 0, sizeof(storage));
  if (at.family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    length = sizeof(sockaddr_in);
    return inet_pton(AF_INET, at.address.c_str(), &in->sin_addr) == 1;
  }
  auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
  in6->sin6_family = AF_INET6;
  in6->sin6_port = htons(port);
  length = sizeof(sockaddr_in6);
  return inet_pton(AF_INET6, at.address.c_str(), &in6->sin6_addr) == 1;
}

// A socket bound at the endpoint (port 0: the kernel picks one); listening when asked.
inline Socket Bind(const Endpoint& at, unsigned short port, bool listening) {
  // Any failing step returns an empty Socket; s then goes out of scope and closes its descriptor.
  Socket s(socket(at.family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.valid()) return s;
  const int v6only = at.v6only ? 1 : 0;
  // IPV6_V6ONLY is always set explicitly, to 0 or 1, so the result does not depend on the system
  // default.
  if (at.family == AF_INET6 &&
      setsockopt(s.fd(), IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof(v6only)) != 0) {
    return Socket();
  }
  sockaddr_storage storage;
  socklen_t length = 0;
  if (!FillAddress(at, port, storage, length) ||
      bind(s.fd(), reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
      (listening && listen(s.fd(), 64) != 0)) {
    return Socket();
  }
  return s;
}

inline unsigned short LocalPort(const Socket& s) {
  sockaddr_storage storage{};
  socklen_t length = sizeof(storage);
  // Returns 0 when the name cannot be read.
  if (getsockname(s.fd(), reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
  // Any family other than AF_INET is read as sockaddr_in6.
  if (storage.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  return ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
}

// A blocking connect to a local listener completes from the backlog without an accept.
inline Socket Connect(const Endpoint& to, unsigned short port) {
  Socket s(socket(to.family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_storage storage;
  socklen_t length = 0;
  // The socket's validity is checked in the same condition, so a failed socket() also gives an
  // empty Socket.
  if (!s.valid() || !FillAddress(to, port, storage, length) ||
      connect(s.fd(), reinterpret_cast<sockaddr*>(&storage), length) != 0) {
    return Socket();
  }
  return s;
}

// The probe socket is a temporary and is closed as soon as the expression ends.
inline bool Ipv6Available() { return Bind({AF_INET6, "::1", true}, 0, false).valid(); }

inline std::wstring SelfExe() {
  char path[4096];
  // readlink does not add a terminator, so only the returned n bytes are converted; a failed call
  // gives an empty string.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path));
  return n > 0 ? Utf8ToWide(std::string_view(path, static_cast<std::size_t>(n))) : std::wstring();
}

}  // namespace zel::test
