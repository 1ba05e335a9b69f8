// The reading box: wrapping, the scroll position, and the modal window around a hosted page.
#include "ui/TextView.h"

#include <algorithm>

#include "platform/window/Dialog.h"
#include "platform/window/Surface.h"
#include "platform/window/WinWindows.h"
#include "platform/window/WindowImpl.h"
#include "ui/ElementLookup.h"
#include "ui/VaneEngine.h"

namespace zel {
namespace {

constexpr wchar_t kViewClass[] = L"ZelTextView";
constexpr WORD kTextId = 101;
constexpr WORD kPositionId = 102;
// Engine units of one cell (docs/PAGE_FORMAT.md).
constexpr int kCellWidth = 8;
// Used to turn label 101's rectangle into columns and rows, rounding to the nearest cell.
constexpr int kCellHeight = 25;

struct ViewState {
  std::vector<std::wstring> rows;
  // A placeholder of 0 rows shown through a 1-row window. ShowTextView replaces it once the text's
  // size is known.
  ScrollPosition scroll{0, 1};
  ComPtr<IVaneElement> text;
  ComPtr<IVaneElement> position;
};

void Render(ViewState& state) {
  std::wstring shown;
  // The end is clamped, so the last page can be short. For example, with top 10, a 5-row window
  // and 12 rows, only rows 10 and 11 are shown. Rows are joined by line breaks, with none at the
  // end.
  const int end = std::min(state.scroll.Top() + state.scroll.Rows(), state.scroll.Total());
  for (int i = state.scroll.Top(); i < end; ++i) {
    if (i > state.scroll.Top()) shown += L'\n';
    shown += state.rows[static_cast<std::size_t>(i)];
  }
  state.text->SetText(shown.c_str());
  state.text->Refresh();
  if (state.position) {
    state.position->SetText(state.scroll.Describe().c_str());
    state.position->Refresh();
  }
}

// The keys the hosted page leaves to the window (it has no control to take them).
bool Scroll(ViewState& state, UINT key) {
  // Page Up and Page Down move one row less than the window's height, so one row stays in view for
  // context. A 1-row window still moves by 1.
  const int page = std::max(1, state.scroll.Rows() - 1);
  switch (key) {
    case VK_UP: state.scroll.MoveBy(-1); return true;
    case VK_DOWN: state.scroll.MoveBy(1); return true;
    case VK_PRIOR: state.scroll.MoveBy(-page); return true;
    case VK_NEXT: state.scroll.MoveBy(page); return true;
    case VK_HOME: state.scroll.ToStart(); return true;
    case VK_END: state.scroll.ToEnd(); return true;
    default: return false;
  }
}

LRESULT ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<ViewState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // The state pointer is null before ShowTextView stores it and after it clears it. Messages then
  // go to the default procedure.
  if (state == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CLOSE: EndDialog(hwnd, IDCANCEL); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
        EndDialog(hwnd, IDOK);
        return 0;
      }
      if (Scroll(*state, static_cast<UINT>(wParam))) Render(*state);
      return 0;
    case WM_MOUSEWHEEL:
      // Only the wheel's direction counts: each message moves 3 rows, whatever its delta.
      state->scroll.MoveBy(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -3 : 3);
      Render(*state);
      return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void EnsureViewClass() {
  WNDCLASSEXW existing;
  // The class is registered once per process; later calls find it and return.
  if (GetClassInfoExW(nullptr, kViewClass, &existing)) return;
  WNDCLASSEXW wc;
  wc.lpszClassName = kViewClass;
  wc.lpfnWndProc = &ViewProc;
  RegisterClassExW(&wc);
}

}  // namespace

std::vector<std::wstring> WrapRows(const std::vector<std::wstring>& lines, int columns) {
  columns = std::max(columns, 2);
  std::vector<std::wstring> rows;
  for (const std::wstring& line : lines) {
    rows.emplace_back();
    int used = 0;
    for (wchar_t ch : line) {
      const int width = CharWidth(static_cast<char32_t>(ch));
      // The break comes before the character that would overflow, and every source line starts a
      // new row. With 4 columns, "ab中文" (widths 1, 1, 2, 2) becomes "ab中" and "文".
      if (used + width > columns) {
        rows.emplace_back();
        used = 0;
      }
      rows.back().push_back(ch);
      used += width;
    }
  }
  return rows;
}

ScrollPosition::ScrollPosition(int total, int rows) : total_(std::max(total, 0)), rows_(std::max(rows, 1)) {}

// For 200 rows through a 19-row window, Last is 181, so top always stays within 0 to 181.
void ScrollPosition::MoveBy(int delta) { top_ = std::clamp(top_ + delta, 0, Last()); }

std::wstring ScrollPosition::Describe() const {
  if (total_ == 0) return L"0/0";
  // With top 11 and a 19-row window over 200 rows, this gives "12-30/200". Near the end, `last` is
  // capped at `total_`.
  const int last = std::min(top_ + rows_, total_);
  return std::to_wstring(top_ + 1) + L"-" + std::to_wstring(last) + L"/" + std::to_wstring(total_);
}

bool ShowTextView(HWND owner, const std::wstring& pageFile, const std::wstring& title,
                  const std::vector<std::wstring>& lines, TextViewStart start, std::wstring* error) {
  EnsureViewClass();
  if (owner == nullptr) owner = GetActiveWindow();
  HWND window = CreateWindowExW(0, kViewClass, title.c_str(), WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
  if (window == nullptr) {
    if (error != nullptr) *error = L"the window cannot be created";
    return false;
  }
  ComPtr<IVaneWindowHost> host;
  ComPtr<IVaneElement> root;
  ViewState state;
  if (FAILED(HostPageInWindow(window, pageFile, VANE_BUILD_FIT_WINDOW | VANE_BUILD_DIALOG, &host, &root, error)) ||
      !(state.text = FindElement(root.Get(), kTextId))) {
    // The element message is set only when HostPageInWindow left no error of its own.
    if (error != nullptr && error->empty()) *error = pageFile + L": element 101 is missing";
    DestroyWindow(window);
    return false;
  }
  state.position = FindElement(root.Get(), kPositionId);
  root->SetText(title.c_str());
  RECT r{};
  state.text->GetRect(&r);
  // For example, a label 300 units wide and 500 high gives (300+4)/8 = 38 columns and (500+12)/25
  // = 20 rows.
  const int columns = (r.right - r.left + kCellWidth / 2) / kCellWidth;
  const int rows = (r.bottom - r.top + kCellHeight / 2) / kCellHeight;
  state.rows = WrapRows(lines, columns);
  state.scroll = ScrollPosition(static_cast<int>(state.rows.size()), rows);
  if (start == TextViewStart::End) state.scroll.ToEnd();
  Render(state);
  // The window procedure is given the address of `state`, which lives on this stack frame. This is
  // safe only because the modal loop runs before the frame ends and the pointer is cleared
  // afterwards.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  host->ShowPage();
  CWindow(window).CenterWindow(owner);
  RunModalLoop(window);
  if (IsWindow(window)) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  // The hosted page is closed before the window is destroyed. Both steps are done only if the
  // window still exists.
  host->Close();
  if (IsWindow(window)) DestroyWindow(window);
  return true;
}

}  // namespace zel
