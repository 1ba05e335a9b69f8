// The address and port checks over any text, against a plain reading of the number: leading
// white space, one sign, decimal digits, held at the 32-bit limits.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "FuzzInput.h"
#include "config/AddressChecks.h"

namespace {

std::int64_t ReferenceNumber(std::wstring_view text) {
  std::size_t i = text.find_first_not_of(L" \t\n\v\f\r");
  if (i == std::wstring_view::npos) return 0;
  bool negative = false;
  if (text[i] == L'+' || text[i] == L'-') negative = text[i++] == L'-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) value = std::min<std::int64_t>(value * 10 + (text[i] - L'0'), std::int64_t{1} << 40);
  value = negative ? -value : value;
  return std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zel::fuzz::Input input(data, size);
  const std::wstring text = zel::fuzz::Widen(input.Rest());
  const std::int64_t number = ReferenceNumber(text);
  if (zel::ReadDecimal(text) != number) std::abort();
  if (IsValidPortNumber(text) != (!text.empty() && number >= 1 && number <= 65535)) std::abort();

  std::wstring ip, port;
  if (SplitAddress(text, ip, port) != !text.empty()) std::abort();
  const bool validIp = IsValidIpText(text);
  for (int mode : {0, 1, 3}) {
    // Never true for a host that is not one, and never true for a loopback address unless allowed.
    if (IsValidAddressText(text, mode) && (!validIp || (mode != 0 && ContainsLoopback(text)))) std::abort();
    // A port text that passes reads as a port number (the bare form is not probed here).
    if (text.find(L':') != std::wstring::npos && IsValidPortText(text, false, mode)) {
      const std::int64_t p = ReferenceNumber(port);
      if (p < 1 || p > 65535 || port.find(L'.') != std::wstring::npos) std::abort();
    }
  }
  IsValidEndpointText(text, true);
  IsValidEndpointText(text, false);
  return 0;
}
