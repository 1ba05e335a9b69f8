// The text tables /proc/net/tcp and tcp6: the way to the listeners when socket diagnostics are not
// available (a kernel without them, a sandbox that forbids netlink). Slower, since the whole table
// is read, and the text does not show the IPV6_V6ONLY flag: IPv6 rows are taken as accepting IPv4
// too. A port wrongly reported taken costs the administrator another choice; one wrongly reported
// free costs a service that cannot start.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/TcpTable.h"

namespace zel {
namespace {

constexpr unsigned kListenState = 0x0A;

// Splits a line at runs of blanks; at most `count` fields are needed.
std::size_t SplitFields(std::string_view line, std::string_view* fields, std::size_t count) {
  std::size_t n = 0;
  std::size_t pos = 0;
  while (n < count) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t", pos), line.size());
    fields[n++] = line.substr(pos, end - pos);
    pos = end;
  }
  return n;
}

template <typename T>
bool ParseNumber(std::string_view text, T& value, int base) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The kernel prints each 32-bit word of the address as the machine holds it in memory
// ("%08X" of the raw word), so the bytes come back by storing the word the same way.
bool ParseEndpoint(std::string_view text, bool ipv6, TcpListener& listener) {
  const std::size_t colon = text.find(':');
  const std::size_t words = ipv6 ? 4 : 1;
  if (colon != words * 8) return false;
  for (std::size_t i = 0; i < words; ++i) {
    std::uint32_t word = 0;
    if (!ParseNumber(text.substr(i * 8, 8), word, 16)) return false;
    std::memcpy(listener.address.data() + i * 4, &word, sizeof(word));
  }
  return ParseNumber(text.substr(colon + 1), listener.port, 16);
}

// Fields: sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
bool ParseLine(std::string_view line, bool ipv6, TcpListener& listener) {
  std::string_view f[10];
  if (SplitFields(line, f, 10) != 10) return false;
  unsigned state = 0;
  listener.ipv6 = ipv6;
  return ParseEndpoint(f[1], ipv6, listener) && ParseNumber(f[3], state, 16) &&
         state == kListenState && ParseNumber(f[7], listener.uid, 10) &&
         ParseNumber(f[9], listener.inode, 10);
}


}  // namespace

void ParseProcNetTcp(std::string_view text, bool ipv6, unsigned short port,
                     std::vector<TcpListener>& out) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    TcpListener listener;
    if (ParseLine(text.substr(0, end), ipv6, listener) && listener.port == port) {
      out.push_back(listener);
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

bool ReadProcNetTcp(bool ipv6, unsigned short port, std::vector<TcpListener>& out) {
  std::string text;
  if (!ReadWholeFile(ipv6 ? "/proc/net/tcp6" : "/proc/net/tcp", text)) return false;
  ParseProcNetTcp(text, ipv6, port, out);
  return true;
}

}  // namespace zel
