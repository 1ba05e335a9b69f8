#include <cstdio>
#include <memory>
#include <string>

#include "program/WinMain.h"
#include "deploy/DeployOperations.h"
#include "pages/PageFactory.h"
#include "platform/NamedMutex.h"
#include "platform/Strings.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/window/WinWindows.h"
#include "ui/AppModule.h"
#include "ui/MainDlg.h"

namespace {

// Two forward slashes: an ordinary name, so one instance per login session.
constexpr wchar_t kInstanceMutexName[] = L"Global//ZelServerConfigMutex";

// Held until the process ends.
std::unique_ptr<zel::NamedMutex> g_instanceMutex;

// True when another instance runs; its window, if it has one yet, is restored and raised.
bool AnotherInstanceRuns() {
  bool alreadyExists = false;
  g_instanceMutex = zel::NamedMutex::Create(kInstanceMutexName, zel::MutexScope::Session, alreadyExists);
  if (!g_instanceMutex || !alreadyExists) return false;  // no lock at all counts as the first
  if (HWND window = FindWindowW(zel::kMainWindowClassName, nullptr)) {
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
  }
  return true;
}

void ReportLine(const std::string& text) { std::fprintf(stderr, "ZelServerConfig: %s\n", text.c_str()); }

// The main window on the screen until the loop ends; the loop's result, 0 when no window.
int ShowMainWindow(CMessageLoop& loop, int showCommand, std::wstring& error) {
  CMainDlg mainWindow(&CreateConfigPage);
  if (mainWindow.Create(nullptr) == nullptr) {
    error = mainWindow.EngineError();
    return 0;
  }
  mainWindow.ShowWindow(showCommand);
  return loop.Run();
}

}  // namespace

int Run(const wchar_t*, int showCommand) {
  if (AnotherInstanceRuns()) return 0;
  std::string displayError;
  std::shared_ptr<zel::TerminalDisplay> display = zel::InstallTerminalDisplay(&displayError);
  if (!display) {
    ReportLine(displayError);
    return 0;
  }
  CMessageLoop loop;
  zel::AppModule().AddMessageLoop(&loop);
  std::wstring error;
  const int result = ShowMainWindow(loop, showCommand, error);
  zel::AppModule().RemoveMessageLoop();
  // The terminal is given back before anything is written to it.
  zel::SetDisplay(nullptr);
  display->Close();
  if (!error.empty()) ReportLine("the main window cannot be set up: " + zel::WideToUtf8(error));
  return result;
}
