#pragma once
// The skin: colour roles, frame characters and marks. One process-wide theme, replaced as a
// whole when a theme file is loaded, so painters hold a consistent snapshot.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/WinWindows.h"
#include "platform/window/Surface.h"

namespace zel::vane {

struct FrameChars {
  char32_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

struct Theme {
  std::map<std::wstring, zel::CellStyle, std::less<>> colors;
  bool asciiFrames = false;
  std::wstring focusLeft = L">";
  std::wstring focusRight = L"<";
  std::wstring checkOn = L"[x]";
  std::wstring checkOff = L"[ ]";
  std::wstring comboArrow = L"▼";
  wchar_t passwordMask = L'*';
  bool marksSet[4] = {};  // which of focus, check, combo, password a .ui file set

  // The role's style; unknown roles get the terminal's default colours.
  zel::CellStyle Style(std::wstring_view role) const;
  FrameChars Frame() const;
};

Theme DefaultTheme();

// Read a colours file (*_theme.xml) or a frames-and-marks file (*_theme.ui) into `theme`: the
// colours, or the frames and marks, become the file's (the defaults where it says nothing); the
// rest of `theme` stays.
// False with "path:line: problem" in `error`; `theme` is then unchanged.
bool LoadThemeColors(const std::wstring& path, Theme& theme, std::wstring* error);
bool LoadThemeMarks(const std::wstring& path, Theme& theme, std::wstring* error);

std::shared_ptr<const Theme> CurrentTheme();
void SetCurrentTheme(std::shared_ptr<const Theme> theme);

}  // namespace zel::vane
