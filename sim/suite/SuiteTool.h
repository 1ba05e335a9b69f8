#pragma once
// One call of a simulated suite tool: log it, decide the answer from the scenario, act, exit.
#include <string>
#include <vector>

namespace zel::sim {

// Where a tool finds its scenario and call log: ZEL_SIM_SCENARIO / ZEL_SIM_CALL_LOG when set,
// else DIR/sim/scenario and DIR/sim/calls.jsonl, DIR being the parent of the tool's own folder
// (DIR/Bin/deploy.exe, DIR/www/yiic.php).
struct SimFiles {
  std::string scenario;
  std::string callLog;
  bool scenarioNamed = false;  // set by the environment: then it must exist
};
SimFiles LocateSimFiles(const std::string& executablePath);

// The tool names this program answers to.
bool IsSuiteToolName(const std::string& tool);

// Runs the call and returns the process exit code; messages go to standard error.
int RunSuiteTool(const std::string& tool, const std::vector<std::string>& args, const SimFiles& files);

}  // namespace zel::sim
