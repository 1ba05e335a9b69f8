#pragma once
// What an unattended run tells: lines for people on standard error and standard output, or one
// JSON object on standard output for machines (--json).
#include <string>
#include <vector>

#include "pages/ApplyPreview.h"
#include "program/UnattendedFields.h"
#include "program/UnattendedOptions.h"

namespace zel {

struct UnattendedResult {
  int role = 0;
  UnattendedMode mode = UnattendedMode::kNone;
  bool json = false;
  int code = 0;        // the apply's result code (0, 5, the failure's)
  int exitStatus = 0;
  std::wstring status;  // the failure's status text; empty after a success
  std::vector<ApplyContext::StoreChange> changes;
  std::vector<ToolCallRecord> commands;
  std::vector<ApplyContext::FileCopy> copies;
  bool commandsRan = false;  // --apply: the commands ran and have results
  std::vector<NamedField> fields;  // --fields
  std::wstring logPath;
};

// A text as a JSON string, quotes included.
std::string JsonString(std::wstring_view text);
// The whole result as one JSON object (one line). Secret fields carry no value.
std::string DescribeAsJson(const UnattendedResult& result);

}  // namespace zel
