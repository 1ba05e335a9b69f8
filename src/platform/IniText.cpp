#include "platform/IniText.h"

namespace zel {
namespace {

enum class LineKind { kBlank, kComment, kSection, kEntry, kOther };

struct IniLine {
  size_t begin = 0;       // first character of the line
  size_t end = 0;         // end of its content, where the line break starts
  size_t next = 0;        // first character of the next line
  LineKind kind = LineKind::kBlank;
  std::wstring_view name;   // section or key name, trimmed
  std::wstring_view value;  // entry value, trimmed, quotes kept
  size_t valueBegin = 0;    // where a new value goes: after "=" and the blanks that follow it
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f'; }

wchar_t FoldCase(wchar_t c) {
  if (c < 0x80) return c >= L'A' && c <= L'Z' ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;             // Latin-1
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;          // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                        // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 80;                        // Cyrillic with marks
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;                      // full-width Latin
  return c;
}

void Classify(std::wstring_view text, IniLine& line) {
  const std::wstring_view content = text.substr(line.begin, line.end - line.begin);
  const std::wstring_view trimmed = TrimIniBlanks(content);
  if (trimmed.empty()) {
    line.kind = LineKind::kBlank;
    return;
  }
  if (trimmed.front() == L';') {
    line.kind = LineKind::kComment;
    return;
  }
  if (trimmed.front() == L'[') {
    // The name ends at the first "]"; a line without one still opens the section it names.
    const std::wstring_view rest = content.substr(content.find(L'[') + 1);
    line.kind = LineKind::kSection;
    line.name = TrimIniName(rest.substr(0, rest.find(L']')));
    return;
  }
  const size_t eq = content.find(L'=');
  if (eq == std::wstring_view::npos) {
    line.kind = LineKind::kOther;
    return;
  }
  line.kind = LineKind::kEntry;
  line.name = TrimIniName(content.substr(0, eq));
  size_t valueBegin = eq + 1;
  while (valueBegin < content.size() && IsBlank(content[valueBegin])) ++valueBegin;
  line.valueBegin = line.begin + valueBegin;
  line.value = TrimIniBlanks(content.substr(valueBegin));
}

IniLine ReadLine(std::wstring_view text, size_t pos) {
  IniLine line;
  line.begin = pos;
  size_t end = text.find_first_of(L"\r\n", pos);
  if (end == std::wstring_view::npos) {
    line.end = line.next = text.size();
  } else {
    line.end = end;
    const bool crlf = text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n';
    line.next = end + (crlf ? 2 : 1);
  }
  Classify(text, line);
  return line;
}

// Calls f(line, inSection) for each line until f returns false. inSection is true for the header
// and the lines of the first section named `section`; a later section of that name is ignored, as
// the system does.
template <class F>
void ForEachLine(std::wstring_view text, std::wstring_view section, F&& f) {
  const std::wstring_view wanted = TrimIniName(section);
  bool inSection = false;
  bool seen = false;
  for (size_t pos = 0; pos < text.size();) {
    const IniLine line = ReadLine(text, pos);
    if (line.kind == LineKind::kSection) {
      inSection = !seen && IniNamesEqual(line.name, wanted);
      seen = seen || inSection;
    }
    if (!f(line, inSection)) return;
    pos = line.next;
  }
}

struct Location {
  std::optional<IniLine> entry;  // the first matching entry
  bool sectionFound = false;
  size_t insertAt = 0;           // after the last content line of the first matching section
};

Location Locate(std::wstring_view text, std::wstring_view section, std::wstring_view key) {
  const std::wstring_view wantedKey = TrimIniName(key);
  Location loc;
  ForEachLine(text, section, [&](const IniLine& line, bool inSection) {
    if (!inSection) return !loc.sectionFound;  // past the first section: nothing more to find
    if (line.kind == LineKind::kSection) {
      loc.sectionFound = true;
      loc.insertAt = line.next;
      return true;
    }
    if (line.kind == LineKind::kEntry && IniNamesEqual(line.name, wantedKey)) {
      loc.entry = line;
      return false;
    }
    if (line.kind == LineKind::kEntry || line.kind == LineKind::kOther) loc.insertAt = line.next;
    return true;
  });
  return loc;
}

std::wstring_view LineBreakOf(std::wstring_view text) {
  const size_t at = text.find_first_of(L"\r\n");
  if (at == std::wstring_view::npos) return L"\r\n";
  if (text[at] == L'\n') return L"\n";
  return at + 1 < text.size() && text[at + 1] == L'\n' ? L"\r\n" : L"\r";
}

bool EndsWithLineBreak(std::wstring_view text, size_t at) {
  return at > 0 && (text[at - 1] == L'\n' || text[at - 1] == L'\r');
}

std::wstring_view Unquote(std::wstring_view value) {
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool HasLineBreak(std::wstring_view text) {
  return text.find_first_of(L"\r\n") != std::wstring_view::npos;
}

void AddUnique(std::vector<std::wstring>& names, std::wstring_view name) {
  for (const auto& known : names) {
    if (IniNamesEqual(known, name)) return;
  }
  names.emplace_back(name);
}

}  // namespace

std::wstring_view TrimIniName(std::wstring_view name) {
  size_t b = 0;
  size_t e = name.size();
  while (b < e && name[b] == L' ') ++b;
  while (e > b && name[e - 1] == L' ') --e;
  return name.substr(b, e - b);
}

std::wstring_view TrimIniBlanks(std::wstring_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

bool IniNamesEqual(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::optional<std::wstring> FindIniValue(std::wstring_view text, std::wstring_view section,
                                         std::wstring_view key) {
  const Location loc = Locate(text, section, key);
  if (!loc.entry) return std::nullopt;
  return std::wstring(Unquote(loc.entry->value));
}

std::vector<std::wstring> IniSectionNames(std::wstring_view text) {
  std::vector<std::wstring> names;
  ForEachLine(text, L"", [&](const IniLine& line, bool) {
    if (line.kind == LineKind::kSection) AddUnique(names, line.name);
    return true;
  });
  return names;
}

std::vector<std::wstring> IniKeyNames(std::wstring_view text, std::wstring_view section) {
  std::vector<std::wstring> names;
  ForEachLine(text, section, [&](const IniLine& line, bool inSection) {
    if (inSection && line.kind == LineKind::kEntry) AddUnique(names, line.name);
    return true;
  });
  return names;
}

bool IsStorableIniSection(std::wstring_view section) {
  return !HasLineBreak(section) && section.find(L']') == std::wstring_view::npos;
}

bool IsStorableIniKey(std::wstring_view key) {
  // The line's first character that is not blank decides what kind of line it is.
  const std::wstring_view start = TrimIniBlanks(key);
  return !start.empty() && !HasLineBreak(key) && key.find(L'=') == std::wstring_view::npos &&
         start.front() != L'[' && start.front() != L';';
}

bool IsStorableIniValue(std::wstring_view value) { return !HasLineBreak(value); }

bool SetIniValue(std::wstring& text, std::wstring_view section, std::wstring_view key,
                 std::wstring_view value) {
  const Location loc = Locate(text, section, key);
  if (loc.entry) {
    const size_t count = loc.entry->end - loc.entry->valueBegin;
    if (std::wstring_view(text).substr(loc.entry->valueBegin, count) == value) return false;
    text.replace(loc.entry->valueBegin, count, value);
    return true;
  }
  const std::wstring_view lineBreak = LineBreakOf(text);
  std::wstring lines;
  size_t at = loc.sectionFound ? loc.insertAt : text.size();
  if (at > 0 && !EndsWithLineBreak(text, at)) lines += lineBreak;  // a last line without a break
  if (!loc.sectionFound) {
    lines += L'[';
    lines += TrimIniName(section);
    lines += L']';
    lines += lineBreak;
  }
  lines += TrimIniName(key);
  lines += L'=';
  lines += value;
  lines += lineBreak;
  text.insert(at, lines);
  return true;
}

bool DeleteIniKey(std::wstring& text, std::wstring_view section, std::wstring_view key) {
  const Location loc = Locate(text, section, key);
  if (!loc.entry) return false;
  text.erase(loc.entry->begin, loc.entry->next - loc.entry->begin);
  return true;
}

bool DeleteIniSection(std::wstring& text, std::wstring_view section) {
  // Only the first section of the name goes: it is the one that reads.
  std::wstring kept;
  bool changed = false;
  ForEachLine(text, section, [&](const IniLine& line, bool inSection) {
    if (inSection) {
      changed = true;
    } else {
      kept.append(text, line.begin, line.next - line.begin);
    }
    return true;
  });
  if (changed) text.swap(kept);
  return changed;
}

}  // namespace zel
