#pragma once
// The message behind the last failed engine call of a thread (IVaneRoot::GetLastErrorText).
#include <string>

#include "platform/WinTypes.h"

namespace zel::vane {

void SetLastErrorText(std::wstring text);
std::wstring LastErrorText();
// Records `text` and returns `hr`, for `return Fail(E_INVALIDARG, L"...")`.
HRESULT Fail(HRESULT hr, std::wstring text);

}  // namespace zel::vane
