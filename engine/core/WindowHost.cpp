/*
 * Connects an element tree built from a page file to one window of the calling thread. Build
 * registers the host in a window-to-host map, lays out the tree and replaces the window procedure
 * with SubclassProc. For each message SubclassProc finds the host, lets Handle take paint, key and
 * mouse messages, passes the rest to the previous procedure, then reacts to size, destroy and
 * focus changes. Focus, the pressed element and the open drop-down are host state changed under
 * the engine lock; ValidateFocus repairs focus lazily at paint and after style or tree changes.
 * Detach undoes the registration and the subclassing, and the destructor, Close and WM_NCDESTROY
 * all reach it.
 */
#include "core/WindowHost.h"

#include <map>

#include "core/Errors.h"
#include "core/Focus.h"
#include "core/PageFile.h"
#include "core/Painter.h"
#include "core/Resources.h"
#include "core/Theme.h"

namespace zel::vane {
namespace {

// Guarded by the engine mutex.
std::map<HWND, WindowHost*>& Hosts() {
  // One entry per window: Build refuses a window that is already in the map, and Detach removes
  // only its own entry.
  static std::map<HWND, WindowHost*> hosts;
  return hosts;
}

// True when `ancestor` is `e` itself or any element on its parent chain; a null `e` gives false.
bool Within(const Element* e, const Element* ancestor) {
  for (; e != nullptr; e = e->Parent())
    if (e == ancestor) return true;
  return false;
}

}  // namespace

// refs_ starts at 1, so Attach takes over that first reference instead of adding another.
ComPtr<WindowHost> WindowHost::Create() {
  ComPtr<WindowHost> host;
  host.Attach(new WindowHost());  // reference-counted: Release deletes
  return host;
}

// Looked up under the engine lock; yields an empty ComPtr when no host is registered for the
// window.
ComPtr<WindowHost> WindowHost::FromWindow(HWND window) {
  EngineLock lock = LockEngine();
  auto it = Hosts().find(window);
  return it == Hosts().end() ? ComPtr<WindowHost>() : ComPtr<WindowHost>(it->second);
}

WindowHost::~WindowHost() { Detach(); }

// Only IUnknown and IVaneWindowHost are answered; *object is cleared first, so every failure
// leaves it null.
HRESULT WindowHost::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IVaneWindowHost) return E_NOINTERFACE;
  *object = static_cast<IVaneWindowHost*>(this);
  AddRef();
  return S_OK;
}

// The increment can be relaxed; the acq_rel decrement in Release makes earlier writes from other
// threads visible before the delete.
ULONG WindowHost::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG WindowHost::Release() {
  const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;  // reference-counted object: its last reference ends it
  return left;
}

// False after Detach, because hwnd_ is then null.
bool WindowHost::OnOwnerThread() const {
  return hwnd_ != nullptr && GetWindowThreadProcessId(hwnd_, nullptr) == GetCurrentThreadId();
}

// The client rectangle is in cells; the layout works in units, so it is converted before layout.
RECT WindowHost::WindowUnits() const {
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  return VaneCellsToUnits(client);
}

// Order matters: arguments and the page are checked first, then under the lock the host and window
// must both be free. Only then is the tree built and registered, the window sized, the tree laid
// out, the window subclassed and the first control focused.
HRESULT WindowHost::Build(HWND window, const wchar_t* pageFile, DWORD flags, IVaneElement** root) {
  if (root != nullptr) *root = nullptr;
  if (pageFile == nullptr) return Fail(E_INVALIDARG, L"Build: no page file");
  if (!IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
    return Fail(E_INVALIDARG, L"Build: not a window of the calling thread");
  std::wstring error;
  // The page is loaded before the engine lock is taken.
  const std::shared_ptr<const PageDesc> page = PageFor(pageFile, &error);
  if (!page) return Fail(E_FAIL, error);
  EngineLock lock = LockEngine();
  if (hwnd_ != nullptr) return Fail(E_UNEXPECTED, L"Build: this host already shows a page");
  if (Hosts().count(window) != 0) return Fail(E_UNEXPECTED, L"Build: another host already paints into the window");
  root_ = BuildElements(page->root);
  root_->SetOwner(this);
  hwnd_ = window;
  dialog_ = (flags & VANE_BUILD_DIALOG) != 0;
  Hosts()[window] = this;
  // Only a root that does not fill the window resizes it, to the root's right and bottom edges (x
  // + w by y + h units) converted to cells; position and z-order stay.
  if ((flags & VANE_BUILD_FIT_WINDOW) != 0 && !root_->layout.fill) {
    const Layout& l = root_->layout;
    const RECT cells = VaneUnitsToCells(RECT{0, 0, l.x + l.w, l.y + l.h});
    SetWindowPos(window, nullptr, 0, 0, cells.right, cells.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Laid out after the optional resize, so the tree sees the window's new client size.
  LayoutTree(*root_, WindowUnits());
  // The host is already in Hosts(), so SubclassProc finds it from the first message; previous_
  // receives whatever it leaves.
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowHost::SubclassProc)));
  focus_ = FirstControl(*root_);
  OwnerInvalidate();
  // The caller gets a reference of its own.
  if (root != nullptr) {
    *root = root_.Get();
    (*root)->AddRef();
  }
  return S_OK;
}

HRESULT WindowHost::GetRoot(IVaneElement** root) {
  if (root == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *root = root_.Get();
  if (*root == nullptr) return Fail(E_FAIL, L"GetRoot: no page has been built");
  (*root)->AddRef();
  return S_OK;
}

// Besides making the root visible, focus moves to the page's first control, dropping whatever was
// focused before.
HRESULT WindowHost::ShowPage() {
  EngineLock lock = LockEngine();
  if (!root_ || hwnd_ == nullptr) return Fail(E_FAIL, L"ShowPage: no page has been built");
  root_->SetStyleInternal(root_->Style() | VANE_STYLE_VISIBLE);
  focus_ = FirstControl(*root_);
  OwnerInvalidate();
  return S_OK;
}

// Safe to repeat, since a second call finds hwnd_ null. The procedure is restored only if it is
// still SubclassProc, so a procedure installed later over it stays. The map entry goes only if it
// names this host. root_ is kept for Close to release.
void WindowHost::Detach() {
  EngineLock lock = LockEngine();
  if (openDrop_) openDrop_->Close();
  if (hwnd_ != nullptr) {
    if (GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowHost::SubclassProc))
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    if (auto it = Hosts().find(hwnd_); it != Hosts().end() && it->second == this) Hosts().erase(it);
    InvalidateRect(hwnd_, nullptr, TRUE);
    HideCaret(hwnd_);
  }
  if (root_ && root_->OwnerOfRoot() == this) root_->SetOwner(nullptr);
  hwnd_ = nullptr;
  focus_.Reset();
  pressed_.Reset();
}

HRESULT WindowHost::Close() {
  // The local reference keeps the host alive through Detach and root_.Reset, even if they drop the
  // caller's other references.
  ComPtr<WindowHost> self(this);
  EngineLock lock = LockEngine();
  Detach();
  root_.Reset();
  return S_OK;
}

// S_FALSE with a null window when no page was built or the host was detached.
HRESULT WindowHost::GetHostWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *window = hwnd_;
  return hwnd_ != nullptr ? S_OK : S_FALSE;
}

// Focus is repaired first, so a control that was hidden or disabled since it took the focus is
// never reported.
HRESULT WindowHost::GetFocus(IVaneElement** element) {
  if (element == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  ValidateFocus();
  *element = focus_.Get();
  if (*element == nullptr) return S_FALSE;
  (*element)->AddRef();
  return S_OK;
}

HRESULT WindowHost::SetFocus(IVaneElement* element) {
  Element* e = Element::FromInterface(element);
  EngineLock lock = LockEngine();
  // The element must belong to this host's page and be able to take the focus; anything else
  // leaves the focus unchanged.
  if (e == nullptr || !root_ || e->Root() != root_.Get() || !CanFocus(*e))
    return Fail(E_INVALIDARG, L"SetFocus: not a control of this page that can take the focus");
  FocusOn(e);
  return S_OK;
}

// Setting the current focus again does nothing; any real move closes an open drop-down first.
void WindowHost::FocusOn(Element* element) {
  if (focus_.Get() == element) return;
  if (openDrop_) openDrop_->Close();
  focus_ = element;
  OwnerInvalidate();
}

// Focus stays while it is on a focusable element of the current root; otherwise it moves to the
// first control, which may be none.
void WindowHost::ValidateFocus() {
  if (!root_) return;
  if (focus_ && focus_->Root() == root_.Get() && CanFocus(*focus_)) return;
  focus_ = FirstControl(*root_);
}

void WindowHost::OwnerInvalidate() {
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, TRUE);
}

void WindowHost::OwnerStyleChanged(Element& element, DWORD before, DWORD after) {
  OwnerInvalidate();
  // The repaint is always requested; focus work is skipped off the owner thread and left to
  // ValidateFocus at paint.
  if (!OnOwnerThread() || !root_) return;  // focus is settled at the next paint
  // An open drop-down whose combo box can no longer take the focus is closed.
  if (openDrop_ && openDrop_->Combo() != nullptr && !CanFocus(*openDrop_->Combo())) openDrop_->Close();
  const bool appeared = (before & VANE_STYLE_VISIBLE) == 0 && (after & VANE_STYLE_VISIBLE) != 0;
  // A page or panel that appears takes the focus, unless it is on a control the user works in.
  if (appeared && element.GetKind() == Kind::Container && element.ShownInTree()) {
    // Example: with an edit of the main page focused, a panel that appears leaves the focus there.
    // When the focus is on a button, on nothing, or already inside the panel, it moves to the
    // first control FirstControl finds for the panel, if there is one.
    const bool working = focus_ && CanFocus(*focus_) && focus_->GetKind() != Kind::Button &&
                         focus_->Root() == root_.Get() && !Within(focus_.Get(), &element);
    if (!working)
      if (Element* first = FirstControl(*root_, &element)) focus_ = first;
  }
  // Still run after the container case, because the change may have hidden or disabled the focused
  // control.
  ValidateFocus();
}

void WindowHost::OwnerTreeChanged() {
  OwnerInvalidate();
  if (OnOwnerThread()) ValidateFocus();
}

// Rows go below the combo when they fit; otherwise above when there is room for all or more room
// than below, else below cut to fit. Client 24 rows, combo at 20 to 21, 8 wanted: below 3, above
// 20, so 8 rows from row 12. Client 6, combo at 2 to 3, 5 wanted: below 3, above 2, so 3 rows from
// row 3.
HRESULT WindowHost::OwnerOpenDropDown(Element& combo) {
  EngineLock lock = LockEngine();
  if (!CanFocus(combo) || combo.GetKind() != Kind::ComboBox) return S_FALSE;
  DropWindow* drop = combo.dropObject;
  if (drop == nullptr || drop->OwnerWindow() == nullptr)
    return Fail(E_FAIL, L"OpenDropDown: the combo box has no drop-down content");
  // Only one drop-down is open per host; a different one is closed first.
  if (openDrop_ && openDrop_.Get() != drop) openDrop_->Close();
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  const RECT c = VaneUnitsToCells(combo.Rect());
  int rows = drop->RowsWanted();
  const int below = client.bottom - c.bottom;
  const int above = c.top;
  int top = c.bottom;
  if (rows > below) {
    if (above >= rows || above > below) {
      rows = std::min(rows, above);
      top = c.top - rows;
    } else {
      rows = below;
    }
  }
  // No room either way opens nothing and leaves the focus as it was.
  if (rows <= 0) return S_FALSE;
  // Focus is set directly, not through FocusOn, which would close the drop-down it is opening.
  focus_ = &combo;
  openDrop_ = drop;
  drop->Open(this, RECT{c.left, top, c.right, top + rows});
  OwnerInvalidate();
  return S_OK;
}

HRESULT WindowHost::OwnerCloseDropDown() {
  EngineLock lock = LockEngine();
  return openDrop_ ? openDrop_->Close() : S_FALSE;
}

// Only the drop-down currently recorded is cleared, so a late notice from an earlier one cannot
// reset a newer one.
void WindowHost::DropDownClosed(DropWindow* drop) {
  EngineLock lock = LockEngine();
  if (openDrop_.Get() == drop) openDrop_.Reset();
  OwnerInvalidate();
}

// BeginPaint and EndPaint stay paired even without a surface or a root, so the update region is
// always validated. The engine lock covers only the tree painting. The caret is recreated after
// EndPaint and shown only while this window has the keyboard focus. The background uses the root's
// skin, else "dialog" or "window".
void WindowHost::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  zel::Surface* surface = zel::SurfaceFromDC(dc);
  bool caret = false;
  POINT caretAt{};
  if (surface != nullptr && root_) {
    EngineLock lock = LockEngine();
    ValidateFocus();
    const std::shared_ptr<const Theme> theme = CurrentTheme();
    surface->Clear(theme->Style(!root_->skin.empty() ? root_->skin : dialog_ ? L"dialog" : L"window"));
    PaintState state(*theme, *surface);
    state.focus = focus_.Get();
    const ComPtr<IVaneImagePainter> images = ImagePainter();
    state.images = images.Get();
    state.clip = RECT{0, 0, surface->Width(), surface->Height()};
    PaintTree(*root_, state);
    surface->MendWideCharacters();
    caret = state.caretVisible;
    caretAt = state.caret;
  }
  EndPaint(hwnd_, &ps);
  if (caret && ::GetFocus() == hwnd_) {
    CreateCaret(hwnd_, nullptr, 1, 1);
    SetCaretPos(caretAt.x, caretAt.y);
    ShowCaret(hwnd_);
  } else {
    HideCaret(hwnd_);
  }
}

LRESULT WindowHost::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Every message looks up its host again, so after Detach removes the entry the window falls back
  // to DefWindowProcW.
  ComPtr<WindowHost> host = FromWindow(hwnd);
  if (!host) return DefWindowProcW(hwnd, message, wParam, lParam);
  bool handled = false;
  const LRESULT result = host->Handle(message, wParam, lParam, &handled);
  if (handled) return result;
  const WNDPROC previous = host->previous_;
  // The host's follow-up runs after the previous procedure, so WM_SIZE is handled once the window
  // has taken its new size and WM_NCDESTROY only after the window's own cleanup.
  const LRESULT passed = CallWindowProcW(previous, hwnd, message, wParam, lParam);
  if (message == WM_SIZE) {
    EngineLock lock = LockEngine();
    // The host may have been detached or moved to another window while the message was passed on.
    if (host->root_ && host->hwnd_ == hwnd) {
      LayoutTree(*host->root_, host->WindowUnits());
      host->OwnerInvalidate();
    }
  } else if (message == WM_NCDESTROY) {
    // Removes the registration and restores the procedure before the window handle goes away.
    host->Detach();
  } else if (message == WM_SETFOCUS) {
    host->OwnerInvalidate();
  } else if (message == WM_KILLFOCUS) {
    // Losing the keyboard focus hides the caret and closes any open drop-down.
    HideCaret(hwnd);
    host->OwnerCloseDropDown();
  }
  return passed;
}

// Only WM_PAINT is always handled; the input handlers report whether they used the message, and
// everything else goes on to the previous procedure.
LRESULT WindowHost::Handle(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  switch (message) {
    case WM_PAINT:
      Paint();
      *handled = true;
      return 0;
    case WM_KEYDOWN: *handled = OnKeyDown(static_cast<UINT>(wParam)); return 0;
    case WM_SYSKEYDOWN: *handled = OnSysKeyDown(static_cast<UINT>(wParam)); return 0;
    case WM_CHAR:
    case WM_SYSCHAR: *handled = OnChar(static_cast<wchar_t>(wParam), message == WM_SYSCHAR); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL: *handled = OnMouse(message, wParam, lParam); return 0;
    default: return 0;
  }
}

}  // namespace zel::vane
