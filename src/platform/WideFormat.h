#pragma once
// printf-style formatting of wide texts with the meaning that Windows gives to wide formats:
// the program's callers write "%s" for a wide string, as the suite's code always has.
//
//   %s %c        wide string / wide character (as %ls %lc; also %ws %wc)
//   %S %C        narrow string / narrow character (also %hs %hc); narrow means UTF-8,
//                this platform's "ANSI code page"
//   I64 I32 I    length modifiers: 64-bit, 32-bit, pointer-sized
//   %n           writes nothing: its pointer argument is skipped
//
// A null string prints "(null)". There is no length limit. An unknown or unfinished conversion is
// copied to the output as it stands. Never throws except for memory exhaustion.
#include <cstdarg>
#include <string>

namespace zel {

std::wstring FormatWide(const wchar_t* format, ...);
// The arguments are read from a copy of args; the caller's list is left as it was.
std::wstring FormatWideV(const wchar_t* format, va_list args);

}  // namespace zel
