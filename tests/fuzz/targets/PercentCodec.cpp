// The percent-encoding of the stored SSH key path: any text encodes into the allowed characters
// within the length limit, any text decodes without fault, a path whose whole encoding fits
// decodes back to itself, and an encoded absolute path is recognised as encoded (so it is never
// encoded twice).
#include <cstdint>
#include <cstdlib>

#include "FuzzInput.h"
#include "pages/PercentCodec.h"
#include "platform/Strings.h"

namespace {

bool Allowed(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
         c == L'.' || c == L'~' || c == L'+' || c == L'%';
}

// The length of the whole encoding of `path`, uncut.
std::size_t EncodedLength(const std::wstring& path) {
  std::size_t length = 0;
  for (const char byte : zel::WideToUtf8(path)) {
    const auto c = static_cast<unsigned char>(byte);
    length += Allowed(static_cast<wchar_t>(c)) && c != '+' && c != '%' ? 1 : (c == ' ' ? 1 : 3);
  }
  return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zel::fuzz::Input input(data, size);
  const std::string bytes = input.Rest();

  // Decoding takes any stored text, also one that is no encoding at all.
  const std::wstring anyText = zel::fuzz::Widen(bytes);
  if (zel::PercentDecodePath(anyText).size() > 259) std::abort();

  const std::wstring path = zel::Utf8ToWide(bytes);
  const std::wstring encoded = zel::PercentEncodePath(path);
  if (encoded.size() > 259) std::abort();
  for (const wchar_t c : encoded)
    if (!Allowed(c)) std::abort();
  if (!path.empty() && path[0] == L'/' && !zel::IsPercentEncodedPath(encoded)) std::abort();

  // Only a text that is itself UTF-8 all through can come back the same.
  const bool wholeText = zel::Utf8ToWide(zel::WideToUtf8(path)) == path;
  if (wholeText && EncodedLength(path) <= 259 && zel::PercentDecodePath(encoded) != path) std::abort();
  return 0;
}
