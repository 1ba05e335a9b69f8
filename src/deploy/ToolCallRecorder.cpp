/*
 * Tracks the thread's innermost recorder in a thread-local pointer: construction pushes it,
 * destruction restores the saved outer one, so nested recorders must end in reverse order.
 */
#include "deploy/ToolCallRecorder.h"

namespace zel {
namespace {

thread_local ToolCallRecorder* t_current = nullptr;

}  // namespace

ToolCallRecorder::ToolCallRecorder(ToolCalls mode) : mode_(mode), previous_(t_current) {
  if (Dry()) muted_ = std::make_unique<RunLogMuted>();
  t_current = this;
}

ToolCallRecorder::~ToolCallRecorder() { t_current = previous_; }

ToolCallRecorder* ToolCallRecorder::Current() { return t_current; }

std::wstring DescribeToolCall(const ToolCallRecord& call) {
  return call.arguments.empty() ? call.tool : call.tool + L" " + call.arguments;
}

}  // namespace zel
