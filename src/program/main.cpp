// The program's entry: options starting with "--" ask for the unattended mode
// (program/Unattended.h); otherwise the wizard starts, and the command line is handed on as one
// text that nothing reads.
#include <cstdlib>
#include <string>
#include <vector>

#include "program/Unattended.h"
#include "program/UnattendedOptions.h"
#include "program/WinMain.h"
#include "pages/ApplyWorker.h"
#include "platform/Strings.h"
#include "platform/window/WinWindows.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  if (zel::WantsUnattended(args)) {
    const int status = RunUnattended(args);
    if (zel::RunningApplyWorkers() > 0) std::quick_exit(status);
    return status;
  }
  std::wstring commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += L' ';
    commandLine += zel::Utf8ToWide(argv[i]);
  }
  const int code = wWinMain(nullptr, nullptr, commandLine.c_str(), SW_SHOWNORMAL);
  // The wizard was closed while an apply worker waits for a tool: the process ends without
  // tearing down the objects that the worker may still use when the tool returns.
  if (zel::RunningApplyWorkers() > 0) std::quick_exit(code);
  return code;
}
