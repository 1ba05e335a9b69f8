#pragma once
// The Windows profile functions over INI files, with their documented behaviour:
// - a missing file, section or key reads as the default (a null default is ""; trailing blanks of
//   the default are dropped);
// - the result is cut to fit the buffer: at most size - 1 characters and a terminating NUL, and
//   the return value is the number of characters copied;
// - a null section lists the section names, a null key the key names of a section, each
//   NUL-terminated with one more NUL at the end (cut to fit, return value size - 2 when cut);
// - GetPrivateProfileIntW parses like the system's string-to-integer routine: leading blanks, one
//   sign, an optional "0x", "0o" or "0b" prefix, then digits up to the first other character,
//   wrapping modulo 2^32; no digits give 0, an empty or missing value the default;
// - WritePrivateProfileStringW creates the file (UTF-8 without a mark, "\r\n" line endings), the
//   section or the key as needed; a null value deletes the key, a null key the whole section.
//
// Beyond the Windows functions: a write never changes any other byte of the file (encoding, line
// endings, comments, order), is atomic and serialised against other writers of this and other
// processes (see AtomicFile.h), and refuses (FALSE, file unchanged) a section, key or value that
// holds a line break or a key that is empty, holds "=" or starts with "[" or ";", which would
// otherwise add or damage other lines. It also refuses a write whose result would not read back
// in the encoding the file was read in with every other character as it was (a UTF-16LE file
// without a mark that would no longer be recognised, characters that would join into one).
#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace zel {

// The value of one key, or nothing when the file, section or key is missing. Not cut.
std::optional<std::wstring> ReadProfileValue(std::wstring_view section, std::wstring_view key,
                                             std::wstring_view file);
// Why an existing file cannot be read (the reads then give the defaults as for a missing file),
// or nothing when it reads or is missing. Any thread.
std::optional<std::wstring> ProfileReadProblem(std::wstring_view file);
// The integer reading of GetPrivateProfileIntW for a value that is present.
UINT ParseProfileInt(std::wstring_view value);

}  // namespace zel

DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                               wchar_t* out, DWORD size, const wchar_t* file);
UINT GetPrivateProfileIntW(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file);
BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* file);
