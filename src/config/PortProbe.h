#pragma once
// The port probe and the machine's own addresses, as the address and port checks use them.
#include <string>
#include <vector>

// Path of the executable that listens on the IPv4 TCP port (an IPv4 listener first, then an IPv6
// one that also takes IPv4), or an empty text when none listens or none can be named.
std::wstring GetPortOwner(unsigned short port);

// True when a listener takes the IPv4 TCP port, whether or not its owner can be named: an
// unprivileged run cannot see other users' processes, yet their ports are just as taken.
bool IsPortInUse(unsigned short port);

// The machine's IPv4 addresses in adapter order, without loopback and "0.0.0.0"; duplicates stay.
std::vector<std::wstring> GetLocalAddresses();

// True when the text is "127.0.0.1" or one of GetLocalAddresses(), ignoring case.
bool IsLocalAddress(const std::wstring& text);
