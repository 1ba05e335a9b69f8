#include "config/PendingApply.h"

#include "config/ConfigStore.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"
#include "platform/Strings.h"

namespace zel {
namespace {

// For whoever finds the file beside the store.
constexpr char kMarkerText[] =
    "An apply wrote configure.DATA and did not finish; the next apply runs in full.\n";

}  // namespace

std::wstring PendingApplyMarkerPath() { return ConfigFilePath() + L".pending"; }

bool MarkApplyPending() {
  return EditFileAtomically(WideToUtf8(PendingApplyMarkerPath()), [](std::string& bytes, bool) {
    if (bytes == kMarkerText) return EditOutcome::kUnchanged;
    bytes = kMarkerText;
    return EditOutcome::kWrite;
  }) && ApplyPending();
}

bool ApplyPending() {
  const std::wstring path = PendingApplyMarkerPath();
  std::string bytes;
  // A marker that exists but cannot be read still says the apply did not finish.
  return ReadWholeFile(WideToUtf8(path), bytes) || WholeFileReadProblem(WideToUtf8(path)).has_value();
}

bool ClearApplyPending() {
  RemoveFile(PendingApplyMarkerPath());
  return !ApplyPending();
}

}  // namespace zel
