#pragma once
// Small text rules of the role pages: entries lose surrounding white space, and entries are
// compared with stored values without regard to case.
#include <string>
#include <string_view>

namespace zel {

std::wstring TrimWhiteSpace(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace zel
