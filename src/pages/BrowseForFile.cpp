/*
 * Shows the system open-file dialog with an all-files filter and returns the chosen path, or
 * nothing when GetOpenFileNameW returns false.
 */
#include "pages/BrowseForFile.h"

#include <array>

#include "platform/window/CommonDialog.h"
#include "platform/window/WinWindows.h"

namespace zel {

std::optional<std::wstring> BrowseForFile() {
  // "All Files (*.*)|*.*|" with every "|" ending one string of the pair list.
  static constexpr wchar_t kFilter[] = L"All Files (*.*)\0*.*\0";
  // Zero-filled so that the dialog opens with no file name.
  std::array<wchar_t, 260> file{};
  OPENFILENAMEW ofn;
  ofn.hwndOwner = ::GetActiveWindow();
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
  if (!GetOpenFileNameW(&ofn)) return std::nullopt;
  // The dialog writes a null-ended path, so the copy stops at that null.
  return std::wstring(file.data());
}

}  // namespace zel
