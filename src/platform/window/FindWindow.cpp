#include "platform/window/Internal.h"
#include "platform/window/RemoteWindows.h"
#include "platform/window/WindowTree.h"

using namespace zel::win;

namespace zel::win {

// A top-level window of this process by class and title, topmost first.
HWND FindLocalWindow(const wchar_t* className, const wchar_t* title) {
  const std::wstring key = className == nullptr ? L"" : ClassKey(className);
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  for (auto it = t.topLevels.rbegin(); it != t.topLevels.rend(); ++it) {
    Window* w = t.Find(*it);
    if (w == nullptr || w->destroying) continue;
    if (className != nullptr && ClassKey(w->cls->name) != key) continue;
    if (title != nullptr && w->title != title) continue;
    return w->handle;
  }
  return nullptr;
}

}  // namespace zel::win

HWND FindWindowW(const wchar_t* className, const wchar_t* windowName) {
  if (HWND local = FindLocalWindow(className, windowName)) return local;
  // Other processes are asked by class: without one there is no name to ask.
  if (className == nullptr || className[0] == 0) return nullptr;
  return RemoteFindWindow(className, windowName);
}
