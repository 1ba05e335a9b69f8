#pragma once
// The INI text model behind the profile functions: finding a value and editing one line of the
// text while every other character stays as it was.
//
// A line is a section header (first non-blank "["; the name runs to the first "]", or to the end
// of a line without one), an entry ("key=value", split at the first "="), a comment (first
// non-blank ";"), or anything else, which holds no value. Lines before the first header belong to
// no section. Names lose surrounding spaces only (a tab is part of a name), values all surrounding
// blanks; names compare without regard to case. Of two sections of one name only the first counts,
// for reads and writes alike; of two equal keys in it the first. A value wrapped in a matching
// pair of double or single quotes loses them. These are the system's rules, which the suite's
// other readers of the same files follow.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// Spaces, tabs, vertical tabs and form feeds around a value.
std::wstring_view TrimIniBlanks(std::wstring_view text);
// Spaces only, around a section or key name.
std::wstring_view TrimIniName(std::wstring_view name);
// Case-insensitive for ASCII, Latin-1, Greek, Cyrillic and full-width Latin letters, independent
// of the process locale.
bool IniNamesEqual(std::wstring_view a, std::wstring_view b);

std::optional<std::wstring> FindIniValue(std::wstring_view text, std::wstring_view section,
                                         std::wstring_view key);
// First spelling of each name, in file order.
std::vector<std::wstring> IniSectionNames(std::wstring_view text);
std::vector<std::wstring> IniKeyNames(std::wstring_view text, std::wstring_view section);

// What can be written without changing the meaning of other lines: no line breaks anywhere, a
// section name without "]" (it would end the header early), a key that is not blank, holds no
// "=" and does not start like a header or a comment.
bool IsStorableIniSection(std::wstring_view section);
bool IsStorableIniKey(std::wstring_view key);
bool IsStorableIniValue(std::wstring_view value);

// The edits return true when the text changed. New lines take the text's first line ending
// ("\r\n" when it has none); a new key goes after the last line of its section that is neither
// blank nor a comment, a new section at the end of the text. Replacing a value keeps the line's
// key spelling, the blanks around "=" and its line ending.
bool SetIniValue(std::wstring& text, std::wstring_view section, std::wstring_view key,
                 std::wstring_view value);
bool DeleteIniKey(std::wstring& text, std::wstring_view section, std::wstring_view key);
// Removes the first section of that name (the one that reads) with all its lines.
bool DeleteIniSection(std::wstring& text, std::wstring_view section);

}  // namespace zel
