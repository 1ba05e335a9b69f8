// The client side of finding windows of other processes, and the proxy handles.
#include "platform/window/RemoteWindows.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Strings.h"
#include "platform/window/Display.h"
#include "platform/window/Internal.h"
#include "platform/window/RemoteProtocol.h"
#include "platform/window/WindowTree.h"

namespace zel::win {
namespace {

// The timeout applies to the write and to the read separately, so one Ask can wait about six
// seconds in total.
constexpr int kRemoteTimeoutMs = 3000;

// A proxy names a class and an optional title, not a process. Each request goes to whichever
// process listens for that class at that moment.
struct Proxy {
  std::wstring className;
  std::optional<std::wstring> title;
};

struct Proxies {
  std::mutex mutex;
  std::vector<Proxy> list;
};

Proxies& TheProxies() {
  static Proxies proxies;
  return proxies;
}

// Index 0 gives 6 and index 1 gives 10. ProxyOf inverts this: (6 >> 2) - 1 = 0.
HWND ProxyHandle(std::size_t index) { return reinterpret_cast<HWND>(((index + 1) << 2) | 2); }

std::optional<Proxy> ProxyOf(HWND hwnd) {
  if (!IsRemoteHandle(hwnd)) return std::nullopt;
  const std::size_t index = (HandleValue(hwnd) >> 2) - 1;
  Proxies& p = TheProxies();
  std::lock_guard lock(p.mutex);
  // Entries are only appended, so an index once handed out keeps its entry.
  if (index >= p.list.size()) return std::nullopt;
  return p.list[index];
}

void CopyText(const std::string& text, char* out, std::uint32_t& length) {
  // Text longer than kRemoteTextMax bytes is cut. The arrays are one byte longer and start zeroed,
  // so the copy stays NUL-terminated.
  length = static_cast<std::uint32_t>(std::min(text.size(), kRemoteTextMax));
  std::memcpy(out, text.data(), length);
}

// One request, one reply; false when nobody (trusted) answers in time.
bool Ask(const std::wstring& className, const std::optional<std::wstring>& title, RemoteOp op, int argument,
         RemoteReply& reply) {
  sockaddr_un address{};
  socklen_t length = 0;
  if (!RemoteAddress(className, address, length)) return false;
  // The socket is blocking, so connect fails at once when nothing listens on the abstract name.
  // The reads and writes that follow still use MSG_DONTWAIT and the timeout.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid() || ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) return false;
  if (!PeerIsTrusted(fd.Get())) return false;
  RemoteRequest request;
  request.op = static_cast<std::uint32_t>(op);
  request.argument = argument;
  CopyText(WideToUtf8(ClassKey(className)), request.className, request.classLength);
  // Without a title, titleLength stays kAnyTitle and the listener accepts any title.
  if (title) CopyText(WideToUtf8(*title), request.title, request.titleLength);
  if (!WriteFully(fd.Get(), &request, sizeof request, kRemoteTimeoutMs)) return false;
  if (!ReadFully(fd.Get(), &reply, sizeof reply, kRemoteTimeoutMs)) return false;
  return reply.magic == kRemoteMagic;
}

bool AskProxy(HWND proxy, RemoteOp op, int argument, RemoteReply& reply) {
  const auto p = ProxyOf(proxy);
  // A reply from this process itself counts as no window.
  return p && Ask(p->className, p->title, op, argument, reply) && reply.status == 1 &&
         reply.processId != ::GetCurrentProcessId();
}

}  // namespace

HWND RemoteFindWindow(const std::wstring& className, const wchar_t* title) {
  std::optional<std::wstring> wanted;
  if (title != nullptr) wanted = title;
  RemoteReply reply;
  if (!Ask(className, wanted, RemoteOp::Find, 0, reply) || reply.status != 1 ||
      reply.processId == ::GetCurrentProcessId())
    return nullptr;
  Proxies& p = TheProxies();
  std::lock_guard lock(p.mutex);
  // Every successful find appends a new entry, so two finds of the same class give different
  // handles.
  p.list.push_back(Proxy{className, wanted});
  return ProxyHandle(p.list.size() - 1);
}

BOOL RemoteIsWindow(HWND proxy) {
  RemoteReply reply;
  return AskProxy(proxy, RemoteOp::Find, 0, reply) ? TRUE : FALSE;
}

DWORD RemoteProcessId(HWND proxy) {
  RemoteReply reply;
  return AskProxy(proxy, RemoteOp::Find, 0, reply) ? reply.processId : 0;
}

BOOL RemoteShowWindow(HWND proxy, int command) {
  RemoteReply reply;
  return AskProxy(proxy, RemoteOp::Show, command, reply) ? TRUE : FALSE;
}

BOOL RemoteSetForegroundWindow(HWND proxy) {
  RemoteReply reply;
  return AskProxy(proxy, RemoteOp::Foreground, 0, reply) ? TRUE : FALSE;
}

void CarryOutRemoteRequest(HWND hwnd, WPARAM op, LPARAM argument) {
  switch (static_cast<RemoteOp>(op)) {
    case RemoteOp::Show:
      // The command comes from another process, so only values from SW_HIDE to SW_SHOWDEFAULT
      // reach ShowWindow.
      if (argument >= SW_HIDE && argument <= SW_SHOWDEFAULT) ShowWindow(hwnd, static_cast<int>(argument));
      break;
    case RemoteOp::Foreground:
      SetForegroundWindow(hwnd);
      break;
    default:
      // An unknown op returns without repainting.
      return;
  }
  zel::RepaintScreen();  // the terminal may show something else meanwhile
}

void PublishTopLevelClass(const std::wstring& className) { PublishClass(className); }
void WithdrawTopLevelClass(const std::wstring& className) { WithdrawClass(className); }

namespace {
std::mutex g_scopeMutex;
std::string g_scope;  // set by tests only
}  // namespace

std::string SessionKey() {
  // The base is computed once per process, while the test scope is added on each call. For uid
  // 1000 and session 3 the key is "u1000s3"; with scope "a" it is "u1000s3/a".
  static const std::string base = [] {
    std::string k = "u" + std::to_string(::getuid());
    UniqueFd fd(::open("/proc/self/sessionid", O_RDONLY | O_CLOEXEC));
    char text[32] = {};
    const ssize_t n = fd.Valid() ? ::read(fd.Get(), text, sizeof text - 1) : -1;
    if (n > 0) {
      char* end = nullptr;
      const unsigned long long id = std::strtoull(text, &end, 10);
      if (end != text && id != 4294967295ULL) k += "s" + std::to_string(id);  // unset: all ones
    }
    return k;
  }();
  std::lock_guard lock(g_scopeMutex);
  return g_scope.empty() ? base : base + "/" + g_scope;
}

}  // namespace zel::win

void zel::SetWindowSessionScopeForTests(const std::string& scope) {
  std::string clean;
  for (char c : scope)
    if (c != '\0' && c != '/') clean.push_back(c);
  std::lock_guard lock(zel::win::g_scopeMutex);
  zel::win::g_scope = clean;
}

namespace zel::win {

}  // namespace zel::win
