#include "platform/Adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>

#include "platform/Strings.h"

namespace zel {
namespace {

struct IfAddrsFree {
  void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

}  // namespace

std::vector<std::wstring> ListIpv4Addresses() {
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return {};
  const std::unique_ptr<ifaddrs, IfAddrsFree> list(raw);
  std::vector<std::wstring> addresses;
  for (const ifaddrs* it = list.get(); it != nullptr; it = it->ifa_next) {
    if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) continue;
    if ((it->ifa_flags & IFF_LOOPBACK) != 0) continue;
    sockaddr_in address{};
    // Copied rather than cast, because ifa_addr points at a generic sockaddr.
    std::memcpy(&address, it->ifa_addr, sizeof(address));
    if (address.sin_addr.s_addr == htonl(INADDR_ANY)) continue;
    char text[INET_ADDRSTRLEN] = {};
    // An address that cannot be formatted is skipped, not reported.
    if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text)) == nullptr) continue;
    addresses.push_back(Utf8ToWide(text));
  }
  return addresses;
}

}  // namespace zel
