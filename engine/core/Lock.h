#pragma once
// The engine's one mutex. It guards every element, tree and host; it is recursive because
// painting and input call back into elements. Sinks and other outside code are never called
// with it held.
#include <mutex>

namespace zel::vane {

std::recursive_mutex& EngineMutex();
using EngineLock = std::unique_lock<std::recursive_mutex>;
inline EngineLock LockEngine() { return EngineLock(EngineMutex()); }

}  // namespace zel::vane
