#pragma once
// The host of the pages' dialogs: a dialog window whose content is a page file built by a window
// host of its own, bound with the same PageBinding as a role page (fields, keyboard order,
// filling, enabling rules, event table), sized to its page root and centred over its owner.
// Closing it in any way withdraws the binding's connections first. Two ways to run one:
//
//   modeless, one per process, shown again by a second press (the advanced settings dialogs):
//     zel::SingleInstance<CAdvSettingPage>().ShowModeless(zel::MainWindowHandle());
//   modal, on the caller's stack (the certificate dialog):
//     CReplaceSSLCertPage dialog;
//     const INT_PTR code = dialog.RunModal(GetActiveWindow());   // 1 OK, 2 cancel or closed
//
// A dialog class states its page file and its tables, and may finish its set-up in OnBound:
//
//   class CAppAdvSettingPage final : public zel::CPageDialog {
//    protected:
//     std::wstring PageFile() const override { return CInstallPaths::Instance().AppAdvPagePath(); }
//     zel::PageDeclaration Declaration() override { return {kFields, zel::BindEvents(this, kEvents), kRules}; }
//     void OnBound() override { app::reportServerAddress.Set(Binding().Text(1223)); }
//    private:
//     void OnSave() { ...; EndWith(1); }         // in kEvents: {1224, &CAppAdvSettingPage::OnSave}
//   };
//
// Everything runs on the UI thread. A page file that cannot be built closes the dialog at once
// (a modal run returns 0) with the reason in the main window's status line.
#include <string>

#include "pages/PageBinding.h"
#include "platform/window/Dialog.h"
#include "vane/Vane.h"

namespace zel {

// The dialog window's traits: a popup without caption (the page draws its own frame).
using PageDialogTraits = CWinTraits<WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | 0xC000, 0>;

class CPageDialog : public CDialogImpl<CPageDialog, PageDialogTraits> {
 public:
  CPageDialog() = default;
  ~CPageDialog() override;

  static MessageMap<CPageDialog> GetMessageMap();

  // Runs the dialog modally: `owner` is disabled until it ends, then enabled and active again.
  // The code given to EndWith; 2 when it was closed (Ctrl+Q, WM_CLOSE); 0 when its page file
  // could not be built; -1 when no window could be made.
  INT_PTR RunModal(HWND owner);
  // Creates the window when it does not exist (owned by `owner` when that is a window) and shows
  // it; a second call while it is open shows the same window again. False when no window.
  bool ShowModeless(HWND owner);
  // Ends the dialog from one of its handlers (or anywhere on the UI thread): no handler runs
  // after this; a modal run returns `code`, a modeless window goes (after the handler returns).
  void EndWith(INT_PTR code);

  bool IsOpen() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }
  PageBinding& Binding() { return m_binding; }
  IVaneElement* Root() const { return m_root.Get(); }
  const std::wstring& BuildError() const { return m_buildError; }

  LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

 protected:
  // The page file to build (an absolute path).
  virtual std::wstring PageFile() const = 0;
  // The fields, the event table and the enabling rules; asked each time the window is made.
  virtual PageDeclaration Declaration() = 0;
  // After building and binding: what else the dialog fills or sets (texts, shared values).
  virtual void OnBound() {}

 private:
  void Release();

  ComPtr<IVaneWindowHost> m_host;
  ComPtr<IVaneElement> m_root;
  PageBinding m_binding;
  std::wstring m_buildError;
};

// The process-wide instance of a modeless dialog class, made on first use. It holds engine
// objects only while its window exists, so nothing of it is left to undo at exit.
template <class Dialog>
Dialog& SingleInstance() {
  static Dialog dialog;
  return dialog;
}

}  // namespace zel
