#pragma once
// One-line descriptions of input messages, as the end-to-end tests expect to read them:
//   "KEYDOWN Ctrl+Left", "SYSKEYDOWN Alt+X", "CHAR 'a'", "CHAR U+4E2D 中", "LDOWN 10,5",
//   "WHEEL +1 10,5".
#include <string>

#include "platform/window/WinMessages.h"

namespace zeltest {

// The modifiers of the input message being handled (GetKeyState).
UINT CurrentModifiers();
std::wstring KeyName(UINT virtualKey);
std::wstring DescribeKeyMessage(UINT message, UINT wParam, UINT modifiers);
// `screen`: the screen cell.
std::wstring DescribeMouseMessage(UINT message, WPARAM wParam, POINT screen);

}  // namespace zeltest
