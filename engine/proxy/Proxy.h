#pragma once
// The proxy library's objects: the proxy with its message-box service, and the small helpers
// it exports.
#include "vane/Vane.h"

namespace zel::vaneproxy {

// The engine root the proxy was initialised with; null before.
IVaneRoot* Root();

int ShowMessageBoxWithLayout(IVaneRoot* root, HWND parent, const wchar_t* text, const wchar_t* caption,
                             const wchar_t* iconFile, const VaneMessageBoxButton* buttons, int buttonCount,
                             int defaultButton, const wchar_t* layoutFile);

}  // namespace zel::vaneproxy
