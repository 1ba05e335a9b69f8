#include "program/Unattended.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/RunLog.h"
#include "app/StringTable.h"
#include "config/ConfigKeys.h"
#include "config/ConfigStore.h"
#include "config/PendingApply.h"
#include "config/RoleTable.h"
#include "deploy/DeployOperations.h"
#include "pages/AdvSettingPage.h"
#include "pages/ApplyPreview.h"
#include "pages/ConfigPageBase.h"
#include "pages/PageFactory.h"
#include "pages/PageMessages.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"
#include "platform/NamedMutex.h"
#include "platform/Strings.h"
#include "platform/terminal/TerminalCheck.h"
#include "platform/window/HeadlessDisplay.h"
#include "program/UnattendedDialogs.h"
#include "program/UnattendedReport.h"
#include "program/WinMain.h"
#include "ui/AppModule.h"
#include "ui/ApplyOutcome.h"
#include "ui/MainDlg.h"
#include "ui/RunOutcome.h"

namespace {

using zel::UnattendedMode;
using zel::UnattendedResult;

// An answers file is a few lines per host: anything bigger is not one.
constexpr std::uint64_t kLargestAnswersFile = 1 << 20;

void Line(const std::string& text) { std::fprintf(stderr, "ZelServerConfig: %s\n", text.c_str()); }

bool ReadAnswersFile(const std::string& path, std::vector<zel::Answer>& answers, std::string& error) {
  const std::wstring wide = zel::Utf8ToWide(path);
  if (zel::IsDirectory(wide)) {
    error = "--answers " + path + ": a directory, not an answers file";
    return false;
  }
  std::string bytes;
  zel::FileHandle file = zel::FileHandle::OpenForReading(wide);
  std::uint64_t size = 0;
  if (!file.IsOpen() || !file.Size(size)) {
    error = "--answers " + path + ": missing or cannot be read";
    return false;
  }
  if (size > kLargestAnswersFile || !zel::ReadWholeFile(path, bytes)) {
    error = "--answers " + path + (size > kLargestAnswersFile ? ": larger than 1 MiB" : ": cannot be read");
    return false;
  }
  return zel::ParseAnswersText(bytes, path, answers, error);
}

// A failure's status text: the one its step showed, else the text of the box the wizard shows.
std::wstring StatusOf(const zel::StepsOutcome& outcome) {
  if (outcome.code == 0 || outcome.code == 5 || !outcome.failureText.empty()) return outcome.failureText;
  const zel::ApplyOutcome box = zel::DescribeApplyOutcome(outcome.code, 0, false);
  return box.text != nullptr ? box.text : L"";
}

int ExitOf(int code) {
  if (code == 0) return zel::kExitApplied;
  return code == 5 ? zel::kExitNothingChanged : zel::kExitFailed;
}

// --check and --preview: the dry run of the page's steps.
void DryRun(CConfigPageBase& page, UnattendedResult& result) {
  const zel::ApplyJob job = page.Job();
  std::optional<zel::ApplyContext> context;
  if (!zel::ReadApplyContext(job, context)) {
    result.code = 1;
    result.status = zel::msg::kEntryUnreadable;
    return;
  }
  zel::ApplyPreview preview = zel::PreviewApply(*context, job.steps);
  result.code = preview.outcome.code;
  result.status = StatusOf(preview.outcome);
  if (result.mode == UnattendedMode::kCheck) {
    result.exitStatus = result.code == 0 || result.code == 5 ? zel::kExitApplied : zel::kExitFailed;
    return;
  }
  result.exitStatus = ExitOf(result.code);
  if (!result.json) {
    for (const std::wstring& line : zel::DescribePreview(preview)) std::printf("%s\n", zel::WideToUtf8(line).c_str());
  }
  result.changes = std::move(preview.changes);
  result.commands = std::move(preview.commands);
  result.copies = std::move(preview.copies);
}

// servertype and enable, as the main window records them after a success; each change noted.
bool RecordAppliedRole(int role, std::vector<zel::ApplyContext::StoreChange>& changes) {
  const std::pair<const wchar_t*, std::wstring> writes[] = {{zel::keys::kServerType, std::to_wstring(role)},
                                                            {zel::keys::kEnable, zel::RoleEnableWord(role)}};
  for (const auto& [key, value] : writes) {
    std::wstring old = zel::ReadConfigString(key, L"");
    if (!zel::WriteConfigString(key, value)) return false;
    if (old != value) changes.push_back({key, std::move(old), value});
  }
  return true;
}

// The apply lock, taken before a dialog's Save writes anything. False (status 3) when another
// apply holds it.
bool TakeApplyLock(UnattendedResult& result) {
  if (!CDeployOperations::Instance().IsApplyRunning()) return true;
  result.code = -1;
  result.exitStatus = zel::kExitBusy;
  result.status = zel::msg::kMsg214;
  Line(zel::WideToUtf8(result.status) + " (another apply is running; nothing was applied)");
  return false;
}

// --apply, holding the apply lock (TakeApplyLock): the steps with their tools, then the role
// recorded as the main window records it after a success.
void Apply(CConfigPageBase& page, UnattendedResult& result) {
  CDeployOperations& ops = CDeployOperations::Instance();
  const zel::ApplyJob job = page.Job();
  std::optional<zel::ApplyContext> context;
  zel::StepsOutcome outcome{1, zel::msg::kEntryUnreadable};
  if (zel::ReadApplyContext(job, context)) {
    zel::ToolCallRecorder recorder(zel::ToolCalls::kRun);
    context->storeChanges = &result.changes;
    context->fileCopies = &result.copies;
    context->statusSink = [](const std::wstring& text) { Line(zel::WideToUtf8(text)); };
    outcome = zel::RunApplyStepsNoting(*context, job.steps);
    result.commands = recorder.Calls();
    result.commandsRan = true;
    if (outcome.code == 0 && !RecordAppliedRole(result.role, result.changes)) {
      outcome = {1, zel::msg::kStoreWriteFailed};
      Line(zel::WideToUtf8(outcome.failureText));
    } else if (outcome.code == 0) {
      zel::ClearApplyPending();  // everything stored is in force: nothing left to retry
    }
  }
  WriteRunLog(L"unattended apply of role %d: result = %d", result.role, outcome.code);
  ops.ReleaseApplyMutex();
  result.code = outcome.code;
  result.status = StatusOf(outcome);
  result.exitStatus = ExitOf(outcome.code);
}

// The keys a dialog's Save wrote (or would write) come first, as they are written first; a key
// the page's apply writes as well is told once, old to newest.
void NoteDialogChanges(std::vector<zel::ApplyContext::StoreChange> dialog,
                       std::vector<zel::ApplyContext::StoreChange>& changes) {
  for (auto& change : changes) {
    const auto same = std::find_if(dialog.begin(), dialog.end(), [&](const auto& d) { return d.key == change.key; });
    if (same == dialog.end()) {
      dialog.push_back(std::move(change));
    } else {
      same->newValue = std::move(change.newValue);
    }
  }
  changes = std::move(dialog);
}

// The answered dialogs saved (or, dry, handed over) before the page's apply, as the
// administrator presses their Save first; --apply takes the apply lock before. False when a
// dialog refused, its text in `result`.
bool SaveDialogs(zel::UnattendedDialogs& dialogs, std::vector<zel::ApplyContext::StoreChange>& changes,
                 UnattendedResult& result) {
  if (result.mode == UnattendedMode::kFields) return true;
  // Busy: the page's apply is not run and says so (RunOnPage).
  if (result.mode == UnattendedMode::kApply && !TakeApplyLock(result)) return true;
  std::wstring refusal;
  if (dialogs.Save(result.mode != UnattendedMode::kApply, changes, refusal)) return true;
  if (result.mode == UnattendedMode::kApply) CDeployOperations::Instance().ReleaseApplyMutex();
  result.code = 1;
  result.exitStatus = zel::kExitFailed;
  result.status = refusal;
  Line(zel::WideToUtf8(refusal));
  return false;
}

// The main window on the headless display, the role's page made as Next makes it, the answers
// typed in, and the mode run.
int RunOnPage(const zel::UnattendedOptions& options, const std::vector<zel::Answer>& answers,
              UnattendedResult& result) {
  CMainDlg window(&CreateConfigPage);
  if (window.Create(nullptr) == nullptr) {
    Line("the pages cannot be set up: " + zel::WideToUtf8(window.EngineError()));
    return zel::kExitFailed;
  }
  // Defaults shown for a store that exists but cannot be read would pass for stored values.
  if (const std::optional<std::wstring> problem = zel::ConfigStoreReadProblem()) {
    Line(zel::WideToUtf8(*problem) + "; nothing was done");
    return zel::kExitFailed;
  }
  const RoleInfo* role = zel::FindRole(options.role);
  std::shared_ptr<CConfigPageBase> page;
  if (window.OnRoleSelected(role->name) == 1 && SUCCEEDED(window.OnNext())) {
    page = std::dynamic_pointer_cast<CConfigPageBase>(window.Page(options.role));
  }
  std::string error;
  std::vector<zel::Answer> pageAnswers = answers;
  std::optional<zel::UnattendedDialogs> dialogs;
  bool opened = true;
  // Only an apply writes: listing, checking and previewing open the dialogs to read them.
  zel::AllowKeyPathUpgradeOnOpen(options.mode == UnattendedMode::kApply);
  if (!page) {
    error = std::string("the role ") + zel::RoleShortName(options.role) + " has no page in this build";
  } else if (dialogs.emplace(options.role); !dialogs->Take(pageAnswers, error) ||
             !zel::PutAnswers(*page, pageAnswers, error, zel::RolePageFile(*role)) ||
             !dialogs->Open(options.mode == UnattendedMode::kFields, error, opened)) {
    if (opened) error = "bad answers: " + error;
  }
  if (!error.empty()) {
    Line(error);
    return opened ? zel::kExitBadArguments : zel::kExitFailed;
  }
  result.fields = zel::NameFields(*page);
  if (options.mode == UnattendedMode::kFields) {
    for (zel::NamedField& field : dialogs->Fields()) result.fields.push_back(std::move(field));
  }
  std::vector<zel::ApplyContext::StoreChange> dialogChanges;
  if (!SaveDialogs(*dialogs, dialogChanges, result)) {
    if (options.json) std::printf("%s\n", zel::DescribeAsJson(result).c_str());
    return result.exitStatus;
  }
  switch (options.mode) {
    case UnattendedMode::kFields:
      if (!options.json) {
        for (const zel::NamedField& f : result.fields) {
          std::printf("%s=%s\n", zel::WideToUtf8(f.name).c_str(), f.secret ? "" : zel::WideToUtf8(ShownEntry(f)).c_str());
        }
      }
      break;
    case UnattendedMode::kCheck:
    case UnattendedMode::kPreview: DryRun(*page, result); break;
    case UnattendedMode::kApply:
      if (result.exitStatus != zel::kExitBusy) Apply(*page, result);
      break;
    case UnattendedMode::kNone: break;
  }
  if (!result.status.empty() && options.mode != UnattendedMode::kApply) Line(zel::WideToUtf8(result.status));
  NoteDialogChanges(dialogChanges, result.changes);
  result.logPath = zel::RunLogPath();
  // The line the wizard prints at its end: the outcome and where the run log is.
  if (options.mode == UnattendedMode::kApply && result.exitStatus != zel::kExitBusy) {
    std::fprintf(stderr, "%s\n",
                 zel::DescribeRunEnd(zel::OutcomeOfApply(result.code, result.status, L""), result.logPath).c_str());
  }
  if (options.json) std::printf("%s\n", zel::DescribeAsJson(result).c_str());
  std::fflush(stdout);
  return result.exitStatus;
}

}  // namespace

int RunUnattended(const std::vector<std::string>& args) {
  zel::EnsureUtf8Locale();
  zel::UnattendedOptions options;
  std::string error;
  std::vector<zel::Answer> answers;
  if (!zel::ParseUnattendedOptions(args, options, error) ||
      (!options.answersFile.empty() && !ReadAnswersFile(options.answersFile, answers, error))) {
    Line(error + " (see docs/UNATTENDED.md)");
    return zel::kExitBadArguments;
  }
  answers.insert(answers.end(), options.sets.begin(), options.sets.end());  // --set wins
  // One wizard per login session, attended or not: an apply must not race the open wizard.
  bool another = false;
  std::unique_ptr<zel::NamedMutex> instance =
      zel::NamedMutex::Create(kInstanceMutexName, zel::MutexScope::Session, another);
  if (another && options.mode == UnattendedMode::kApply) {
    Line("another wizard is running in this login session; nothing was applied");
    return zel::kExitBusy;
  }
  if (!StartProgramLibraries(nullptr)) return zel::kExitFailed;
  std::shared_ptr<zel::HeadlessDisplay> display = zel::InstallHeadlessDisplay(80, 23);
  CMessageLoop loop;
  zel::AppModule().AddMessageLoop(&loop);
  UnattendedResult result;
  result.role = options.role;
  result.mode = options.mode;
  result.json = options.json;
  const int status = RunOnPage(options, answers, result);
  zel::AppModule().RemoveMessageLoop();
  zel::SetDisplay(nullptr);
  zel::AppModule().Term();
  return status;
}
