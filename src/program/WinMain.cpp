/*
 * Starts the wizard process: wWinMain sets the locale, requires a terminal, loads the libraries
 * through StartProgramLibraries, runs the window loop and then ends the application module. When a
 * library fails, ReportLibrary writes one line on standard error naming it and its cause.
 */
#include "program/WinMain.h"

#include <cstdio>
#include <string>

#include "app/InstallPaths.h"
#include "components/VerifiedLibrary.h"
#include "components/ZelBaseExportFuncs.h"
#include "platform/FileTrust.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/terminal/TerminalCheck.h"
#include "ui/AppModule.h"

namespace {

constexpr char kProgram[] = "ZelServerConfig";

// One line naming the library that stopped the start and why.
void ReportLibrary(const std::wstring& path) {
  std::string why;
  // Causes are tested in order, so a missing file is reported as missing rather than untrusted,
  // and the loader's own error text is added only for a file that exists and is trusted.
  if (!zel::PathFileExists(path)) {
    why = "missing";
  } else if (!zel::IsFileTrusted(path)) {
    why = "not trusted (it and its folders must belong to root or to this user and be writable by no one else)";
  } else {
    why = "cannot be loaded";
    const std::wstring detail = zel::LastLibraryError();
    if (!detail.empty()) why += " (" + zel::WideToUtf8(detail) + ")";
  }
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, zel::WideToUtf8(path).c_str(), why.c_str());
}

}  // namespace

bool StartProgramLibraries(void* instance) {
  zel::AppModule().Init(instance);
  const CInstallPaths& paths = CInstallPaths::Instance();
  // The suite's base library must be there for the program to start at all.
  if (!ZelBase().Load(paths.BaseLibraryPath().c_str())) {
    ReportLibrary(paths.BaseLibraryPath());
    return false;
  }
  // The UI engine stays loaded for good.
  if (LoadVerifiedLibraryKeepLoaded(paths.EngineLibraryPath().c_str()) == nullptr) {
    ReportLibrary(paths.EngineLibraryPath());
    return false;
  }
  return true;
}

int wWinMain(void* instance, void*, const wchar_t* commandLine, int showCommand) {
  zel::EnsureUtf8Locale();
  if (!zel::RequireInteractiveTerminal(kProgram)) return 0;
  if (!StartProgramLibraries(instance)) return 0;
  const int result = Run(commandLine, showCommand);
  zel::AppModule().Term();
  return result;
}
