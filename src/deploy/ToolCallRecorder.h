#pragma once
// A record of the suite's tools an apply starts, and the dry run of an apply. While a recorder
// lives on a thread, every tool that CDeployOperations::RunSuiteTool starts on that thread is
// noted with its result, in order. A dry recorder starts nothing: each tool answers 0 as if it
// succeeded, and the run log takes no lines on the thread meanwhile, so that a preview walks the
// same path as the apply it stands for (conditional tools included) and leaves no trace.
//
//   zel::ToolCallRecorder recorder(zel::ToolCalls::kDryRun);
//   ops.DetectControlServer(L"10.0.0.2:8080");   // nothing runs; recorder.Calls() names it
//
// One thread's recorder never sees another thread's calls (an apply worker of the wizard keeps
// running its tools while the UI thread previews). Recorders nest: the innermost one records.
#include <memory>
#include <string>
#include <vector>

#include "app/RunLog.h"

namespace zel {

struct ToolCallRecord {
  std::wstring tool;       // the tool's file name ("deploy.exe")
  std::wstring arguments;  // as given, without the leading blank; a password masked
  int result = 0;          // the exit code (-1 nothing ran); 0 in a dry run
};

enum class ToolCalls { kRun, kDryRun };

class ToolCallRecorder {
 public:
  explicit ToolCallRecorder(ToolCalls mode);
  ~ToolCallRecorder();
  ToolCallRecorder(const ToolCallRecorder&) = delete;
  ToolCallRecorder& operator=(const ToolCallRecorder&) = delete;

  bool Dry() const { return mode_ == ToolCalls::kDryRun; }
  const std::vector<ToolCallRecord>& Calls() const { return calls_; }
  void Add(ToolCallRecord call) { calls_.push_back(std::move(call)); }

  // The innermost recorder of the calling thread; null when none.
  static ToolCallRecorder* Current();

 private:
  ToolCalls mode_;
  ToolCallRecorder* previous_;
  std::vector<ToolCallRecord> calls_;
  std::unique_ptr<RunLogMuted> muted_;
};

// How a recorded call reads: "deploy.exe assert-web 10.0.0.2:8080".
std::wstring DescribeToolCall(const ToolCallRecord& call);

}  // namespace zel
