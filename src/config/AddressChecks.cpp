/*
 * Parses and checks address and port texts using string views over the input, so nothing is copied
 * until SplitAddress writes its outputs. HostPart, Trim and SplitPieces cut a host into dotted
 * pieces. ReadDecimal turns each piece or port into a clamped 32-bit number. IsValidIpText is the
 * base that the endpoint and address checks build on. IsValidPortText is the only check that may
 * probe whether a local port is in use.
 */
#include "config/AddressChecks.h"

#include <vector>

#include "config/PortProbe.h"

namespace {

constexpr std::wstring_view kWhiteSpace = L" \t\n\v\f\r";
constexpr std::wstring_view kLoopback = L"127.0.0.1";

std::wstring_view HostPart(std::wstring_view text) {
  const size_t colon = text.find(L':');
  return colon == std::wstring_view::npos ? text : text.substr(0, colon);
}

std::wstring_view Trim(std::wstring_view text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::wstring_view::npos) return {};
  const size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

// The text before each dot is a piece; what follows the last dot is one only when not empty.
std::vector<std::wstring_view> SplitPieces(std::wstring_view host) {
  // "1.2.3." yields 1, 2 and 3 and drops the empty tail, giving three pieces. "1..2.3" gives four
  // pieces, the second one empty.
  std::vector<std::wstring_view> pieces;
  size_t start = 0;
  for (size_t dot = host.find(L'.'); dot != std::wstring_view::npos; dot = host.find(L'.', start)) {
    pieces.push_back(host.substr(start, dot - start));
    start = dot + 1;
  }
  if (start < host.size()) pieces.push_back(host.substr(start));
  return pieces;
}

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

bool IsPortInRange(std::wstring_view text) { return InRange(zel::ReadDecimal(text), 1, 65535); }

}  // namespace

namespace zel {

// Skips leading white space, reads at most one sign, then reads digits up to the first non-digit.
// For example, " -42x" gives -42.
std::int32_t ReadDecimal(std::wstring_view text) {
  size_t i = 0;
  while (i < text.size() && kWhiteSpace.find(text[i]) != std::wstring_view::npos) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  // Accumulate the magnitude with a ceiling just past the 32-bit range, so it cannot overflow.
  constexpr std::int64_t kCeiling = std::int64_t{INT32_MAX} + 2;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - L'0');
    if (magnitude > kCeiling) magnitude = kCeiling;
  }
  // A magnitude of exactly INT32_MAX+1 becomes INT32_MIN through negation. Anything larger also
  // stays at INT32_MIN.
  if (negative) return magnitude > std::int64_t{INT32_MAX} + 1 ? INT32_MIN : static_cast<std::int32_t>(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(magnitude);
}

}  // namespace zel

bool SplitAddress(const std::wstring& text, std::wstring& ip, std::wstring& port) {
  if (text.empty()) {
    ip.clear();
    port.clear();
    return false;
  }
  const size_t colon = text.find(L':');
  if (colon == std::wstring::npos) {
    ip = text;
    port = L"80";
    return true;
  }
  ip = text.substr(0, colon);
  port = text.substr(colon + 1);
  return true;
}

bool IsValidIpText(const std::wstring& text) {
  if (text.empty()) return false;
  const std::vector<std::wstring_view> pieces = SplitPieces(Trim(HostPart(text)));
  if (pieces.size() != 4) return false;
  return InRange(zel::ReadDecimal(pieces[0]), 1, 254) && InRange(zel::ReadDecimal(pieces[1]), 0, 254) &&
         InRange(zel::ReadDecimal(pieces[2]), 0, 254) && InRange(zel::ReadDecimal(pieces[3]), 1, 254);
}

bool IsValidEndpointText(const std::wstring& text, bool allowMissingPort) {
  if (!IsValidIpText(text)) return false;
  const size_t colon = text.find(L':');
  if (colon == std::wstring::npos && !allowMissingPort) return false;
  return colon != 0;
}

bool IsValidAddressText(const std::wstring& text, int mode) {
  if (text.empty() || !IsValidIpText(text)) return false;
  // In mode 3 a bare host passes. Mode 0 skips the loopback search.
  if (text.find(L':') == std::wstring::npos && mode != 3) return false;
  return mode == 0 || !ContainsLoopback(text);
}

bool IsValidPortText(const std::wstring& text, bool checkInUse, int mode) {
  // An empty text passes only in mode 3. Mode is not consulted anywhere else in this check.
  if (text.empty()) return mode == 3;
  std::wstring_view port = text;
  const size_t colon = port.find(L':');
  const bool hostGiven = colon != std::wstring_view::npos;
  if (hostGiven) port.remove_prefix(colon + 1);
  if (port.find(L'.') != std::wstring_view::npos) return false;
  const std::int32_t number = zel::ReadDecimal(port);
  if (!InRange(number, 1, 65535)) return false;
  // A port given with a host belongs to another machine's service: only our own are probed.
  return hostGiven || !checkInUse || !IsPortInUse(static_cast<unsigned short>(number));
}

bool IsValidPortNumber(const std::wstring& text) { return !text.empty() && IsPortInRange(text); }

bool ContainsLoopback(const std::wstring& text) { return text.find(kLoopback) != std::wstring::npos; }
