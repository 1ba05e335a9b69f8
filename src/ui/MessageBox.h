#pragma once
// The program's modal messages, drawn by the UI engine's message-box service: the standard box
// and the box that also shows the two-step login QR code (which differs only in its layout).
// Both answer the id of the button that closed the box, or -1 when nothing could be shown.
#include <array>
#include <string>

#include "vane/Vane.h"

// style 0: the service's pair (1, 1); style 1: (2, 2); any other style shows nothing (-1).
// Either button text may be null (that button is not given); texts are cut to 127 characters.
int ShowMessageBox(const wchar_t* text, const wchar_t* caption, int style, const wchar_t* firstButton,
                   const wchar_t* secondButton);
int ShowQrMessageBox(const wchar_t* text, const wchar_t* caption, int style, const wchar_t* firstButton,
                     const wchar_t* secondButton);

namespace zel {

using MessageBoxButtons = std::array<VaneMessageBoxButton, 2>;

// The two entries handed to the service: id 1 and 2 for the given texts (cut to 127 characters
// and terminated), id 0 and an empty text for those not given.
MessageBoxButtons MakeMessageBoxButtons(const wchar_t* firstButton, const wchar_t* secondButton);

// The box through a given proxy and layout: -1 without a proxy, without a service, or for a
// style other than 0 and 1.
int ShowMessageBoxThrough(IVaneUIProxy* proxy, const std::wstring& layoutFile, const std::wstring& iconFile,
                          const wchar_t* text, const wchar_t* caption, int style, const wchar_t* firstButton,
                          const wchar_t* secondButton);

}  // namespace zel
