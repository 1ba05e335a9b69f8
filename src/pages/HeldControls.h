#pragma once
// A page's controls held disabled while its apply worker runs, so that the screen never shows an
// entry other than the one being applied (the main window's buttons are held the same way).
// Each control gets back exactly the state it had: one that an enabling rule had disabled stays
// disabled. UI thread: the engine moves the keyboard focus off a control that is disabled.
#include <vector>

#include "vane/Vane.h"

namespace zel {

struct HeldControl {
  ComPtr<IVaneElement> control;
  bool wasDisabled = false;
};
using HeldControls = std::vector<HeldControl>;

// Disables every control given and remembers its state before.
HeldControls HoldDisabled(const std::vector<ComPtr<IVaneElement>>& controls);
// Gives each control its state back.
void ReleaseHeld(const HeldControls& held);

}  // namespace zel
