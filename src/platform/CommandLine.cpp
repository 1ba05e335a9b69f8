#include "platform/CommandLine.h"

namespace zel {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program name: quotes toggle quoting and are dropped, nothing is escaped. Returns the
// position just after the name (at its ending blank, or at the end).
size_t ReadProgramName(std::wstring_view line, std::wstring& name) {
  bool quoted = false;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (c == L'"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      break;
    } else {
      name += c;
    }
  }
  return i;
}

// One later argument starting at `i` (not a blank); returns the position after it.
size_t ReadArgument(std::wstring_view line, size_t i, std::wstring& arg) {
  bool quoted = false;
  while (i < line.size()) {
    size_t backslashes = 0;
    while (i < line.size() && line[i] == L'\\') {
      ++backslashes;
      ++i;
    }
    if (i < line.size() && line[i] == L'"') {
      arg.append(backslashes / 2, L'\\');
      if (backslashes % 2 == 1) {
        arg += L'"';
      } else if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
        arg += L'"';  // a doubled quote inside quotes
        ++i;
      } else {
        quoted = !quoted;
      }
      ++i;
      continue;
    }
    arg.append(backslashes, L'\\');
    if (i >= line.size() || (!quoted && IsBlank(line[i]))) break;
    arg += line[i++];
  }
  return i;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine) {
  std::vector<std::wstring> args(1);
  size_t i = ReadProgramName(commandLine, args[0]);
  for (;;) {
    while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
    if (i >= commandLine.size()) break;
    args.emplace_back();
    i = ReadArgument(commandLine, i, args.back());
  }
  return args;
}

std::wstring QuoteArgument(std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) {
    return std::wstring(argument);
  }
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');  // they precede the closing quote
  out += L'"';
  return out;
}

}  // namespace zel
