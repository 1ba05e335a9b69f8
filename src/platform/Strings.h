#pragma once
// Conversions at the edges: texts are wide inside the program, UTF-8 in files,
// on the terminal and in the system's own names (this platform's "ANSI code page").
#include <string>
#include <string_view>

namespace zel {

// Invalid sequences become U+FFFD; never fails.
std::wstring Utf8ToWide(std::string_view text);
// Lone surrogates and values beyond U+10FFFF become U+FFFD; never fails.
std::string WideToUtf8(std::wstring_view text);

}  // namespace zel
