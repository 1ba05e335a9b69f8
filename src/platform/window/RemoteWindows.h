#pragma once
// Windows of other processes (internal). Each process that has top-level windows of a class
// listens on a Unix socket in the abstract namespace named after the user, the login session
// and the class; FindWindowW in another process connects to it and gets a proxy handle. A
// request (show, bring forward) becomes a message posted to the window's own thread.
#include <string>

#include "platform/window/WinWindows.h"

namespace zel::win {

enum class RemoteOp : std::uint32_t { Find = 1, Show = 2, Foreground = 3 };

// A proxy handle for a top-level window of `className` (and `title`, when given) in another
// process of this session, or null.
HWND RemoteFindWindow(const std::wstring& className, const wchar_t* title);
BOOL RemoteIsWindow(HWND proxy);
BOOL RemoteShowWindow(HWND proxy, int command);
BOOL RemoteSetForegroundWindow(HWND proxy);
DWORD RemoteProcessId(HWND proxy);
// On the window's thread, for a request that reached it.
void CarryOutRemoteRequest(HWND hwnd, WPARAM op, LPARAM argument);

// The key of this login session: the audit session id, or the user id where there is none.
std::string SessionKey();

}  // namespace zel::win
