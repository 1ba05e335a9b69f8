// Placeholder until the session socket lands.
#include "platform/window/RemoteWindows.h"

namespace zel::win {
HWND RemoteFindWindow(const std::wstring&, const wchar_t*) { return nullptr; }
BOOL RemoteIsWindow(HWND) { return FALSE; }
BOOL RemoteShowWindow(HWND, int) { return FALSE; }
BOOL RemoteSetForegroundWindow(HWND) { return FALSE; }
DWORD RemoteProcessId(HWND) { return 0; }
void CarryOutRemoteRequest(HWND, WPARAM, LPARAM) {}
void PublishTopLevelClass(const std::wstring&) {}
void WithdrawTopLevelClass(const std::wstring&) {}
std::string SessionKey() { return {}; }
}  // namespace zel::win
