// The theme readers (colours file and marks file) over any text: a refusal says where and
// leaves the theme as it was.
#include <cstdint>
#include <cstdlib>

#include "FuzzInput.h"
#include "core/Theme.h"
#include "platform/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zel::fuzz::Input input(data, size);
  const bool marks = (input.Byte() & 1) != 0;
  const std::string path = zel::fuzz::ScratchPath(marks ? "theme.ui" : "theme.xml");
  if (!zel::fuzz::WriteWholeFile(path, input.Rest())) return 0;
  const std::wstring file = zel::Utf8ToWide(path);
  zel::vane::Theme theme = zel::vane::DefaultTheme();
  std::wstring error;
  const bool ok = marks ? zel::vane::LoadThemeMarks(file, theme, &error) : zel::vane::LoadThemeColors(file, theme, &error);
  if (!ok) {
    const zel::vane::Theme fresh = zel::vane::DefaultTheme();
    if (error.rfind(file + L":", 0) != 0) std::abort();
    if (theme.colors != fresh.colors || theme.asciiFrames != fresh.asciiFrames || theme.checkOn != fresh.checkOn)
      std::abort();
  }
  return 0;
}
