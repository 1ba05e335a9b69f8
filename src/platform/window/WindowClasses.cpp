// Window classes: process-wide, names compared without regard to ASCII case.
#include <algorithm>
#include <cwchar>

#include "platform/window/WindowTree.h"

using namespace zel::win;

// Fails with 0 on a null structure, a missing or empty name, or a null procedure. Only the name,
// style, procedure, background and cursor are kept, so extra bytes, icons and the menu name are
// dropped.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == 0 ||
      windowClass->lpfnWndProc == nullptr)
    return 0;
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  const std::wstring key = ClassKey(windowClass->lpszClassName);
  // A name that is already registered is refused, not replaced, so existing windows of that class
  // keep their procedure.
  if (t.classes.count(key) != 0) return 0;
  auto cls = std::make_shared<WindowClass>();
  cls->name = windowClass->lpszClassName;
  cls->style = windowClass->style;
  cls->proc = windowClass->lpfnWndProc;
  cls->background = windowClass->hbrBackground;
  cls->cursor = windowClass->hCursor;
  // Atoms come from one counter in the tree, so a name registered again after UnregisterClassW
  // gets a new atom.
  cls->atom = t.nextAtom++;
  t.classes.emplace(key, cls);
  return cls->atom;
}

BOOL UnregisterClassW(const wchar_t* className, void*) {
  if (className == nullptr) return FALSE;
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  auto it = t.classes.find(ClassKey(className));
  // `windows` counts the live windows of the class; the count drops only when a window is
  // unlinked.
  if (it == t.classes.end() || it->second->windows > 0) return FALSE;
  t.classes.erase(it);
  return TRUE;
}

BOOL GetClassInfoExW(void*, const wchar_t* className, WNDCLASSEXW* windowClass) {
  if (className == nullptr || windowClass == nullptr) return FALSE;
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  auto it = t.classes.find(ClassKey(className));
  if (it == t.classes.end()) return FALSE;
  const WindowClass& cls = *it->second;
  *windowClass = WNDCLASSEXW{};
  windowClass->style = cls.style;
  windowClass->lpfnWndProc = cls.proc;
  windowClass->hbrBackground = cls.background;
  windowClass->hCursor = cls.cursor;
  windowClass->lpszClassName = className;  // the caller's text: ours may go away
  return TRUE;
}

int GetClassNameW(HWND hwnd, wchar_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  Window* w = t.Find(hwnd);
  if (w == nullptr) return 0;
  const std::wstring& name = w->cls->name;
  // At most size - 1 characters are copied, leaving room for the terminator. A 10-character name
  // in a buffer of 4 copies 3 and returns 3.
  const int n = std::min(static_cast<int>(name.size()), size - 1);
  std::wmemcpy(buffer, name.data(), static_cast<std::size_t>(n));
  buffer[n] = 0;
  return n;
}
