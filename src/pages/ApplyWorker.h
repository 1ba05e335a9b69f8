#pragma once
// The frame of every apply worker: read the entries through the engine and the stored texts,
// run the page's steps in order, and end with exactly one apply-finished notification (which is
// what releases the apply lock). After a success the status line is emptied, the notification
// carries code 0 and, unless the main window could not record the role, the wizard is closed.
#include <vector>

#include "pages/PageFields.h"

#include "pages/ApplyContext.h"
#include "pages/HeldControls.h"
#include "vane/Vane.h"

namespace zel {

// The frame also ends what the page began when Apply started it: the controls it held disabled
// are enabled again and, when a Check or Detect refused an entry, that entry takes the focus,
// both before the outcome box, so that the box closes onto the entry to correct. A success
// removes the marker of an unfinished apply (config/PendingApply.h); a failure leaves it.

// Everything a worker needs, copied on the UI thread when Apply starts it: the worker holds no
// page and no window, so either may go while it runs. Steps capture values (a dialog-shared
// value is copied when Steps() makes the step), never the page.
struct ApplyJob {
  std::vector<PageField> fields;
  std::vector<ComPtr<IVaneElement>> controls;  // one per field; null when the page lacks it
  ApplySteps steps;
  int selectedRole = 0;
  HeldControls held;  // the page's controls, disabled while the worker runs (pages/HeldControls.h)
};

// Runs the job on the calling thread; returns the code it sent.
int RunApplyJob(const ApplyJob& job);

// Runs the job on a thread of its own, which nobody waits for. False when no thread could be
// started (the caller then reports the failure itself).
bool StartApplyWorker(ApplyJob job);

// How many workers are running in this process.
int RunningApplyWorkers();

}  // namespace zel
