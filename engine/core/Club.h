#pragma once
// The main-thread club: runs bound calls on the UI thread for other threads.
#include "vane/Vane.h"

namespace zel::vane {

IVaneMainThreadClub* MainThreadClub();

}  // namespace zel::vane
