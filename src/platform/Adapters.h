#pragma once
// The machine's own IPv4 addresses, as the pages offer them and the checks compare against.
#include <string>
#include <vector>

namespace zel {

// Dotted IPv4 addresses of the network interfaces in the kernel's interface order, each interface's
// addresses in their order. Loopback interfaces and "0.0.0.0" are left out; an address present on
// two interfaces appears twice. Empty when the interface list cannot be read.
std::vector<std::wstring> ListIpv4Addresses();

}  // namespace zel
