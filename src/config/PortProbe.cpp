/*
 * Answers the address and port checks from the platform's TCP listener table and adapter list. A
 * port counts as taken when any listener on it accepts IPv4. Its owner is the first such listener
 * whose socket can be traced to an executable. Address text is matched against loopback and the
 * adapter addresses without regard to case.
 */
#include "config/PortProbe.h"

#include <algorithm>
#include <cwctype>

#include "platform/Adapters.h"
#include "platform/TcpTable.h"

namespace {

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
    return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
  });
}

}  // namespace

std::wstring GetPortOwner(unsigned short port) {
  std::vector<zel::TcpListener> listeners;
  // An unreadable table names no owner, the same answer as a free port.
  if (!zel::FindTcpListeners(port, listeners)) return {};
  for (const zel::TcpListener& listener : listeners) {
    if (!zel::TakesIpv4Port(listener)) continue;
    // A listener whose owner cannot be named is passed over, and the next IPv4-taking listener in
    // table order is tried.
    std::wstring owner = zel::FindSocketOwner(listener.inode, listener.uid);
    if (!owner.empty()) return owner;
  }
  return {};
}

bool IsPortInUse(unsigned short port) {
  std::vector<zel::TcpListener> listeners;
  // A table that cannot be read proves nothing either way; the service's own start will tell.
  if (!zel::FindTcpListeners(port, listeners)) return false;
  return std::any_of(listeners.begin(), listeners.end(), zel::TakesIpv4Port);
}

std::vector<std::wstring> GetLocalAddresses() { return zel::ListIpv4Addresses(); }

bool IsLocalAddress(const std::wstring& text) {
  // Loopback is accepted without asking the adapters, because GetLocalAddresses leaves it out.
  if (EqualsIgnoringCase(text, L"127.0.0.1")) return true;
  const std::vector<std::wstring> local = GetLocalAddresses();
  return std::any_of(local.begin(), local.end(),
                     [&](const std::wstring& address) { return EqualsIgnoringCase(text, address); });
}
