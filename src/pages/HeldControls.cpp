/*
 * Disables controls for an apply and restores them: HoldDisabled records each one's prior state,
 * and ReleaseHeld re-enables only those recorded as enabled.
 */
#include "pages/HeldControls.h"

namespace zel {

HeldControls HoldDisabled(const std::vector<ComPtr<IVaneElement>>& controls) {
  HeldControls held;
  for (const ComPtr<IVaneElement>& control : controls) {
    // Absent controls get no entry, so ReleaseHeld never meets a null.
    if (!control) continue;
    DWORD style = 0;
    control->GetStyle(&style);
    held.push_back({control, (style & VANE_STYLE_DISABLED) != 0});
    control->ModifyStyle(VANE_STYLE_DISABLED, 0);
    control->Refresh();
  }
  return held;
}

void ReleaseHeld(const HeldControls& held) {
  for (const HeldControl& h : held) {
    if (h.wasDisabled) continue;
    h.control->ModifyStyle(0, VANE_STYLE_DISABLED);
    h.control->Refresh();
  }
}

}  // namespace zel
