/*
 * Trims entries of ASCII white space and the ideographic space, and compares texts per character
 * after towlower.
 */
#include "pages/PageText.h"

#include <cwctype>

namespace zel {

std::wstring TrimWhiteSpace(std::wstring_view text) {
  constexpr std::wstring_view kWhite = L" \t\r\n\v\f\u3000";
  const std::size_t first = text.find_first_not_of(kWhite);
  // An empty or all-blank text gives an empty string.
  if (first == std::wstring_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhite);
  return std::wstring(text.substr(first, last - first + 1));
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  // Folding is per character, so texts of different lengths never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  }
  return true;
}

}  // namespace zel
