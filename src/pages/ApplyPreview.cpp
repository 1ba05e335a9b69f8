/*
 * Runs a page's apply steps as a preview and turns the result into readable lines.
 * RunApplyStepsNoting wraps the status sink to capture the status text of the step that stopped,
 * runs the steps until one stops, and then restores the sink. PreviewApply sets up a dry recorder,
 * frozen shared values and the change and copy lists, and detaches the lists afterwards.
 * DescribePreview formats the outcome, store changes, commands and copies.
 */
#include "pages/ApplyPreview.h"

#include <string>
#include <utility>

#include "config/ConfigKeys.h"
#include "config/ConfigStore.h"
#include "pages/SharedValue.h"
#include "ui/ApplyOutcome.h"
#include "ui/MainWindowServices.h"

namespace zel {
namespace {

void NoteChange(std::vector<ApplyContext::StoreChange>& changes, const wchar_t* key, std::wstring value) {
  // The current stored text, empty when absent; the key is noted only when the new value differs
  // from it.
  std::wstring old = ReadConfigString(key, L"");
  if (old != value) changes.push_back({key, std::move(old), std::move(value)});
}

}  // namespace

StepsOutcome RunApplyStepsNoting(ApplyContext& context, const ApplySteps& steps) {
  std::wstring stepStatus;
  auto previous = context.statusSink;
  // Captures stepStatus by reference, which is why the previous sink is restored before the
  // function returns.
  context.statusSink = [&stepStatus, previous](const std::wstring& text) {
    stepStatus = text;
    if (previous) {
      previous(text);
    } else {
      SetMainStatusText(text);
    }
  };
  StepsOutcome outcome;
  for (const ApplyStep& step : steps) {
    // Cleared for each step, so a failure reports only the status its own step set; a step that
    // set none leaves failureText empty.
    stepStatus.clear();
    const StepResult result = step(context);
    if (!result.stop) continue;
    outcome.code = result.code;
    // A stop with code 0 is an early success and carries no failure text.
    if (result.code != 0) outcome.failureText = stepStatus;
    break;
  }
  context.statusSink = std::move(previous);
  return outcome;
}

ApplyPreview PreviewApply(ApplyContext& context, const ApplySteps& steps) {
  ApplyPreview preview;
  // Lives until the function returns, so every tool the steps start on this thread is answered dry
  // and recorded.
  ToolCallRecorder recorder(ToolCalls::kDryRun);
  const SharedValuesFrozen frozen;
  context.dryRun = true;
  context.storeChanges = &preview.changes;
  context.fileCopies = &preview.copies;
  // A preview shows its outcome in its own box: the status line keeps what it says.
  context.statusSink = [](const std::wstring&) {};
  preview.outcome = RunApplyStepsNoting(context, steps);
  context.storeChanges = nullptr;
  context.fileCopies = nullptr;
  // Role and enable keys are noted only when no step failed; e.g. a selected role 2 against a
  // stored 1 adds a change 1 -> 2 for the server type key.
  if (preview.outcome.code == 0) {
    NoteChange(preview.changes, keys::kServerType, std::to_wstring(context.SelectedRole()));
    NoteChange(preview.changes, keys::kEnable, RoleEnableWord(context.SelectedRole()));
  }
  preview.commands = recorder.Calls();
  return preview;
}

std::wstring DescribeFileCopy(const ApplyContext::FileCopy& copy) {
  return L"copy " + copy.source + L" -> " + copy.target + L" (backup .entbak)";
}

std::vector<std::wstring> DescribePreview(const ApplyPreview& preview) {
  std::vector<std::wstring> lines;
  const StepsOutcome& outcome = preview.outcome;
  // This code produces a single line and nothing else.
  if (outcome.code == 5) {
    lines.push_back(L"没有需要应用的更改：应用不会写入或运行任何内容。");
    return lines;
  }
  // A failing code still lists the changes, commands and copies noted before the stop.
  if (outcome.code != 0) {
    lines.push_back(L"检查未通过（代码 " + std::to_wstring(outcome.code) + L"）：" +
                    (outcome.failureText.empty() ? std::wstring(L"（无状态文字）") : outcome.failureText));
    lines.push_back(L"应用会在此停止。");
  }
  if (preview.changes.empty()) {
    lines.push_back(L"configure.DATA 不变。");
  } else {
    lines.push_back(L"configure.DATA 将写入（旧值 -> 新值）：");
    for (const ApplyContext::StoreChange& change : preview.changes) {
      lines.push_back(L"  " + change.key + L": " + change.oldValue + L" -> " + change.newValue);
    }
  }
  if (preview.commands.empty()) {
    lines.push_back(L"不运行任何命令。");
  } else {
    lines.push_back(L"将依次运行的命令：");
    for (std::size_t i = 0; i < preview.commands.size(); ++i) {
      lines.push_back(L"  " + std::to_wstring(i + 1) + L". " + DescribeToolCall(preview.commands[i]));
    }
  }
  if (!preview.copies.empty()) {
    lines.push_back(L"将复制的文件（原文件留作 .entbak 备份）：");
    for (const ApplyContext::FileCopy& copy : preview.copies) lines.push_back(L"  " + DescribeFileCopy(copy));
  }
  lines.push_back(L"（预览：未写入任何内容，未启动任何程序。）");
  return lines;
}

}  // namespace zel
