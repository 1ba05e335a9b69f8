/*
 * Probes a service on this machine. ProbeService parses the address and restricts it to loopback,
 * then sets one deadline from the timeout and connects with a non-blocking socket. For every
 * service but LogCache, where a successful connect is enough, it then sends the service's greeting
 * and checks the start of the reply against the accepted prefixes. Every wait (connect, send,
 * receive) polls against that same deadline, so timeoutSeconds bounds the whole probe, not each
 * step. Failures return false with the reason in why.
 */
#include "sim/suite/Probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

#include "sim/suite/UniqueFd.h"

namespace zel::sim {
namespace {

using Clock = std::chrono::steady_clock;

// Holds the request bytes and up to two accepted reply prefixes; an empty prefix slot is unused.
struct Greeting {
  std::string_view request;
  std::string_view expectedPrefixes[2];  // the reply must begin with one of them
};

// PostgreSQL SSLRequest: length 8, then the code 80877103 (0x04D2162F), both big-endian.
constexpr char kSslRequest[] = {0, 0, 0, 8, 0x04, static_cast<char>(0xD2), 0x16, 0x2F};

Greeting GreetingOf(Service service) {
  switch (service) {
    case Service::Redis: return {"PING\r\n", {"+PONG", {}}};
    // A PostgreSQL server answers the SSL request with the single byte S or N, so either one shows
    // the service is there.
    case Service::Postgres: return {std::string_view(kSslRequest, sizeof kSslRequest), {"S", "N"}};
    case Service::Beanstalk: return {"stats\r\n", {"OK ", {}}};
    case Service::Web: return {"GET / HTTP/1.0\r\n\r\n", {"HTTP/1.", {}}};
    // LogCache has no greeting; ProbeService returns right after connecting and never uses the
    // empty Greeting.
    case Service::LogCache: break;
  }
  return {};
}

bool ParseAddress(std::string_view address, sockaddr_in& out, std::string& why) {
  const auto colon = address.rfind(':');
  std::string host(address.substr(0, colon));
  unsigned port = 80;
  if (colon != std::string_view::npos) {
    const auto text = address.substr(colon + 1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // The port must fill the text after the colon, so "host:", "host:63x" and ports 0 or above
    // 65535 are refused.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port == 0 || port > 65535) {
      why = "bad port in \"" + std::string(address) + "\"";
      return false;
    }
  }
  if (host == "localhost") host = "127.0.0.1";
  out = {};
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, host.c_str(), &out.sin_addr) != 1) {
    why = "bad IPv4 host in \"" + std::string(address) + "\"";
    return false;
  }
  // The address is compared in host byte order: its first octet must be 127.
  if ((ntohl(out.sin_addr.s_addr) >> 24) != 127) {
    why = "refusing to probe \"" + host + "\": only loopback addresses are probed";
    return false;
  }
  return true;
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped at 0 so a passed deadline makes poll return at once; a negative timeout would make
  // poll wait without limit.
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the socket to be ready for events; false on time-out or error.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  while (true) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    // An interrupted poll is retried with the time left recomputed; a time-out or any other error
    // ends the wait.
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool Connect(const sockaddr_in& target, Clock::time_point deadline, UniqueFd& socketFd, std::string& why) {
  // Non-blocking, so connect returns EINPROGRESS and the wait stays within the deadline.
  socketFd = UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socketFd.Valid()) {
    why = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  const auto* address = reinterpret_cast<const sockaddr*>(&target);
  // A loopback connect can finish at once.
  if (connect(socketFd.Get(), address, sizeof target) == 0) return true;
  if (errno != EINPROGRESS) {
    why = std::string("connect: ") + std::strerror(errno);
    return false;
  }
  if (!WaitFor(socketFd.Get(), POLLOUT, deadline)) {
    why = "connect: timed out";
    return false;
  }
  int error = 0;
  socklen_t length = sizeof error;
  // Once the socket is writable, SO_ERROR tells whether the connect worked; a closed port reports
  // ECONNREFUSED here.
  if (getsockopt(socketFd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    why = std::string("connect: ") + std::strerror(error != 0 ? error : errno);
    return false;
  }
  return true;
}

bool SendAll(int fd, std::string_view data, Clock::time_point deadline, std::string& why) {
  while (!data.empty()) {
    // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE; partial sends trim what went
    // and loop.
    const ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      data.remove_prefix(static_cast<size_t>(sent));
    } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
      why = std::string("send: ") + std::strerror(errno);
      return false;
    } else if (!WaitFor(fd, POLLOUT, deadline)) {
      why = "send: timed out";
      return false;
    }
  }
  return true;
}

// Reads until `wanted` bytes came, the peer closed, or the deadline passed.
std::string ReceiveUpTo(int fd, size_t wanted, Clock::time_point deadline) {
  std::string reply;
  char buffer[64];
  // Reads in chunks of up to 64 bytes, so the reply may exceed wanted; e.g. for Redis wanted is 5,
  // the length of "+PONG".
  while (reply.size() < wanted) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      reply.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      break;
    } else if (!WaitFor(fd, POLLIN, deadline)) {
      break;
    }
  }
  return reply;
}

}  // namespace

std::optional<Service> ServiceOfCommand(std::string_view command) {
  if (command == "assert-redis") return Service::Redis;
  if (command == "assert-postgres") return Service::Postgres;
  if (command == "assert-bstlk") return Service::Beanstalk;
  if (command == "assert-web") return Service::Web;
  if (command == "assert-log_cache") return Service::LogCache;
  return std::nullopt;
}

bool ProbeService(Service service, std::string_view address, double timeoutSeconds, std::string& why) {
  sockaddr_in target{};
  if (!ParseAddress(address, target, why)) return false;
  // Fractional seconds are converted to the clock's ticks; the deadline is set after the address
  // is parsed.
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeoutSeconds));
  UniqueFd socketFd;
  if (!Connect(target, deadline, socketFd, why)) return false;
  if (service == Service::LogCache) return true;

  const Greeting greeting = GreetingOf(service);
  if (!SendAll(socketFd.Get(), greeting.request, deadline, why)) return false;
  size_t wanted = 0;
  // wanted is the longest accepted prefix: 1 for PostgreSQL, 7 for the web greeting.
  for (const auto prefix : greeting.expectedPrefixes) wanted = std::max(wanted, prefix.size());
  const std::string reply = ReceiveUpTo(socketFd.Get(), wanted, deadline);
  for (const auto prefix : greeting.expectedPrefixes) {
    // Empty slots are skipped, since every reply starts with an empty prefix.
    if (!prefix.empty() && reply.starts_with(prefix)) return true;
  }
  // The reason tells silence apart from a wrong answer.
  why = reply.empty() ? "no answer to the greeting" : "unexpected answer to the greeting";
  return false;
}

}  // namespace zel::sim
