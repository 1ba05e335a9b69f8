/*
 * A combo box's drop-down list. Once Attach ties a DropWindow to a handle that RegisterDropHwnd
 * mapped to a combo element, the object lists its content's shown rows, tracks a highlighted row
 * and the first row shown, paints them and turns a click into a value event on the chosen row.
 * DropProc finds the object for a handle in a second map, filled by Attach, and passes each
 * message to Dispatch. Open, called by a WindowHost, shows the list; Close hides it and tells that
 * host.
 */
#include "core/DropWindow.h"

#include <algorithm>
#include <map>

#include "core/Errors.h"
#include "core/Painter.h"
#include "core/Theme.h"
#include "core/WindowHost.h"

namespace zel::vane {
namespace {

constexpr wchar_t kDropClass[] = L"VaneDropDown";

// Guarded by the engine mutex.
std::map<HWND, Element*>& Combos() {
  static std::map<HWND, Element*> combos;
  return combos;
}
std::map<HWND, DropWindow*>& Drops() {
  static std::map<HWND, DropWindow*> drops;
  return drops;
}

LRESULT DropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The reference is taken under the lock and the lock is dropped before dispatch, so handlers may
  // lock again and the object outlives a Release made during the message.
  ComPtr<DropWindow> drop;
  {
    EngineLock lock = LockEngine();
    auto it = Drops().find(hwnd);
    if (it != Drops().end()) drop = it->second;
  }
  if (!drop) return DefWindowProcW(hwnd, message, wParam, lParam);
  return DropWindow::Dispatch(drop.Get(), hwnd, message, wParam, lParam);
}

void EnsureDropClass() {
  WNDCLASSEXW existing;
  if (GetClassInfoExW(nullptr, kDropClass, &existing)) return;
  WNDCLASSEXW wc;
  wc.lpszClassName = kDropClass;
  wc.lpfnWndProc = &DropProc;
  RegisterClassExW(&wc);  // a racing registration by another thread fails harmlessly
}

}  // namespace

HWND CreateDropHwnd(HWND parent) {
  EnsureDropClass();
  // Made without WS_VISIBLE at 1x1; Open moves, sizes and shows it.
  return CreateWindowExW(0, kDropClass, L"", WS_CHILD, 0, 0, 1, 1, parent, nullptr, nullptr, nullptr);
}

void DestroyDropHwnd(HWND hwnd) {
  {
    EngineLock lock = LockEngine();
    // With its entry gone, Attach refuses the handle. DestroyWindow runs only while the window
    // exists and only from the thread that owns it.
    Combos().erase(hwnd);
  }
  if (IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) DestroyWindow(hwnd);
}

void RegisterDropHwnd(HWND hwnd, Element* combo) {
  EngineLock lock = LockEngine();
  Combos()[hwnd] = combo;
}

ComPtr<DropWindow> DropWindow::Create() {
  ComPtr<DropWindow> drop;
  drop.Attach(new DropWindow());  // reference-counted: Release deletes
  return drop;
}

DropWindow::~DropWindow() {
  EngineLock lock = LockEngine();
  // Each link is cut only if it still points at this, so a drop that has since taken over the
  // content, combo or handle keeps its own.
  if (content_ && content_->OwnerOfRoot() == this) content_->SetOwner(nullptr);
  if (combo_ != nullptr && combo_->dropObject == this) combo_->dropObject = nullptr;
  if (auto it = Drops().find(hwnd_); it != Drops().end() && it->second == this) Drops().erase(it);
}

HRESULT DropWindow::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IVaneDropWindow) return E_NOINTERFACE;
  *object = static_cast<IVaneDropWindow*>(this);
  AddRef();
  return S_OK;
}

ULONG DropWindow::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG DropWindow::Release() {
  const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;  // reference-counted object: its last reference ends it
  return left;
}

HRESULT DropWindow::Attach(HWND window) {
  EngineLock lock = LockEngine();
  auto it = Combos().find(window);
  if (it == Combos().end() || !IsWindow(window))
    return Fail(E_INVALIDARG, L"combox_drop_wnd: the window is not the drop-down of a combo box");
  // Example: drop B attaching to the handle of combo C, held by drop A, first unlinks B from its
  // earlier combo and handle, then closes A and clears A's combo, then links C and the handle to B
  // both ways.
  if (combo_ != nullptr && combo_->dropObject == this) combo_->dropObject = nullptr;
  if (auto old = Drops().find(hwnd_); old != Drops().end() && old->second == this) Drops().erase(old);
  Element* combo = it->second;
  if (combo->dropObject != nullptr && combo->dropObject != this) combo->dropObject->ComboGone();
  combo->dropObject = this;
  combo_ = combo;
  hwnd_ = window;
  Drops()[window] = this;
  return S_OK;
}

HRESULT DropWindow::SetContent(IVaneElement* content) {
  Element* e = Element::FromInterface(content);
  // A null content clears the list; an interface from outside this engine is refused.
  if (content != nullptr && e == nullptr) return Fail(E_INVALIDARG, L"SetContent: not an element of this engine");
  EngineLock lock = LockEngine();
  if (content_ && content_->OwnerOfRoot() == this) content_->SetOwner(nullptr);
  content_ = e;
  if (content_) {
    // Detached from any parent so this drop owns it as a root; highlight and scroll return to the
    // top because old row indexes no longer apply.
    content_->DetachFromParent();
    content_->SetOwner(this);
  }
  highlight_ = 0;
  firstShown_ = 0;
  OwnerInvalidate();
  return S_OK;
}

HRESULT DropWindow::GetContent(IVaneElement** content) {
  if (content == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *content = content_.Get();
  if (*content == nullptr) return S_FALSE;
  (*content)->AddRef();
  return S_OK;
}

HRESULT DropWindow::GetClientRect(RECT* rect) {
  if (rect == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  const LONG width = combo_ != nullptr ? combo_->Rect().right - combo_->Rect().left : 0;
  *rect = RECT{0, 0, width, heightUnits_};
  return S_OK;
}

HRESULT DropWindow::Move(const RECT& rect) {
  if (rect.bottom < rect.top || rect.right < rect.left) return Fail(E_INVALIDARG, L"Move: negative size");
  EngineLock lock = LockEngine();
  // Only the height is kept, and at least one row: a zero-height rectangle stores
  // kVaneUnitsPerRow.
  heightUnits_ = std::max<LONG>(rect.bottom - rect.top, kVaneUnitsPerRow);
  return S_OK;
}

void DropWindow::OwnerInvalidate() {
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, TRUE);
}

// A style change can alter which rows are shown, so it is handled as a tree change.
void DropWindow::OwnerStyleChanged(Element&, DWORD, DWORD) { OwnerTreeChanged(); }

void DropWindow::OwnerTreeChanged() {
  const int n = static_cast<int>(Rows().size());
  // With 3 rows left and the highlight at 4, the clamp gives 2; an empty list gives 0.
  highlight_ = std::clamp(highlight_, 0, std::max(0, n - 1));
  KeepHighlightShown();
  OwnerInvalidate();
}

// List content offers each shown child as a row; any other kind is a single row, itself, when
// shown. The pointers are borrowed, not counted.
std::vector<Element*> DropWindow::Rows() const {
  std::vector<Element*> rows;
  if (!content_) return rows;
  if (content_->GetKind() != Kind::List) {
    if (content_->Shown()) rows.push_back(content_.Get());
    return rows;
  }
  for (const ComPtr<Element>& c : content_->Children())
    if (c->Shown()) rows.push_back(c.Get());
  return rows;
}

int DropWindow::RowsWanted() const {
  EngineLock lock = LockEngine();
  return std::max<int>(1, VaneUnitsToRows(heightUnits_));
}

void DropWindow::Open(WindowHost* host, const RECT& cells) {
  EngineLock lock = LockEngine();
  host_ = host;
  open_ = true;
  // At least one row. The highlight starts on the last row whose text equals the combo's, because
  // the loop does not stop at a match; with no match it stays at 0.
  shownRows_ = std::max<int>(1, cells.bottom - cells.top);
  const std::vector<Element*> rows = Rows();
  highlight_ = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (combo_ != nullptr && rows[i]->Text() == combo_->Text()) highlight_ = static_cast<int>(i);
  firstShown_ = 0;
  KeepHighlightShown();
  SetWindowPos(hwnd_, HWND_TOP, cells.left, cells.top, cells.right - cells.left, cells.bottom - cells.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  OwnerInvalidate();
}

HRESULT DropWindow::Close() {
  ComPtr<DropWindow> self(this);  // the host lets go of its reference below
  EngineLock lock = LockEngine();
  if (!open_) return S_FALSE;
  open_ = false;
  if (IsWindow(hwnd_)) ShowWindow(hwnd_, SW_HIDE);
  // A second Close returns S_FALSE above without telling the host again; exchange clears host_
  // before the call, so the host is told once.
  if (WindowHost* host = std::exchange(host_, nullptr)) host->DropDownClosed(this);
  return S_OK;
}

void DropWindow::ComboGone() {
  EngineLock lock = LockEngine();
  Close();
  combo_ = nullptr;
}

// With 5 rows shown, firstShown_ 0 and highlight 7, firstShown_ becomes 3, showing rows 3 to 7;
// the clamp keeps it between 0 and the row count minus 5, which is 0 when all rows fit.
void DropWindow::KeepHighlightShown() {
  if (shownRows_ <= 0) return;
  if (highlight_ < firstShown_) firstShown_ = highlight_;
  if (highlight_ >= firstShown_ + shownRows_) firstShown_ = highlight_ - shownRows_ + 1;
  const int n = static_cast<int>(Rows().size());
  firstShown_ = std::clamp(firstShown_, 0, std::max(0, n - shownRows_));
}

void DropWindow::MoveHighlight(int step) {
  EngineLock lock = LockEngine();
  const int n = static_cast<int>(Rows().size());
  if (n == 0) return;
  highlight_ = std::clamp(highlight_ + step, 0, n - 1);
  KeepHighlightShown();
  OwnerInvalidate();
}

void DropWindow::HighlightEdge(bool last) {
  EngineLock lock = LockEngine();
  highlight_ = last ? std::max(0, static_cast<int>(Rows().size()) - 1) : 0;
  KeepHighlightShown();
  OwnerInvalidate();
}

// y is a row offset from the window's top: with firstShown_ 3, y 2 gives row 5, and anything
// outside the shown rows gives -1.
int DropWindow::RowAt(int y) const {
  const int index = firstShown_ + y;
  return y >= 0 && y < shownRows_ && index < static_cast<int>(Rows().size()) ? index : -1;
}

void DropWindow::ChooseHighlighted() {
  int index = 0;
  {
    EngineLock lock = LockEngine();
    index = highlight_;
  }
  Choose(index);
}

void DropWindow::Choose(int index) {
  // self keeps this alive through Close. The row holds its own reference, so the event is raised
  // outside the lock and its handlers may call back into the engine. An out-of-range or disabled
  // row is ignored and the list stays open.
  ComPtr<DropWindow> self(this);
  ComPtr<Element> row;
  {
    EngineLock lock = LockEngine();
    const std::vector<Element*> rows = Rows();
    if (index < 0 || index >= static_cast<int>(rows.size()) || !rows[static_cast<std::size_t>(index)]->EnabledInTree())
      return;
    row = rows[static_cast<std::size_t>(index)];
  }
  RaiseValueEvent(row.Get(), row->Events(), VANE_VALUE_CLICKED, static_cast<UINT>(index));
  Close();
}

void DropWindow::Paint() {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint stay paired even when the DC has no surface. The highlighted row goes
  // to PaintControl as focus; arrows in the last column mark rows hidden above or below, plain ^
  // and v under ASCII frames.
  HDC dc = BeginPaint(hwnd_, &ps);
  zel::Surface* surface = zel::SurfaceFromDC(dc);
  if (surface != nullptr) {
    EngineLock lock = LockEngine();
    const std::shared_ptr<const Theme> theme = CurrentTheme();
    const int width = surface->Width();
    surface->Fill(RECT{0, 0, width, surface->Height()}, U' ', theme->Style(L"list"));
    const std::vector<Element*> rows = Rows();
    PaintState state(*theme, *surface);
    state.clip = RECT{0, 0, width, surface->Height()};
    if (highlight_ >= 0 && highlight_ < static_cast<int>(rows.size()))
      state.focus = rows[static_cast<std::size_t>(highlight_)];
    for (int y = 0; y < shownRows_ && firstShown_ + y < static_cast<int>(rows.size()); ++y)
      PaintControl(*rows[static_cast<std::size_t>(firstShown_ + y)], state, RECT{0, y, width, y + 1});
    const bool ascii = theme->asciiFrames;
    if (firstShown_ > 0) surface->PutText(width - 1, 0, ascii ? L"^" : L"▲", theme->Style(L"list"));
    if (firstShown_ + shownRows_ < static_cast<int>(rows.size()))
      surface->PutText(width - 1, shownRows_ - 1, ascii ? L"v" : L"▼", theme->Style(L"list"));
    surface->MendWideCharacters();
  }
  EndPaint(hwnd_, &ps);
}

// Static, with the drop passed in, so DropProc's reference keeps it alive. Pressing or moving only
// shifts the highlight; the release chooses the row under the pointer outside the lock, since
// Choose locks itself; a forward wheel turn moves up one row.
LRESULT DropWindow::Dispatch(DropWindow* drop, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      drop->Paint();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE: {
      EngineLock lock = LockEngine();
      const int index = drop->RowAt(GET_Y_LPARAM(lParam));
      if (index >= 0 && index != drop->highlight_) {
        drop->highlight_ = index;
        drop->OwnerInvalidate();
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      int index = -1;
      {
        EngineLock lock = LockEngine();
        index = drop->RowAt(GET_Y_LPARAM(lParam));
      }
      if (index >= 0) drop->Choose(index);
      return 0;
    }
    case WM_MOUSEWHEEL:
      drop->MoveHighlight(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace zel::vane
