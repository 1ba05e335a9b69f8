#pragma once
// What the rest of the program may ask of the main window, from any thread: its handle, the
// status line, the wizard buttons, the apply-finished notification and a close.
//
// An apply worker can outlive the window (the administrator closes the wizard while a tool
// runs). So a worker never holds the window: it goes through these functions, which hand the
// work to the UI thread through the engine's main-thread club with their own copy of the text,
// and which do nothing once the window is gone instead of waiting for it.
#include <functional>
#include <string>
#include <string_view>

#include "platform/window/WinMessages.h"

class CMainDlg;
struct IVaneElement;

namespace zel {

// The apply-finished notification: wParam the result code, lParam a detail.
inline constexpr UINT kApplyFinishedMessage = WM_USER + 1;

// UI thread: the main window publishes itself once it is set up and withdraws when it goes.
void PublishMainWindow(CMainDlg* window, HWND handle);
void WithdrawMainWindow(const CMainDlg* window);
// The published handle; null while no main window exists.
HWND MainWindowHandle();

// True on the UI thread (the club's owner), and when there is no club yet.
bool OnUiThread();
// Runs `call` on the UI thread and returns after it ran: directly when the caller is the UI
// thread, else handed over. False, not run, when the UI thread no longer runs its loop.
bool RunOnUiThread(const std::function<void()>& call);

// The status line's text; 1 when a status line showed it, 0 when there is no main window (the
// text is dropped) or it has no status line.
int SetMainStatusText(std::wstring_view text);
// A role page that cannot be built: its whole error, shown on the role panel (UI thread).
void ShowMainPageError(const std::wstring& error);
// Back and Apply disabled or enabled again.
void SetMainButtonsEnabled(bool enabled);
// The role value shown or last chosen in the main window; 0 when there is no main window.
int MainWindowCurrentRole();

// Runs `call` on the UI thread while the main window exists (and returns after it ran); false,
// not run, once the window is gone.
bool RunWithMainWindow(const std::function<void()>& call);
// Gives the keyboard focus to a control of the main window's tree (a page's entry), with the
// cursor of an edit at the end of its text. False when there is no window or the control cannot
// take the focus now (hidden or disabled).
bool FocusMainWindowControl(IVaneElement* control);

// Sends the notification to the published window and waits until it is handled (the outcome
// box included). The window's answer; 0 when there is no window.
LRESULT NotifyApplyFinished(int code, int detail);
// Posts WM_CLOSE to the published window.
void CloseMainWindow();
// Ends the program with `code` through the window (its CloseWithCode, on the UI thread).
void QuitMainWindow(int code);

}  // namespace zel
