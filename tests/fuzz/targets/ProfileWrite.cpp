// The store's writer: section, key and value lines, then the file's bytes. After a successful
// write the key reads back as written and every other key reads as before; after a refused
// write the file is byte for byte the same.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "FuzzInput.h"
#include "platform/IniText.h"
#include "platform/Profile.h"
#include "platform/Strings.h"

namespace {

// NUL-separated names from a listing call.
std::vector<std::wstring> List(const wchar_t* section, const std::wstring& file) {
  std::vector<wchar_t> buffer(1 << 16);
  const DWORD n = GetPrivateProfileStringW(section, nullptr, nullptr, buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  std::vector<std::wstring> names;
  for (DWORD i = 0; i < n;) {
    std::wstring name(buffer.data() + i);
    i += static_cast<DWORD>(name.size()) + 1;
    names.push_back(std::move(name));
  }
  return names;
}

using Values = std::map<std::pair<std::wstring, std::wstring>, std::optional<std::wstring>>;

Values AllValues(const std::wstring& file) {
  Values values;
  for (const std::wstring& section : List(nullptr, file))
    for (const std::wstring& key : List(section.c_str(), file))
      values[{section, key}] = zel::ReadProfileValue(section, key, file);
  return values;
}

// Names and values the reader hands back unchanged: ASCII letters, digits and a few marks,
// no blanks or quotes at either end.
bool Plain(const std::wstring& text, bool name) {
  if (text.empty()) return !name;
  for (wchar_t c : text)
    if (c < 0x21 || c > 0x7e || c == L'"' || c == L'\'' || c == L'=' || c == L'[' || c == L']' || c == L';') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zel::fuzz::Input input(data, size);
  const std::wstring section = zel::fuzz::CText(zel::Utf8ToWide(input.Line()));
  const std::wstring key = zel::fuzz::CText(zel::Utf8ToWide(input.Line()));
  const std::wstring value = zel::fuzz::CText(zel::Utf8ToWide(input.Line()));
  const std::string path = zel::fuzz::ScratchPath("write.ini");
  const std::string before = input.Rest();
  if (!zel::fuzz::WriteWholeFile(path, before)) return 0;
  const std::wstring file = zel::Utf8ToWide(path);

  const Values old = AllValues(file);
  if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str())) {
    if (zel::fuzz::ReadWholeFile(path) != before) std::abort();  // a refused write changed the file
    return 0;
  }
  // Names with blanks at the ends or odd characters are matched by rules this check does not repeat.
  const bool plainNames = Plain(section, true) && Plain(key, true);
  if (plainNames && Plain(value, false) && zel::ReadProfileValue(section, key, file) != value) std::abort();
  for (const auto& [name, was] : old) {
    if (zel::IniNamesEqual(name.first, section) && zel::IniNamesEqual(name.second, key)) continue;
    if (plainNames && zel::ReadProfileValue(name.first, name.second, file) != was) std::abort();
  }
  return 0;
}
