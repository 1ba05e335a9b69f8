// zel_termchooser: the wizard's open-file dialog on the terminal, called the way the advanced
// dialogs call it (GetOpenFileNameW with their flags, filter and 260-character buffer). Writes
// "chosen PATH", "cancelled" or "failed CODE" to the --out file once the terminal is given back.
//
//   zel_termchooser --theme DIR --out FILE [--max N]
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Strings.h"
#include "platform/terminal/TerminalCheck.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/window/CommonDialog.h"
#include "ui/FileChooser.h"
#include "ui/VaneEngine.h"

int main(int argc, char** argv) {
  std::wstring theme;
  std::string out;
  DWORD max = 260;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--theme") theme = zel::Utf8ToWide(argv[i + 1]);
    else if (a == "--out") out = argv[i + 1];
    else if (a == "--max") max = static_cast<DWORD>(std::stoul(argv[i + 1]));
  }
  if (theme.empty() || out.empty() || max == 0 || max > 4096) {
    std::fprintf(stderr, "usage: zel_termchooser --theme DIR --out FILE [--max N]\n");
    return 64;
  }
  zel::EnsureUtf8Locale();
  if (!zel::RequireInteractiveTerminal("zel_termchooser")) return 1;
  std::string displayError;
  auto display = zel::InstallTerminalDisplay(&displayError);
  if (!display) {
    std::fprintf(stderr, "zel_termchooser: %s\n", displayError.c_str());
    return 1;
  }
  std::wstring result;
  {
    zel::VaneEngine engine;
    if (FAILED(zel::LoadVaneLibraries(zel::Utf8ToWide(ZEL_E2E_ENGINE), zel::Utf8ToWide(ZEL_E2E_PROXY))) ||
        FAILED(engine.CreateRoot()) ||
        FAILED(engine.LoadTheme(theme + L"/ZelServerConfig_theme.xml", theme + L"/ZelServerConfig_theme.ui"))) {
      result = L"failed engine " + engine.LastError();
    } else {
      zel::RegisterFileChooser(theme + L"/FileChooser.xml");
      std::vector<wchar_t> file(max, 0);
      OPENFILENAMEW ofn;
      ofn.hwndOwner = GetActiveWindow();
      ofn.lpstrFilter = L"All Files (*.*)\0*.*\0";
      ofn.lpstrFile = file.data();
      ofn.nMaxFile = max;
      ofn.Flags = OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
      if (GetOpenFileNameW(&ofn)) result = L"chosen " + std::wstring(file.data());
      else if (CommDlgExtendedError() == 0) result = L"cancelled";
      else result = L"failed " + std::to_wstring(CommDlgExtendedError());
    }
  }
  zel::SetDisplay(nullptr);
  display->Close();
  std::ofstream(out) << zel::WideToUtf8(result) << "\n";
  return 0;
}
