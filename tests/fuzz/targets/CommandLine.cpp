// Command-line splitting and quoting: any line splits without fault, and a quoted argument
// after a program name splits back into exactly that argument.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "FuzzInput.h"
#include "platform/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zel::fuzz::Input input(data, size);
  const std::wstring line = zel::fuzz::Widen(input.Rest());
  if (zel::SplitCommandLine(line).empty()) std::abort();  // the program name is always there

  // The same bytes as one argument, then as several.
  const std::wstring quoted = zel::QuoteArgument(line);
  const std::vector<std::wstring> one = zel::SplitCommandLine(L"prog.exe " + quoted);
  if (one.size() != 2 || one[1] != line) std::abort();
  std::wstring joined = L"\"C:\\Program Files\\tool.exe\"";
  std::vector<std::wstring> parts;
  for (std::size_t start = 0;;) {
    const std::size_t step = start < line.size() ? 1 + static_cast<std::size_t>(line[start]) % 7 : 1;
    const std::size_t end = std::min(line.size(), start + step);
    parts.push_back(line.substr(start, end - start));
    joined += L" " + zel::QuoteArgument(parts.back());
    if (end >= line.size()) break;
    start = end;
  }
  const std::vector<std::wstring> split = zel::SplitCommandLine(joined);
  if (split.size() != parts.size() + 1 || split[0] != L"C:\\Program Files\\tool.exe") std::abort();
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (split[i + 1] != parts[i]) std::abort();
  return 0;
}
