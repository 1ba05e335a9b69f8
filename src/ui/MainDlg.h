#pragma once
// The program's one top-level window, a two-step wizard: step 1 is the role panel (the role
// selector and the role's description, with Next); step 2 is the chosen role's page (with Back
// and Apply). The window keeps every page it has made, with its input, until it goes; it shows
// the outcome of an apply that a worker reports, records the applied role, and ends the program.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/ConfigPage.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowImpl.h"
#include "ui/Adviser.h"
#include "ui/ComboBoxVane.h"
#include "ui/RunOutcome.h"
#include "ui/VaneEngine.h"
#include "ui/VaneEventSink.h"

// WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MINIMIZEBOX and the low bits 0xC000.
using CMainDlgTraits = CWinTraits<0x8602C000, 0>;

class CMainDlg : public zel::VaneEventSink,
                 public CWindowImpl<CMainDlg, CWindow, CMainDlgTraits>,
                 public CIdleHandler {
 public:
  // Makes the page of a role under the page host; null for a role without a page. Pages reach
  // the window only through ui/MainWindowServices.h, never through this class.
  using PageFactory = std::function<std::shared_ptr<IConfigPage>(int role, IVaneElement* pageHost)>;

  static constexpr WORD kRolePanelId = 1000;
  static constexpr WORD kDescriptionId = 1003;
  static constexpr WORD kRoleSelectorId = 1004;
  static constexpr WORD kBackId = 1007;
  static constexpr WORD kApplyId = 1008;
  static constexpr WORD kNextId = 1009;
  static constexpr WORD kPageHostId = 1010;
  static constexpr WORD kStatusLineId = 1011;
  static constexpr WORD kPanelKeyHelpId = 1012;  // the key help of step 1
  static constexpr WORD kPageKeyHelpId = 1013;   // the key help of step 2

  // The engine's files come from the installation path table unless given.
  explicit CMainDlg(PageFactory factory = {});
  CMainDlg(PageFactory factory, zel::VaneEnginePaths enginePaths);
  ~CMainDlg() override;

  static zel::WndClassInfo GetWndClassInfo();
  static zel::MessageMap<CMainDlg> GetMessageMap();

  // Creation: the set-up of the content; a failure fails the creation (EngineError() says why).
  LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnApplyFinishedMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  // While an apply runs, asks first: leaving does not stop the tools it started.
  LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  // Alt+L: the run log view. Other Alt keys are not handled here.
  LRESULT OnSysKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  UINT OnVaneEvent(UINT message, UINT wParam, UINT lParam, IDispatch* sender) override;
  BOOL OnIdle() override { return FALSE; }

  // The wizard buttons; E_FAIL, and nothing changes, while the current role has no page.
  HRESULT OnNext();
  HRESULT OnBack();
  HRESULT OnApply();
  // A role name chosen in the selector; 1 when it names a role.
  int OnRoleSelected(const std::wstring& name);
  // The outcome box of an apply, the role recorded after a success, the buttons enabled and the
  // apply lock released. 1 when a success could not be recorded (the wizard then stays open).
  LRESULT OnApplyFinished(int code, int detail);
  // The run log's last lines in a scrollable box titled with its path; false when the box's
  // page cannot be built (the status line says why).
  bool ShowRunLog();
  // How this run ends so far: the outcome of the last finished apply, or of leaving during one.
  const zel::RunOutcome& Outcome() const { return m_outcome; }
  // Withdraws the event connections, destroys the window and ends the loop with `code`.
  void CloseWithCode(int code);

  // Any thread; see ui/MainWindowServices.h.
  int SetStatusText(const wchar_t* text);
  // UI thread: why the chosen role's page cannot be shown, whole ("file:line: problem" does not
  // fit the one-row status line), wrapped in the role description's place on step 1.
  void ShowPageError(const std::wstring& error);
  void DisableButtons();
  void EnableButtons();

  // The `servertype` value of the role shown or last chosen.
  int CurrentRole() const { return m_currentRole; }
  // The page made for a role, if any.
  std::shared_ptr<IConfigPage> Page(int role) const;
  // An element of the main page by id (all descendants); null when absent.
  zel::ComPtr<IVaneElement> FindElement(WORD id) const;
  CComboBoxVane& RoleSelector() { return m_roleSelector; }
  const std::wstring& EngineError() const { return m_engineError; }

  // UI thread: the focus on a control of the window's tree, an edit's cursor at its end; false
  // when the control cannot take the focus.
  bool FocusControl(IVaneElement* control);
  // The control with the keyboard focus; null when none has it.
  zel::ComPtr<IVaneElement> FocusedControl() const;

  // UI thread only: the status line's text now (0 without a status line), and the buttons.
  int ShowStatusText(const std::wstring& text);
  void SetButtonsEnabled(bool enabled);

 private:
  bool InitEngine();
  bool BindControls();
  bool InitRoleList();
  void SwitchPage(int role);
  // servertype and enable for the current role; false when the store refused a write.
  bool RecordAppliedRole();
  // Whether this process holds the apply lock: from Apply until the outcome was shown.
  static bool ApplyRunning();
  // The question before leaving during an apply; true to leave.
  bool ConfirmLeavingDuringApply();
  void ShowStepKeyHelp(bool page);
  // The status line's text now (empty without a status line).
  std::wstring StatusText() const;
  // The failure outcome in a box whose key help points to the run log (the standard box when
  // the theme has no such layout).
  void ShowFailureBox(const wchar_t* text);

  PageFactory m_factory;
  zel::VaneEnginePaths m_enginePaths;
  zel::VaneEngine m_engine;
  std::wstring m_engineError;

  int m_currentRole = 1;
  zel::ComPtr<IVaneElement> m_root;
  zel::ComPtr<IVaneElement> m_rolePanel;
  zel::ComPtr<IVaneElement> m_description;
  zel::ComPtr<IVaneElement> m_next;
  zel::ComPtr<IVaneElement> m_back;
  zel::ComPtr<IVaneElement> m_apply;
  zel::ComPtr<IVaneElement> m_statusLine;
  zel::ComPtr<IVaneElement> m_panelKeyHelp;
  zel::ComPtr<IVaneElement> m_pageKeyHelp;
  CComboBoxVane m_roleSelector;
  std::map<int, std::wstring> m_roleNames;
  std::map<int, std::shared_ptr<IConfigPage>> m_pages;
  CAtlAdviser m_connections;
  CMessageLoop* m_loop = nullptr;
  zel::RunOutcome m_outcome;
  bool m_askingToLeave = false;  // the question is open: a close meanwhile waits for its answer
  bool m_closeWhileAsking = false;
};
