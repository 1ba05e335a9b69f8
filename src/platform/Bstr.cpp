#include "platform/Bstr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The byte count sits right before the text, as on Windows; the header is a whole alignment
// unit so that the characters stay aligned for any wchar_t.
constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(std::uint32_t));

std::byte* Block(BSTR text) { return reinterpret_cast<std::byte*>(text) - kHeader; }

}  // namespace

BSTR SysAllocStringLen(const wchar_t* text, UINT length) {
  // The byte count must fit the 32-bit prefix.
  constexpr std::size_t kMaxLength = (std::numeric_limits<std::uint32_t>::max() - kHeader) / sizeof(wchar_t) - 1;
  if (length > kMaxLength) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(wchar_t);
  auto* block = static_cast<std::byte*>(std::malloc(kHeader + bytes + sizeof(wchar_t)));
  if (block == nullptr) return nullptr;
  const auto byteCount = static_cast<std::uint32_t>(bytes);
  std::memcpy(block + kHeader - sizeof byteCount, &byteCount, sizeof byteCount);
  auto* chars = reinterpret_cast<wchar_t*>(block + kHeader);
  if (text != nullptr) {
    std::memcpy(chars, text, bytes);
  } else {
    std::memset(chars, 0, bytes);
  }
  chars[length] = L'\0';
  return chars;
}

BSTR SysAllocString(const wchar_t* text) {
  if (text == nullptr) return nullptr;
  const std::size_t length = std::wcslen(text);
  if (length > std::numeric_limits<UINT>::max()) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(length));
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(Block(text));
}

UINT SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t byteCount = 0;
  std::memcpy(&byteCount, Block(text) + kHeader - sizeof byteCount, sizeof byteCount);
  return byteCount / sizeof(wchar_t);
}
