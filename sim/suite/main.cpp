// The simulated suite tools in one program: it answers as deploy.exe, configure.exe,
// set_console_addr.exe or yiic.php, after the file name it was started under.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/suite/Scenario.h"
#include "sim/suite/SuiteTool.h"

namespace {

std::string OwnExecutable() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string invoked = argc > 0 ? argv[0] : "";
  const auto slash = invoked.rfind('/');
  const std::string tool = slash == std::string::npos ? invoked : invoked.substr(slash + 1);
  if (!zel::sim::IsSuiteToolName(tool)) {
    std::fprintf(stderr,
                 "%s: install me as deploy.exe, configure.exe, set_console_addr.exe or yiic.php "
                 "(see docs/SIMULATOR.md)\n",
                 tool.c_str());
    return zel::sim::kSimErrorExit;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  return zel::sim::RunSuiteTool(tool, args, zel::sim::LocateSimFiles(OwnExecutable()));
}
