#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/RunLog.h"
#include "program/WinMain.h"
#include "deploy/DeployOperations.h"
#include "pages/PageFactory.h"
#include "platform/NamedMutex.h"
#include "platform/Strings.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/window/WinWindows.h"
#include "ui/AppModule.h"
#include "ui/MainDlg.h"
#include "ui/RunOutcome.h"

namespace {

// Held until the process ends.
std::unique_ptr<zel::NamedMutex> g_instanceMutex;

void ReportLine(const std::string& text) { std::fprintf(stderr, "ZelServerConfig: %s\n", text.c_str()); }

// A second start ends quietly only in the other window: here it says why it does nothing.
std::string AnotherInstanceLine(const zel::NamedMutex& instance) {
  std::string line = "another wizard is already running in this login session";
  if (const std::optional<zel::MutexHolder> holder = instance.Holder()) {
    line += " (process " + std::to_string(holder->processId);
    if (!holder->terminal.empty()) line += " on " + holder->terminal;
    line += ")";
  }
  return line + "; it is brought to the front";
}

// True when another instance runs; its window, if it has one yet, is restored and raised.
bool AnotherInstanceRuns() {
  bool alreadyExists = false;
  g_instanceMutex = zel::NamedMutex::Create(kInstanceMutexName, zel::MutexScope::Session, alreadyExists);
  if (!g_instanceMutex || !alreadyExists) return false;  // no lock at all counts as the first
  if (HWND window = FindWindowW(zel::kMainWindowClassName, nullptr)) {
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
  }
  ReportLine(AnotherInstanceLine(*g_instanceMutex));
  return true;
}

// The main window on the screen until the loop ends; the loop's result, 0 when no window.
// `outcome` tells how the run ended.
int ShowMainWindow(CMessageLoop& loop, int showCommand, std::wstring& error, zel::RunOutcome& outcome) {
  CMainDlg mainWindow(&CreateConfigPage);
  if (mainWindow.Create(nullptr) == nullptr) {
    error = mainWindow.EngineError();
    return 0;
  }
  mainWindow.ShowWindow(showCommand);
  const int result = loop.Run();
  outcome = mainWindow.Outcome();
  return result;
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
  zel::RunOutcome outcome;
  const int result = ShowMainWindow(loop, showCommand, error, outcome);
  zel::AppModule().RemoveMessageLoop();
  // The terminal is given back before anything is written to it.
  zel::SetDisplay(nullptr);
  display->Close();
  if (!error.empty()) {
    ReportLine("the main window cannot be set up: " + zel::WideToUtf8(error));
  } else {
    std::printf("%s\n", zel::DescribeRunEnd(outcome, zel::RunLogPath()).c_str());
    std::fflush(stdout);
  }
  return result;
}
