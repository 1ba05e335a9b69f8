// The keys and mouse of a hosted page (docs/KEYBOARD.md). Handlers decide under the engine
// mutex and raise events after letting it go: a sink may open a modal box or close the window.
#include <algorithm>
#include <functional>

#include "core/Focus.h"
#include "core/TextLayout.h"
#include "core/WindowHost.h"

namespace zel::vane {
namespace {

// The high bit of GetKeyState is set while the key is down.
bool Down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

bool IsEdit(const Element* e) { return e != nullptr && (e->GetKind() == Kind::Edit || e->GetKind() == Kind::Password); }

// Characters a key produces that must not reach the control after the key did its work.
wchar_t CharOfKey(UINT key) {
  switch (key) {
    case VK_RETURN: return L'\r';
    case VK_SPACE: return L' ';
    case VK_TAB: return L'\t';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    default: return 0;
  }
}

}  // namespace

// ValidateFocus runs before NextControl. When the focus is not in the order, NextControl returns
// the first control (step >= 0) or the last.
void WindowHost::MoveFocus(int step) {
  EngineLock lock = LockEngine();
  if (!root_) return;
  ValidateFocus();
  if (Element* next = NextControl(*root_, focus_.Get(), step)) FocusOn(next);
}

void WindowHost::Press(ComPtr<Element> element) {
  // Keeps the host alive while sinks run, since a sink may close the window.
  ComPtr<WindowHost> self(this);
  UINT id = 0;
  {
    EngineLock lock = LockEngine();
    // Rechecked under the mutex, because the element may have been hidden or disabled since it was
    // chosen.
    if (!element || !CanFocus(*element)) return;
    id = element->Id();
    switch (element->GetKind()) {
      // Buttons and check boxes (after toggling) reach the WM_COMMAND below once the lock is gone.
      // Combo boxes, list boxes and other kinds return before it.
      case Kind::Button: break;
      case Kind::CheckBox:
        element->SetCheckedInternal(!element->Checked());
        OwnerInvalidate();
        break;
      case Kind::ComboBox:
        // Pressing a combo box toggles its own drop-down and raises no event.
        if (openDrop_ && openDrop_->Combo() == element.Get()) openDrop_->Close();
        else element->OpenDropDown();
        return;
      case Kind::ListBox: {
        // The selection is read under the mutex, then released, because sinks must be called
        // without it. A list with no selection (-1) raises nothing.
        const int index = element->selected;
        lock.unlock();
        if (index >= 0) RaiseValueEvent(element.Get(), element->Events(), VANE_VALUE_CLICKED, static_cast<UINT>(index));
        return;
      }
      default: return;
    }
  }
  // Runs after the block, so the mutex is no longer held. wParam carries the id in its low word
  // and 0 in its high word.
  RaiseMessageEvent(element.Get(), element->Events(), WM_COMMAND, static_cast<UINT>(MAKEWPARAM(id, 0)), 0);
}

ComPtr<Element> WindowHost::AccessKeyTarget(wchar_t key) {
  ComPtr<Element> target;
  EngineLock lock = LockEngine();
  if (!root_) return target;
  // Access keys are stored upper-case by the page parser, so a lower-case letter is folded before
  // comparing.
  if (key >= L'a' && key <= L'z') key = static_cast<wchar_t>(key - 32);
  // The first matching button in ForEachElement's order wins. Later matches are ignored once
  // target is set.
  ForEachElement(*root_, [&](Element& e) {
    if (!target && e.GetKind() == Kind::Button && e.accessKey == key && CanFocus(e)) target = &e;
  });
  return target;
}

bool WindowHost::PressAccessKey(wchar_t key) {
  ComPtr<Element> target = AccessKeyTarget(key);
  if (!target) return false;
  Press(target);
  return true;
}

// Returns true when the key belongs to the edit, including Backspace at the start and Delete at
// the end, which change nothing. False lets the caller ignore the key.
bool WindowHost::EditKey(Element& edit, UINT key, bool ctrl) {
  EngineLock lock = LockEngine();
  std::size_t& caret = edit.caret;
  const std::size_t length = edit.Text().size();
  switch (key) {
    case VK_LEFT: if (caret > 0) --caret; break;
    case VK_RIGHT: if (caret < length) ++caret; break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = length; break;
    case VK_BACK:
      if (caret == 0) return true;
      // Backspace moves the caret back first, then removes the character now at the caret, that
      // is, the one before the old caret.
      --caret;
      edit.SetTextInternal(edit.Text().substr(0, caret) + edit.Text().substr(caret + 1));
      break;
    case VK_DELETE:
      if (caret >= length) return true;
      edit.SetTextInternal(edit.Text().substr(0, caret) + edit.Text().substr(caret + 1));
      break;
    case 'U':
      if (!ctrl) return false;
      edit.SetTextInternal(L"");
      caret = 0;
      break;
    default: return false;
  }
  // Keeps the caret inside the text after it shrank.
  caret = std::min(caret, edit.Text().size());
  OwnerInvalidate();
  return true;
}

bool WindowHost::ListKey(Element& list, UINT key) {
  EngineLock lock = LockEngine();
  // A page is one row less than the visible rows, so one row stays in view. 10 visible rows give
  // 9, 1 visible row gives 1.
  const int page = std::max(1, list.VisibleRows() - 1);
  const int at = list.selected;
  int to = at;
  switch (key) {
    case VK_UP: to = at - 1; break;
    case VK_DOWN: to = at + 1; break;
    case VK_PRIOR: to = at - page; break;
    case VK_NEXT: to = at + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = static_cast<int>(list.rows.size()) - 1; break;
    default: return false;
  }
  // Only the lower bound is clamped here. SelectInternal clamps to the last row and picks -1 on an
  // empty list. A navigation key counts as handled even when nothing moves.
  if (list.SelectInternal(std::max(0, to))) OwnerInvalidate();
  return true;
}

bool WindowHost::OnKeyDown(UINT key) {
  ComPtr<WindowHost> self(this);
  const bool ctrl = Down(VK_CONTROL);
  const bool shift = Down(VK_SHIFT);
  // Cleared so that a value left by an earlier key cannot eat this key's character.
  swallowChar_ = 0;
  ComPtr<Element> focus;
  ComPtr<DropWindow> drop;
  {
    EngineLock lock = LockEngine();
    if (!root_) return false;
    ValidateFocus();
    // Focus and drop-down are copied under the mutex and used after it is released, so the presses
    // below can raise events unlocked.
    focus = focus_;
    drop = openDrop_;
  }
  if (ctrl && (key == 'Q' || key == 'C')) {
    // Ctrl+Q and Ctrl+C close the top-level window by posting WM_CLOSE rather than closing it
    // here.
    if (hwnd_ != nullptr) PostMessageW(GetAncestor(hwnd_, GA_ROOT), WM_CLOSE, 0, 0);
    return true;
  }
  // Set before the key does its work: a press may show a modal box whose loop retrieves the
  // key's character before this returns.
  swallowChar_ = CharOfKey(key);
  // An open drop-down takes the navigation keys first. Tab closes it and falls through to move the
  // focus.
  if (drop) {
    switch (key) {
      case VK_UP: drop->MoveHighlight(-1); return true;
      case VK_DOWN: drop->MoveHighlight(1); return true;
      case VK_PRIOR: drop->MoveHighlight(-std::max(1, drop->RowsWanted() - 1)); return true;
      case VK_NEXT: drop->MoveHighlight(std::max(1, drop->RowsWanted() - 1)); return true;
      case VK_HOME: drop->HighlightEdge(false); return true;
      case VK_END: drop->HighlightEdge(true); return true;
      case VK_RETURN:
      case VK_SPACE: drop->ChooseHighlighted(); return true;
      case VK_ESCAPE: drop->Close(); return true;
      case VK_TAB: drop->Close(); break;
      default: break;
    }
  }
  if (key == VK_TAB) {
    MoveFocus(shift ? -1 : 1);
    return true;
  }
  // With no focus nothing uses the key, so its character is let through.
  if (!focus) {
    swallowChar_ = 0;
    return false;
  }
  const Kind kind = focus->GetKind();
  if (IsEdit(focus.Get())) {
    // In edits, Up and Down move the focus and every other key goes to EditKey.
    if (key == VK_UP || key == VK_DOWN) {
      MoveFocus(key == VK_UP ? -1 : 1);
      return true;
    }
    if (key == VK_SPACE) swallowChar_ = 0;  // typed as a character
    return EditKey(*focus, key, ctrl);
  }
  // Keys ListKey does not take, such as Left and Right, fall through to the checks below.
  if (kind == Kind::ListBox) {
    if (key == VK_RETURN) {
      Press(focus);
      return true;
    }
    if (ListKey(*focus, key)) return true;
  }
  if ((key == VK_RETURN || key == VK_SPACE) && kind == Kind::Button) {
    Press(focus);
    return true;
  }
  if (key == VK_SPACE && kind == Kind::CheckBox) {
    Press(focus);
    return true;
  }
  if ((key == VK_RETURN || key == VK_SPACE) && kind == Kind::ComboBox) {
    focus->OpenDropDown();
    return true;
  }
  // On controls that are not edits, Up/Left step back and Down/Right step forward.
  if (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT) {
    MoveFocus(key == VK_UP || key == VK_LEFT ? -1 : 1);
    return true;
  }
  // The key is not used, so its character must still reach OnChar.
  swallowChar_ = 0;
  return false;
}

bool WindowHost::OnSysKeyDown(UINT key) {
  ComPtr<WindowHost> self(this);
  swallowChar_ = 0;
  // Alt+Down opens the drop-down of a focused combo box, like Return or Space in OnKeyDown.
  if (key == VK_DOWN) {
    ComPtr<Element> focus;
    {
      EngineLock lock = LockEngine();
      ValidateFocus();
      focus = focus_;
    }
    if (focus && focus->GetKind() == Kind::ComboBox) {
      focus->OpenDropDown();
      return true;
    }
    return false;
  }
  // Virtual-key codes of letters are upper-case ASCII, matching the stored access keys. With no
  // target, the character is not swallowed and reaches OnChar, which then finds no target either.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    ComPtr<Element> target = AccessKeyTarget(static_cast<wchar_t>(key));
    if (!target) return false;
    // Before the press: a press that shows a modal box retrieves the key's character inside
    // the box's loop, where it would otherwise press the button a second time.
    swallowChar_ = static_cast<wchar_t>(key);
    Press(target);
    return true;
  }
  return false;
}

bool WindowHost::OnChar(wchar_t ch, bool alt) {
  ComPtr<WindowHost> self(this);
  // Taken and reset at once, so it eats at most one character. A swallowed 'N' also eats 'n'.
  const wchar_t swallow = std::exchange(swallowChar_, 0);
  if (swallow != 0 && (swallow == ch || (ch >= L'a' && ch <= L'z' && swallow == ch - 32))) return true;
  // A character typed with Alt is treated only as an access key.
  if (alt) return PressAccessKey(ch);
  // Control characters and DEL are never inserted into an edit.
  if (ch < 0x20 || ch == 0x7F) return false;
  EngineLock lock = LockEngine();
  ValidateFocus();
  if (!focus_ || !IsEdit(focus_.Get())) return false;
  Element& edit = *focus_;
  if (edit.Text().size() >= edit.maxLength) return true;  // full: the character is refused
  // The caret is clamped in case it lies past the text.
  const std::size_t at = std::min(edit.caret, edit.Text().size());
  std::wstring text = edit.Text();
  text.insert(at, 1, ch);
  edit.SetTextInternal(std::move(text));
  edit.caret = at + 1;
  OwnerInvalidate();
  return true;
}

// Callers here hold the mutex. Hidden subtrees are skipped, but disabled ones are not; callers
// check CanFocus. The last match in pre-order wins, so a child beats its parent and a later
// sibling beats an earlier one.
Element* WindowHost::HitTest(POINT cell) {
  Element* hit = nullptr;
  std::function<void(Element&)> visit = [&](Element& e) {
    if (!e.Shown()) return;
    const RECT r = VaneUnitsToCells(e.Rect());
    // Right and bottom edges are exclusive.
    const bool inside = cell.x >= r.left && cell.x < r.right && cell.y >= r.top && cell.y < r.bottom;
    if (inside && (IsTabControl(e.GetKind()) || e.GetKind() == Kind::Button)) hit = &e;
    for (const ComPtr<Element>& c : e.Children()) visit(*c);
  };
  if (root_) visit(*root_);
  return hit;
}

// Returns true only for a click on the row already selected, so the button-up presses it. A click
// on another row selects it and returns false, which makes the caller drop the press.
bool WindowHost::ClickList(Element& list, POINT cell) {
  const RECT r = VaneUnitsToCells(list.Rect());
  const int top = r.top + (list.frame ? 1 : 0);
  const int right = r.right - (list.frame ? 1 : 0);
  // The frame takes one cell at the top. A list with top 5 and a frame starts rows at 6, so with
  // topRow 10 a click on y 8 is row 12.
  const int index = list.topRow + (cell.y - top);
  if (cell.y < top || cell.y >= top + list.VisibleRows() || cell.x >= right ||
      index >= static_cast<int>(list.rows.size()))
    return false;
  if (index == list.selected) return true;  // chosen when the button comes up
  list.SelectInternal(index);
  OwnerInvalidate();
  return false;
}

bool WindowHost::WheelList(WPARAM wParam, LPARAM lParam) {
  // Wheel positions are in screen coordinates and are turned into client coordinates before the
  // hit test.
  POINT cell{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (hwnd_ == nullptr || !ScreenToClient(hwnd_, &cell)) return false;
  EngineLock lock = LockEngine();
  Element* hit = HitTest(cell);
  if (hit == nullptr || hit->GetKind() != Kind::ListBox) return false;
  // Each wheel message scrolls three rows, backwards when the wheel turns away from the user.
  if (hit->ScrollInternal(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -3 : 3)) OwnerInvalidate();
  return true;
}

bool WindowHost::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  ComPtr<WindowHost> self(this);
  if (message == WM_MOUSEWHEEL) {
    ComPtr<DropWindow> drop;
    {
      EngineLock lock = LockEngine();
      drop = openDrop_;
    }
    // An open drop-down takes the wheel one row per message; otherwise the list box under the
    // cursor scrolls.
    if (!drop) return WheelList(wParam, lParam);
    drop->MoveHighlight(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1);
    return true;
  }
  const POINT cell{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ComPtr<Element> target;
  {
    EngineLock lock = LockEngine();
    Element* hit = HitTest(cell);
    if (message == WM_LBUTTONDOWN) {
      // A click anywhere but on the combo box that owns the open drop-down closes it.
      if (openDrop_ && (hit == nullptr || hit != openDrop_->Combo())) openDrop_->Close();
      // A press happens on button-up, and only when the button comes up over the same control it
      // went down on.
      pressed_ = hit != nullptr && CanFocus(*hit) ? hit : nullptr;
      if (pressed_) FocusOn(pressed_.Get());
      if (pressed_ && pressed_->GetKind() == Kind::ListBox && !ClickList(*pressed_, cell)) pressed_.Reset();
      if (pressed_ && IsEdit(pressed_.Get())) {
        // The cursor goes to the character clicked on.
        const RECT r = VaneUnitsToCells(pressed_->Rect());
        // Columns count from one cell past the left edge. The walk starts at the edit's scroll
        // offset and passes characters while their widths still fit. With widths 1, 2, 1 and
        // column 2, the caret stops at 1.
        const int column = std::max<int>(0, cell.x - r.left - 1);
        const std::wstring& text = pressed_->Text();
        std::size_t at = std::min(pressed_->scroll, text.size());
        for (int used = 0; at < text.size() && used + CharCells(text[at]) <= column; ++at) used += CharCells(text[at]);
        pressed_->caret = at;
        OwnerInvalidate();
      }
      return true;
    }
    // Edits are never pressed. A release away from the pressed control cancels the press.
    if (!pressed_ || hit != pressed_.Get() || IsEdit(hit)) {
      pressed_.Reset();
      return true;
    }
    // pressed_ is emptied under the mutex and the press runs after the lock is gone.
    target = std::exchange(pressed_, ComPtr<Element>());
  }
  Press(target);
  return true;
}

}  // namespace zel::vane
