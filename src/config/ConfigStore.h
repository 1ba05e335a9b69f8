#pragma once
// Reading and writing single keys of configure.DATA, section CONFIGURE, beside the program.
// Nothing is cached: each call forms the path and reads or writes the file at that moment.
#include <optional>
#include <string>
#include <string_view>

#include "config/ConfigKeys.h"

namespace zel {

// The module file name with "../configure.DATA" appended: configure.DATA beside the program.
std::wstring ConfigFilePath();

// The stored value with surrounding blanks removed, or the default when the file or the key is
// missing; cut to 258 characters like every reader's 259-character buffer.
std::wstring ReadConfigString(std::wstring_view key);  // the table's default ("" when it has none)
std::wstring ReadConfigString(std::wstring_view key, std::wstring_view def);
// As ReadConfigString, and trailing ";" (with blanks between them) are dropped as well.
std::wstring ReadConfigHost(std::wstring_view key);
std::wstring ReadConfigHost(std::wstring_view key, std::wstring_view def);
// The stored value's leading digits (a value that does not start with one gives 0), or the
// default when the key is missing or empty.
int ReadConfigInt(std::wstring_view key);  // the table's default (0 when it has none)
int ReadConfigInt(std::wstring_view key, int def);

// "cannot read: PATH: reason" when configure.DATA exists but cannot be read, so that its
// defaults are not taken for stored values; nothing when it reads or does not exist.
std::optional<std::wstring> ConfigStoreReadProblem();

// False when the file cannot be written (the old file is then left as it was), when the value
// holds a line break, which would inject a line into the file, or when the file's encoding could
// not carry the value so that every key still reads back (see WritePrivateProfileStringW).
bool WriteConfigString(std::wstring_view key, std::wstring_view value);
bool WriteConfigInt(std::wstring_view key, int value);  // written as "%d"

}  // namespace zel
