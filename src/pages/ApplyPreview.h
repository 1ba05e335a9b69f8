#pragma once
// What an apply would do, found by a dry run of the page's own steps (pages/ApplySteps.h): the
// keys of configure.DATA it would change, old -> new, and the suite's commands it would run, in
// order. Nothing is written and nothing is started. The page's preview key and the unattended
// --preview both come from here, so they cannot tell different stories.
//
// Any thread; the dry recorder and the muted run log are the calling thread's only.
#include <string>
#include <vector>

#include "deploy/ToolCallRecorder.h"
#include "pages/ApplyContext.h"

namespace zel {

// How a run of the steps ended: the code (0 applied, 5 nothing to change, else the failure's)
// and the status text of the step that stopped it (empty when it gave none, and on success).
struct StepsOutcome {
  int code = 0;
  std::wstring failureText;
};

// Runs the steps in order like the apply worker; every status text still reaches the context's
// sink (the status line when it has none).
StepsOutcome RunApplyStepsNoting(ApplyContext& context, const ApplySteps& steps);

struct ApplyPreview {
  StepsOutcome outcome;
  std::vector<ApplyContext::StoreChange> changes;  // in the order they would be written
  std::vector<ToolCallRecord> commands;            // in the order they would run
  std::vector<ApplyContext::FileCopy> copies;      // in the order they would be made
};

// The dry run. `context` is used up: its flags and sinks are set here. After a success the
// role's `servertype` and `enable` are among the changes, as the main window records them.
ApplyPreview PreviewApply(ApplyContext& context, const ApplySteps& steps);

// How a copy reads: "copy SRC -> TARGET (backup .entbak)".
std::wstring DescribeFileCopy(const ApplyContext::FileCopy& copy);

// The preview as lines for a reading box or a terminal.
std::vector<std::wstring> DescribePreview(const ApplyPreview& preview);

}  // namespace zel
