#pragma once
// Length-prefixed wide strings with the Windows shapes: the BSTR that interfaces hand to their
// callers, who free it with SysFreeString. The text is terminated and may hold NULs; its length
// is stored in front of it, so SysStringLen does not scan.
#include <string_view>
#include <utility>

#include "platform/WinTypes.h"

using BSTR = wchar_t*;

// A new string holding `length` characters of `text` (blanks of NUL when `text` is null), or
// null when the memory cannot be had or the length is too large.
BSTR SysAllocStringLen(const wchar_t* text, UINT length);
// A copy of a terminated text; null for a null text.
BSTR SysAllocString(const wchar_t* text);
// Null is allowed.
void SysFreeString(BSTR text);
// Characters, without the terminator; 0 for null.
UINT SysStringLen(BSTR text);

namespace zel {

// Owns one BSTR.
class UniqueBstr {
 public:
  UniqueBstr() = default;
  explicit UniqueBstr(BSTR text) : text_(text) {}
  UniqueBstr(const UniqueBstr&) = delete;
  UniqueBstr& operator=(const UniqueBstr&) = delete;
  UniqueBstr(UniqueBstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  UniqueBstr& operator=(UniqueBstr&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.text_, nullptr));
    return *this;
  }
  ~UniqueBstr() { SysFreeString(text_); }

  BSTR Get() const { return text_; }
  explicit operator bool() const { return text_ != nullptr; }
  std::wstring_view View() const { return {text_ != nullptr ? text_ : L"", SysStringLen(text_)}; }
  void Reset(BSTR text = nullptr) { SysFreeString(std::exchange(text_, text)); }
  BSTR Release() { return std::exchange(text_, nullptr); }

 private:
  BSTR text_ = nullptr;
};

}  // namespace zel
