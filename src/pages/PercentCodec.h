#pragma once
// The percent-encoding that `ssh_key_path` is stored in: the path's UTF-8 bytes, letters, digits
// and "-", ".", "~" as they are, a blank as "+", every other byte as "%" and two upper-case hex
// digits. Texts are at most 259 characters both ways; encoding stops before a byte whose code
// would not fit. Pure functions, any thread.
#include <string>

namespace zel {

std::wstring PercentEncodePath(const std::wstring& path);
// "%" and two hex digits (either case) give that byte, "+" a blank, anything else itself; the
// bytes are read as UTF-8.
std::wstring PercentDecodePath(const std::wstring& text);
// Whether a stored text is already encoded: it holds an encoded ":\" (a Windows-form path) or
// starts with an encoded "/" (an absolute path here). Anything else is a plain path of an older
// configuration, which is encoded once.
bool IsPercentEncodedPath(const std::wstring& text);

}  // namespace zel
