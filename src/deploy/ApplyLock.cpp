#include <memory>
#include <mutex>
#include <utility>

#include "deploy/DeployOperations.h"
#include "platform/NamedMutex.h"

namespace {

std::mutex g_guard;
// The apply lock while this process holds it.
std::unique_ptr<zel::NamedMutex> g_applyMutex;
zel::RestoreMainWindowHook g_restoreHook;

}  // namespace

namespace zel {

void SetRestoreMainWindowHook(RestoreMainWindowHook hook) {
  std::lock_guard lock(g_guard);
  g_restoreHook = std::move(hook);
}

}  // namespace zel

bool CDeployOperations::IsApplyRunning() {
  // Machine-wide: two administrators in two sessions must not apply to one installation at once.
  bool alreadyExists = false;
  std::unique_ptr<zel::NamedMutex> mutex =
      zel::NamedMutex::Create(zel::kApplyMutexName, zel::MutexScope::Machine, alreadyExists);
  if (!mutex) return false;
  if (alreadyExists) {
    zel::RestoreMainWindowHook hook;
    {
      std::lock_guard lock(g_guard);
      hook = g_restoreHook;
    }
    if (hook) hook();
    return true;
  }
  std::lock_guard lock(g_guard);
  g_applyMutex = std::move(mutex);
  return false;
}

bool CDeployOperations::ReleaseApplyMutex() {
  std::unique_ptr<zel::NamedMutex> held;
  {
    std::lock_guard lock(g_guard);
    held = std::move(g_applyMutex);
  }
  return held != nullptr;
}

bool CDeployOperations::HoldsApplyMutex() const {
  std::lock_guard lock(g_guard);
  return g_applyMutex != nullptr;
}
