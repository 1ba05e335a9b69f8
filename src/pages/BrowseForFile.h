#pragma once
// The open-file dialog as the advanced dialogs use it: any file ("All Files (*.*)"), a 260
// character buffer, owned by the active window. UI thread; returns the chosen full path, or
// nothing when the administrator cancelled (or no chooser could be shown).
#include <optional>
#include <string>

namespace zel {

std::optional<std::wstring> BrowseForFile();

}  // namespace zel
