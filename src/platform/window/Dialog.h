#pragma once
// Dialogs: modal (DoModal, EndDialog) and modeless (Create, then ShowWindow).
//
// A modal dialog disables its owner, then runs a nested message loop that handles posted and
// sent messages like the program's own loop, until EndDialog. It re-enables the owner, destroys
// the dialog, re-activates the owner and returns the EndDialog code.
#include "platform/window/WindowImpl.h"

namespace zel {

// The modal loop for a window created hidden (any window, not only CDialogImpl ones): disables
// its owner, shows and activates it, handles messages until EndDialog(dialog, code) or until the
// dialog is destroyed, then re-enables the owner, destroys the dialog and re-activates the
// owner. Returns the EndDialog code, 0 when the dialog was destroyed without EndDialog or when
// WM_QUIT arrived (the quit is posted again for the outer loop), -1 for an invalid window or
// one of another thread.
INT_PTR RunModalLoop(HWND dialog);

}  // namespace zel

// Ends a modal loop of RunModalLoop with `result`; hides a modeless dialog. FALSE for a window
// that is not a dialog in a loop and not a window at all.
BOOL EndDialog(HWND dialog, INT_PTR result);

// Dialogs with a message map, as CWindowImpl. A dialog gets WM_CREATE and then WM_INITDIALOG
// (lParam: the init parameter); WM_CLOSE ends a modal dialog with IDCANCEL and destroys a
// modeless one. Without a rectangle, a dialog covers three quarters of the screen, centred on
// its owner.
class CDialogImplRoot : public CWindowImplRoot {
 public:
  BOOL EndDialog(INT_PTR result) { return ::EndDialog(m_hWnd, result); }
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool IsModal() const { return m_bModal; }

 protected:
  INT_PTR DoModalBound(const zel::WndClassInfo& info, const char* typeName, HWND owner, LPARAM initParam,
                       const RECT& rect, DWORD style, DWORD exStyle);
  HWND CreateModelessBound(const zel::WndClassInfo& info, const char* typeName, HWND owner, LPARAM initParam,
                           const RECT& rect, DWORD style, DWORD exStyle);

 private:
  bool m_bModal = false;
};

template <class T, class TWinTraits = CWinTraits<WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0>>
class CDialogImpl : public CDialogImplRoot {
 public:
  static zel::WndClassInfo GetWndClassInfo() { return {}; }
  static DWORD GetWndStyle(DWORD style) { return TWinTraits::GetWndStyle(style); }
  static DWORD GetWndExStyle(DWORD exStyle) { return TWinTraits::GetWndExStyle(exStyle); }

  INT_PTR DoModal(HWND owner = ::GetActiveWindow(), LPARAM initParam = 0, const RECT& rect = rcDefault) {
    return DoModalBound(T::GetWndClassInfo(), typeid(T).name(), owner, initParam, rect, T::GetWndStyle(0),
                        T::GetWndExStyle(0));
  }
  HWND Create(HWND owner, LPARAM initParam = 0, const RECT& rect = rcDefault) {
    return CreateModelessBound(T::GetWndClassInfo(), typeid(T).name(), owner, initParam, rect,
                               T::GetWndStyle(0), T::GetWndExStyle(0));
  }

  BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    return zel::RunMessageMap<T>(static_cast<T*>(this), T::GetMessageMap(), message, wParam, lParam, result);
  }
};
