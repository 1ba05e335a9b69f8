/*
 * Implements the Windows private-profile calls over INI files on top of the IniText, TextCodec and
 * AtomicFile helpers. Reads load the whole file, decode it to wide text and search it, then cut
 * the answer to the caller's buffer with CopyOut or CopyOutList. Writes first check the section,
 * key and value. An edit callback then runs inside EditFileAtomically: it decodes the current
 * bytes, applies one set or delete, re-encodes with the decoded text's encoding, and refuses when
 * those bytes would not decode back. ParseProfileInt is the number reading behind
 * GetPrivateProfileIntW.
 */
#include "platform/Profile.h"

#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/IniText.h"
#include "platform/Strings.h"
#include "platform/TextCodec.h"

namespace zel {
namespace {

bool LoadText(std::wstring_view file, DecodedText& decoded) {
  std::string bytes;
  if (file.empty() || !ReadWholeFile(WideToUtf8(file), bytes)) return false;
  decoded = DecodeText(bytes);
  return true;
}

DWORD CopyOut(std::wstring_view value, wchar_t* out, DWORD size) {
  // Requires size >= 1, which the caller checks. For example, size 4 and "abcdef" give "abc", a
  // NUL and a return of 3.
  const std::size_t count = value.size() < size ? value.size() : size - 1;
  value.copy(out, count);
  out[count] = L'\0';
  return static_cast<DWORD>(count);
}

// Names one after the other, each ending in NUL, and a final NUL.
DWORD CopyOutList(const std::vector<std::wstring>& names, wchar_t* out, DWORD size) {
  // Fewer than two characters cannot hold the list's closing double NUL, so such a buffer receives
  // an empty string.
  if (size < 2) {
    out[0] = L'\0';
    return 0;
  }
  std::wstring joined;
  for (const auto& name : names) {
    joined += name;
    joined += L'\0';
  }
  if (joined.size() + 1 <= size) {
    joined.copy(out, joined.size());
    out[joined.size()] = L'\0';
    if (joined.empty() && size > 1) out[1] = L'\0';
    return static_cast<DWORD>(joined.size());
  }
  // When the list is cut, the last name may be partial. For example, {"ab","cd"} joins to
  // "ab\0cd\0" (6 characters); size 6 copies "ab\0c" and two NULs and returns 4.
  joined.copy(out, size - 2);
  out[size - 2] = L'\0';
  out[size - 1] = L'\0';
  return size - 2;
}

std::wstring_view DefaultText(const wchar_t* def) {
  if (!def) return {};
  // Only trailing spaces are dropped; tabs and other blanks stay.
  std::wstring_view text(def);
  while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
  return text;
}

bool ValidWrite(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  return IsStorableIniSection(section) && (!key || IsStorableIniKey(key)) &&
         (!value || IsStorableIniValue(value));
}

// Applies one write to the decoded file; false when nothing changed.
bool ApplyWrite(std::wstring& text, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  if (!key) return DeleteIniSection(text, section);
  if (!value) return DeleteIniKey(text, section, key);
  return SetIniValue(text, section, key, value);
}

}  // namespace

std::optional<std::wstring> ReadProfileValue(std::wstring_view section, std::wstring_view key,
                                             std::wstring_view file) {
  DecodedText decoded;
  if (!LoadText(file, decoded)) return std::nullopt;
  return FindIniValue(decoded.text, section, key);
}

std::optional<std::wstring> ProfileReadProblem(std::wstring_view file) {
  if (file.empty()) return std::nullopt;
  const auto problem = WholeFileReadProblem(WideToUtf8(file));
  if (!problem) return std::nullopt;
  return Utf8ToWide(*problem);
}

UINT ParseProfileInt(std::wstring_view value) {
  std::size_t i = 0;
  while (i < value.size() && value[i] <= L' ' && value[i] >= 0) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == L'+' || value[i] == L'-')) negative = value[i++] == L'-';
  std::uint32_t base = 10;
  // A prefix needs two characters, so "0" alone stays decimal. "0x1F" switches to base 16 and
  // skips two characters, giving 31, while "0z" stays decimal and stops at z, giving 0.
  if (i + 1 < value.size() && value[i] == L'0') {
    const wchar_t prefix = value[i + 1];
    base = prefix == L'x' ? 16 : prefix == L'o' ? 8 : prefix == L'b' ? 2 : 10;
    if (base != 10) i += 2;
  }
  std::uint32_t result = 0;
  for (; i < value.size(); ++i) {
    const wchar_t c = value[i];
    std::uint32_t digit = 99;
    if (c >= L'0' && c <= L'9') digit = static_cast<std::uint32_t>(c - L'0');
    else if (c >= L'a' && c <= L'f') digit = static_cast<std::uint32_t>(c - L'a' + 10);
    else if (c >= L'A' && c <= L'F') digit = static_cast<std::uint32_t>(c - L'A' + 10);
    if (digit >= base) break;
    result = result * base + digit;  // unsigned: wraps modulo 2^32 as the system does
  }
  // Negation is also modulo 2^32, so "-1" gives 0xFFFFFFFF.
  return negative ? 0u - result : result;
}

}  // namespace zel

DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                               wchar_t* out, DWORD size, const wchar_t* file) {
  if (!out || size == 0) return 0;
  zel::DecodedText decoded;
  const bool loaded = file && zel::LoadText(file, decoded);
  // A missing or unreadable file leaves decoded.text empty, so both listings then return an empty
  // list with its double NUL.
  if (!section) return zel::CopyOutList(zel::IniSectionNames(decoded.text), out, size);
  if (!key) return zel::CopyOutList(zel::IniKeyNames(decoded.text, section), out, size);
  if (loaded) {
    if (const auto value = zel::FindIniValue(decoded.text, section, key)) {
      return zel::CopyOut(*value, out, size);
    }
  }
  return zel::CopyOut(zel::DefaultText(def), out, size);
}

UINT GetPrivateProfileIntW(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file) {
  // A negative default is converted to UINT, so -1 comes back as 0xFFFFFFFF.
  if (!section || !key || !file) return static_cast<UINT>(def);
  const auto value = zel::ReadProfileValue(section, key, file);
  if (!value || value->empty()) return static_cast<UINT>(def);
  return zel::ParseProfileInt(*value);
}

BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* file) {
  if (!file || !*file) {
    errno = ENOENT;
    return FALSE;
  }
  // All three null returns TRUE without touching any file; a null section with a key or value
  // returns FALSE without setting errno.
  if (!section) return !key && !value ? TRUE : FALSE;  // all null: "flush the cache", we keep none
  if (!zel::ValidWrite(section, key, value)) {
    errno = EINVAL;
    return FALSE;
  }
  const auto edit = [&](std::string& bytes, bool existed) {
    zel::DecodedText decoded;
    if (existed) decoded = zel::DecodeText(bytes);  // a new file: UTF-8 without a mark
    // A delete of something absent, or a set to the current value, reports kUnchanged so that no
    // write is made.
    if (!zel::ApplyWrite(decoded.text, section, key, value)) return zel::EditOutcome::kUnchanged;
    std::string encoded = zel::EncodeText(decoded);
    // Bytes that would read back as another text (another encoding, joined characters) would lose
    // keys or values on the next read: the file stays as it is and the write fails.
    if (!zel::DecodesBackTo(encoded, decoded)) {
      errno = EILSEQ;
      return zel::EditOutcome::kRefuse;
    }
    bytes = std::move(encoded);
    return zel::EditOutcome::kWrite;
  };
  // The editor hands the lambda the current bytes and whether the file existed, and its success
  // becomes the BOOL result.
  return zel::EditFileAtomically(zel::WideToUtf8(file), edit) ? TRUE : FALSE;
}
