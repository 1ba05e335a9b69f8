/*
 * Modal message boxes drawn by the UI engine's message-box service. The two public entry points
 * differ only in the layout file they pass. Both fetch the proxy and the install paths, then go
 * through ShowMessageBoxThrough. That function checks the style, obtains the service from the
 * proxy and builds the two button entries with MakeMessageBoxButtons.
 */
#include "ui/MessageBox.h"

#include <cwchar>

#include "app/InstallPaths.h"
#include "ui/VaneLibraries.h"

namespace zel {
namespace {

constexpr std::size_t kMaxButtonText = 127;

// A null text leaves the entry as value-initialised, with id 0 and an empty text. A longer text is
// cut: for a 200-character text, 127 characters are copied and the terminator goes at index 127.
void FillButton(VaneMessageBoxButton& button, std::int32_t id, const wchar_t* text) {
  if (text == nullptr) return;
  button.id = id;
  const std::size_t length = std::wcslen(text) < kMaxButtonText ? std::wcslen(text) : kMaxButtonText;
  std::wmemcpy(button.text, text, length);
  button.text[length] = L'\0';
}

}  // namespace

MessageBoxButtons MakeMessageBoxButtons(const wchar_t* firstButton, const wchar_t* secondButton) {
  MessageBoxButtons buttons{};
  FillButton(buttons[0], 1, firstButton);
  FillButton(buttons[1], 2, secondButton);
  return buttons;
}

int ShowMessageBoxThrough(IVaneUIProxy* proxy, const std::wstring& layoutFile, const std::wstring& iconFile,
                          const wchar_t* text, const wchar_t* caption, int style, const wchar_t* firstButton,
                          const wchar_t* secondButton) {
  int shown = 0;  // how many buttons the box shows, and the one the focus starts on
  // The style is checked before the proxy, so an unknown style gives -1 even when a proxy is
  // present. Style 0 gives one button with the focus on button 1; style 1 gives two buttons with
  // the focus on button 2.
  if (style == 0) {
    shown = 1;
  } else if (style == 1) {
    shown = 2;
  } else {
    return -1;
  }
  if (proxy == nullptr) return -1;
  ComPtr<IVaneMessageBoxService> service;
  if (FAILED(proxy->GetMessageBoxService(service.Put())) || !service) return -1;
  const MessageBoxButtons buttons = MakeMessageBoxButtons(firstButton, secondButton);
  return service->ShowMessageBox(nullptr, text, caption, iconFile.c_str(), buttons.data(), shown, shown, 0,
                                 layoutFile.c_str(), 0);
}

}  // namespace zel

int ShowMessageBox(const wchar_t* text, const wchar_t* caption, int style, const wchar_t* firstButton,
                   const wchar_t* secondButton) {
  const CInstallPaths& paths = CInstallPaths::Instance();
  return zel::ShowMessageBoxThrough(zel::InitializedVaneProxy(), paths.MessageBoxPath(), paths.InfoIconPath(), text,
                                    caption, style, firstButton, secondButton);
}

int ShowQrMessageBox(const wchar_t* text, const wchar_t* caption, int style, const wchar_t* firstButton,
                     const wchar_t* secondButton) {
  const CInstallPaths& paths = CInstallPaths::Instance();
  return zel::ShowMessageBoxThrough(zel::InitializedVaneProxy(), paths.QrMessageBoxPath(), paths.InfoIconPath(),
                                    text, caption, style, firstButton, secondButton);
}
