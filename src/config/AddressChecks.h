#pragma once
// Checks on the address and port texts that the administrator types: "host:port" entries,
// bare ports, the loopback address. Each returns true for a usable text; none shows a message
// (the callers attach the texts of app/StringTable.h).
//
// An address text is a host, or a host and a port joined by ":", or nothing. The host part is
// everything before the first ":", the port part everything after it, further colons included.
// Numbers are read like wcstol: leading white space, an optional sign, the digits up to the first
// other character ("80abc" reads 80, "x" reads 0).
//
// Modes of IsValidAddressText / IsValidPortText: 0 accepts a loopback address; 3 lets the port be
// left out and accepts an empty port text; any other value refuses a loopback address and
// requires the port.
#include <cstdint>
#include <string>
#include <string_view>

// Empty text: both outputs empty, false. No ":": the whole text and port "80". Otherwise the
// texts before and after the first ":".
bool SplitAddress(const std::wstring& text, std::wstring& ip, std::wstring& port);
// The host part, trimmed, is a dotted IPv4 host: four pieces, the first 1-254, the second and
// third 0-254, the fourth 1-254. A final dot is ignored and an empty piece reads 0.
bool IsValidIpText(const std::wstring& text);
// A valid host followed by a ":" (or none, when allowMissingPort). The port is not examined.
bool IsValidEndpointText(const std::wstring& text, bool allowMissingPort);
// Not empty, a valid host, a ":" unless mode is 3, and no loopback address unless mode is 0.
bool IsValidAddressText(const std::wstring& text, int mode);
// The port of a bare port or of host:port is 1-65535 and holds no "."; a bare port with
// checkInUse must also be free. An empty text passes only with mode 3.
bool IsValidPortText(const std::wstring& text, bool checkInUse, int mode);
// A bare port 1-65535; never probes.
bool IsValidPortNumber(const std::wstring& text);
// "127.0.0.1" occurs anywhere in the text.
bool ContainsLoopback(const std::wstring& text);

namespace zel {

// The wcstol reading of the suite's Windows tools, whose long has 32 bits: values beyond it
// stay at INT32_MAX / INT32_MIN instead of wrapping.
std::int32_t ReadDecimal(std::wstring_view text);

}  // namespace zel
