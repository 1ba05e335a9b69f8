#pragma once
// The system's table of listening TCP sockets, asked for one port at a time, and the program that
// holds such a socket. The kernel filters the table by port, so a probe costs the same on a machine
// with a handful of sockets as on one with tens of thousands.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct TcpListener {
  bool ipv6 = false;
  // Network byte order; an IPv4 address fills the first four bytes.
  std::array<std::uint8_t, 16> address{};
  unsigned short port = 0;
  // Only meaningful for IPv6: the socket refuses IPv4 peers (IPV6_V6ONLY).
  bool v6only = false;
  std::uint64_t inode = 0;
  std::uint32_t uid = 0;
};

// Appends the listening sockets of the port: IPv4 first, then IPv6, each in the kernel's order.
// Asks the kernel's socket diagnostics first and reads /proc/net/tcp{,6} when that fails.
// False when neither source of the IPv4 table could be read.
bool FindTcpListeners(unsigned short port, std::vector<TcpListener>& out);

// True when the listener keeps other programs off the IPv4 port: an IPv4 listener, or an IPv6
// listener on the any-address or on an IPv4-mapped address that still accepts IPv4 peers.
bool TakesIpv4Port(const TcpListener& listener);

// Full path of the executable of a process that holds the socket with this inode, or an empty text
// when no visible process holds it (other users' processes are hidden from an unprivileged run).
// Processes of uidHint are searched first: a socket's creator usually still holds it.
std::wstring FindSocketOwner(std::uint64_t inode, std::uint32_t uidHint);

// Parses the text of /proc/net/tcp (ipv6 false) or /proc/net/tcp6 (ipv6 true) and appends the
// listeners of the port. Lines that do not parse are skipped. The text gives no IPV6_V6ONLY flag,
// so IPv6 rows leave v6only false: a listener that may take the IPv4 port counts as taking it.
void ParseProcNetTcp(std::string_view text, bool ipv6, unsigned short port,
                     std::vector<TcpListener>& out);

// Reads /proc/net/tcp or tcp6 and appends the listeners of the port; false when it cannot be read.
bool ReadProcNetTcp(bool ipv6, unsigned short port, std::vector<TcpListener>& out);

}  // namespace zel
