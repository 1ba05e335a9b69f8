#include "deploy/ToolArguments.h"

#include "platform/CommandLine.h"

namespace zel {

std::wstring TypedArgument(const std::wstring& text) {
  // An empty text keeps its plain form too: nothing is appended, as before.
  return text.empty() ? text : QuoteArgument(text);
}

std::wstring QuotedPathToken(const std::wstring& prefix, const std::wstring& path) {
  // A backslash before the closing quote would escape it; a quote would end the argument.
  if (path.find_first_of(L"\"\\") == std::wstring::npos) return prefix + L'"' + path + L'"';
  return QuoteArgument(prefix + path);
}

bool AppendProgramName(std::wstring& commandLine, const std::wstring& program) {
  if (program.find(L'"') != std::wstring::npos) return false;
  commandLine += L'"';
  commandLine += program;
  commandLine += L'"';
  return true;
}

}  // namespace zel
