#pragma once
// How a run of the wizard ended, for the one line the program prints once the terminal is given
// back: the administrator reads there whether the settings were applied, and where the run log is.
#include <string>

namespace zel {

enum class RunEnd {
  ClosedWithoutApplying,  // no apply finished in this run
  Applied,
  NothingChanged,
  Failed,           // the last apply failed; `failedAt` says where
  LeftDuringApply,  // closed while an apply was running: its tools may still run
};

struct RunOutcome {
  RunEnd end = RunEnd::ClosedWithoutApplying;
  std::wstring failedAt;
};

// The outcome of a finished apply: code 0 applied, 5 nothing changed, any other code failed at
// the status line's reason, or, when the status line is empty, at the first line of the box's
// text, or else at the code itself.
RunOutcome OutcomeOfApply(int code, const std::wstring& statusText, const std::wstring& boxText);

// "ZelServerConfig: applied; run log: /opt/zel/Bin/ZelServerConfig.log" (UTF-8, no line break).
std::string DescribeRunEnd(const RunOutcome& outcome, const std::wstring& runLogPath);

}  // namespace zel
