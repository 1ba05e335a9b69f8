#pragma once
// The values the application server page and its advanced settings dialog share. The dialog sets
// them on the UI thread when the administrator saves; the page copies them when Apply starts its
// worker, and the worker sets the address it chose and clears the flag once the store holds it.
// Every access goes through the value's lock (pages/SharedValue.h).
#include <string>

#include "pages/SharedValue.h"

namespace zel::app {

// The report server the application server reports to, as the dialog last showed or saved it.
inline SharedValue<std::wstring> reportServerAddress{L"127.0.0.1"};
// Nonzero: the administrator changed the dialog's settings since the last apply wrote the store,
// so an apply with otherwise unchanged entries still runs. Each such save sets a new number
// (SetAdvancedChanged), so that an apply clears only the save it took in, never one made while
// it ran. An apply that fails before it wrote
// the store leaves it set.
inline SharedValue<int> advancedChanged{0};

// Marks a save of the dialog that changed something (UI thread).
inline void SetAdvancedChanged() {
  static int saves = 0;
  saves = saves % 1000000 + 1;
  advancedChanged.Set(saves);
}

// Puts both back to their initial values (tests).
inline void ResetSharedForTests() {
  reportServerAddress.Reset();
  advancedChanged.Reset();
}

}  // namespace zel::app
