#include "pages/ApplyWorker.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#include "config/ConfigStore.h"
#include "config/PendingApply.h"
#include "pages/PageMessages.h"
#include "pages/PageText.h"
#include "ui/MainWindowServices.h"

namespace zel {
namespace {

std::atomic<int> g_running{0};

// The entry of one field as the engine shows it; false when it cannot be read.
bool ReadEntry(const PageField& field, IVaneElement* control, std::wstring& entry) {
  if (control == nullptr) return false;
  if (field.kind == FieldKind::kCheckBox) {
    short checked = 0;
    if (FAILED(control->GetChecked(&checked))) return false;
    entry = checked != 0 ? L"1" : L"0";
    return true;
  }
  std::wstring text;
  if (FAILED(control->GetText(&text))) return false;
  entry = TrimWhiteSpace(text);
  return true;
}

// The page's controls back as they were and the focus on the entry to correct (if any).
void GiveBackControls(const ApplyJob& job, WORD fieldToCorrect) {
  RunWithMainWindow([&] {
    ReleaseHeld(job.held);
    for (std::size_t i = 0; i < job.fields.size() && i < job.controls.size(); ++i) {
      if (fieldToCorrect != 0 && job.fields[i].controlId == fieldToCorrect) {
        FocusMainWindowControl(job.controls[i].Get());
      }
    }
  });
}

int Finish(const ApplyJob& job, int code, int detail, WORD fieldToCorrect = 0) {
  GiveBackControls(job, code != 0 ? fieldToCorrect : 0);
  const LRESULT answer = NotifyApplyFinished(code, detail);
  if (code == 0 && answer == 0) {
    // Everything stored is now in force and the role recorded: nothing left to retry.
    ClearApplyPending();
    CloseMainWindow();
  }
  return code;
}

}  // namespace

int RunApplyJob(const ApplyJob& job) {
  std::vector<std::wstring> entries(job.fields.size());
  std::vector<std::wstring> stored(job.fields.size());
  for (std::size_t i = 0; i < job.fields.size(); ++i) {
    IVaneElement* control = i < job.controls.size() ? job.controls[i].Get() : nullptr;
    // An entry that cannot be read must not pass for an empty one: the apply fails instead.
    if (!ReadEntry(job.fields[i], control, entries[i])) {
      SetMainStatusText(msg::kEntryUnreadable);
      return Finish(job, 1, 0);
    }
    stored[i] = StoredFieldText(job.fields[i]);
  }
  ApplyContext context(job.fields, std::move(entries), std::move(stored), ReadConfigInt(keys::kServerType, 1),
                       job.selectedRole);
  for (const ApplyStep& step : job.steps) {
    const StepResult result = step(context);
    if (result.stop && result.code != 0) return Finish(job, result.code, 0, context.fieldToCorrect);
    if (result.stop) break;
  }
  SetMainStatusText(L"");
  return Finish(job, 0, context.successDetail);
}

bool StartApplyWorker(ApplyJob job) {
  ++g_running;
  try {
    std::thread([job = std::move(job)] {
      RunApplyJob(job);
      --g_running;
    }).detach();
  } catch (const std::system_error&) {
    --g_running;
    return false;
  }
  return true;
}

int RunningApplyWorkers() { return g_running.load(); }

}  // namespace zel
