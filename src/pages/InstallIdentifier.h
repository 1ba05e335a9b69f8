#pragma once
// The installation identifier in loog/serial_num.dat in the program directory: at most its first
// 64 bytes, UTF-8, no line end. UI thread (the advanced settings dialog).
#include <optional>
#include <string>

namespace zel {

// The file's path.
std::wstring InstallIdentifierPath();
// The identifier, or nothing when the file cannot be opened for reading and writing (a missing
// file is created empty, so it reads as ""; a missing folder is not created).
std::optional<std::wstring> ReadInstallIdentifier();
// Stores `identifier` when it differs (case-sensitively) from the stored one. The file is
// replaced whole (a temporary file and a rename), so it is never left empty or half written.
// `changed` tells whether the texts differed; false when the file cannot be opened or written.
bool StoreInstallIdentifier(const std::wstring& identifier, bool& changed);
// A fresh identifier to show when the file cannot be opened ("8-4-4-4-12" hex digits, the third
// group in lower case); empty when no random identifier can be made.
std::wstring NewInstallIdentifier();

}  // namespace zel
