#pragma once
// Pieces of the command lines given to the suite's tools. A tool sees its command line split by
// the Windows rules, so a text the administrator typed must reach it as one argument whatever it
// holds, while a text without blanks, tabs or quotes keeps its plain form.
#include <string>

namespace zel {

// The typed text as one argument: quoted only when it holds a blank, a tab or a double quote.
std::wstring TypedArgument(const std::wstring& text);
// `prefix` + path in double quotes, the form the tools expect (--out="FILE"); a path that
// cannot sit between plain quotes is escaped as one argument instead.
std::wstring QuotedPathToken(const std::wstring& prefix, const std::wstring& path);
// Appends the program path in double quotes. The program name takes no escapes, so a path
// holding a double quote cannot be named: false, and nothing is appended.
bool AppendProgramName(std::wstring& commandLine, const std::wstring& program);

}  // namespace zel
