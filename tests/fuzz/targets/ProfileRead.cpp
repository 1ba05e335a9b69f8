// The store's reader over any file: a section and key line, then the file's bytes. Every entry
// point must answer within its buffer, and the integer reading must agree with the string one.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "FuzzInput.h"
#include "platform/Profile.h"
#include "platform/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zel::fuzz::Input input(data, size);
  const std::wstring section = zel::fuzz::CText(zel::Utf8ToWide(input.Line()));
  const std::wstring key = zel::fuzz::CText(zel::Utf8ToWide(input.Line()));
  const std::uint8_t bufferSize = input.Byte();
  const std::string path = zel::fuzz::ScratchPath("read.ini");
  if (!zel::fuzz::WriteWholeFile(path, input.Rest())) return 0;
  const std::wstring file = zel::Utf8ToWide(path);

  std::vector<wchar_t> out(bufferSize + 1u, L'\x7f7f');
  const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"default  ", out.data(), bufferSize, file.c_str());
  if (bufferSize > 0 && n >= bufferSize) std::abort();
  if (out[bufferSize] != L'\x7f7f') std::abort();  // wrote past the buffer it was given
  for (const wchar_t* listSection : {static_cast<const wchar_t*>(nullptr), section.c_str()}) {
    std::vector<wchar_t> list(bufferSize + 1u, L'\x7f7f');
    GetPrivateProfileStringW(listSection, nullptr, nullptr, list.data(), bufferSize, file.c_str());
    if (list[bufferSize] != L'\x7f7f') std::abort();
  }

  const std::optional<std::wstring> value = zel::ReadProfileValue(section, key, file);
  const UINT number = GetPrivateProfileIntW(section.c_str(), key.c_str(), 7, file.c_str());
  if (value && !value->empty() && number != zel::ParseProfileInt(*value)) std::abort();
  if (!value && number != 7u) std::abort();
  return 0;
}
