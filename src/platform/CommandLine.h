#pragma once
// Command lines in the Windows form: one text that the started program splits into its
// arguments. The suite's tools are started from such texts, so the splitting follows the
// rules of the Microsoft C runtime exactly; nothing here touches the system.
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// Splits a command line as the Microsoft C runtime does for main():
// - the first element (the program name) runs up to the first blank or tab outside double
//   quotes; quotes toggle quoting and are dropped; backslashes are plain characters there;
// - later arguments are separated by blanks and tabs outside quotes; 2n backslashes before a
//   quote give n backslashes and toggle quoting, 2n+1 give n backslashes and a literal quote,
//   backslashes not before a quote are literal, and two quotes inside quotes give one literal
//   quote.
// The result always holds the program name, possibly empty (an empty line gives {""}).
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

// Quotes one argument so that SplitCommandLine hands it back unchanged when it follows the
// program name: only when it is empty or holds a blank, a tab or a double quote; backslashes
// before a quote (and before the closing quote) are doubled and a quote becomes \" (never "").
// An argument that needs none of that is returned unchanged.
std::wstring QuoteArgument(std::wstring_view argument);

}  // namespace zel
