// The server side: one thread per process answers requests for its top-level window classes.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Strings.h"
#include "platform/window/Internal.h"
#include "platform/window/RemoteProtocol.h"
#include "platform/window/RemoteWindows.h"
#include "platform/window/WindowTree.h"

namespace zel::win {
namespace {

constexpr int kClientTimeoutMs = 1000;

// A 64-bit hash of the UTF-8 class key. RemoteAddress uses it to shorten names that do not fit.
std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  return h;
}

class Listener {
 public:
  // There is one listener per process, created on first use.
  static Listener& Get() {
    static Listener listener;
    return listener;
  }
  ~Listener() { StopThread(); }

  void Publish(const std::wstring& className);
  void Withdraw(const std::wstring& className);

 private:
  struct Entry {
    UniqueFd fd;  // invalid when another process of the session holds the name
    int windows = 0;
  };
  // Statics are destroyed in reverse order of construction. Tree's static finishes construction
  // inside this constructor, before the listener's own does, so it is destroyed later.
  Listener() { Tree::Get(); }  // the tree outlives the listener
  void StopThread();
  void Run(std::uint64_t id, std::shared_ptr<EventFd> wake);
  void Serve(UniqueFd client);

  std::mutex mutex_;
  std::map<std::wstring, Entry> entries_;  // by class key
  // Each started thread gets a fresh id. A thread whose id no longer equals active_ returns at its
  // next check, even if a newer thread has started since.
  std::uint64_t active_ = 0;  // the id of the thread that should run, 0 for none
  std::uint64_t lastId_ = 0;
  std::shared_ptr<EventFd> wake_;
  std::thread thread_;
};

void Listener::Publish(const std::wstring& className) {
  std::lock_guard lock(mutex_);
  Entry& e = entries_[ClassKey(className)];
  // Windows are counted per class key, and only the first window of a class opens a socket. If
  // bind fails because another process of the session already holds the name, the entry keeps an
  // invalid descriptor and still counts windows.
  if (e.windows++ > 0) return;
  sockaddr_un address{};
  socklen_t length = 0;
  // The socket is non-blocking so that accept4 cannot stall the thread when a client leaves
  // between poll and accept.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.Valid() && RemoteAddress(className, address, length) &&
      ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd.Get(), 8) == 0)
    e.fd = std::move(fd);
  // The thread starts with the first published class. The signal makes an already running thread
  // rebuild its poll set with the new socket.
  if (!thread_.joinable()) {
    active_ = ++lastId_;
    wake_ = std::make_shared<EventFd>();
    thread_ = std::thread(&Listener::Run, this, active_, wake_);
  }
  wake_->Signal();
}

void Listener::Withdraw(const std::wstring& className) {
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(ClassKey(className));
    // Only the last window of a class removes its entry. A Withdraw for an unknown class does
    // nothing.
    if (it == entries_.end() || --it->second.windows > 0) return;
    entries_.erase(it);
    if (!entries_.empty()) {
      wake_->Signal();
      return;
    }
  }
  // Called outside the lock, because StopThread takes the same mutex.
  StopThread();
}

void Listener::StopThread() {
  std::thread ending;
  {
    std::lock_guard lock(mutex_);
    active_ = 0;
    // The thread is joined outside the lock because Run takes mutex_ on each pass. The thread
    // holds its own shared_ptr to the EventFd, so resetting wake_ here leaves that object alive.
    ending = std::move(thread_);
    if (wake_) wake_->Signal();
    wake_.reset();
  }
  if (ending.joinable()) ending.join();  // it never waits on a window thread: bounded
}

void Listener::Run(std::uint64_t id, std::shared_ptr<EventFd> wake) {
  for (;;) {
    // Index 0 is always the wake descriptor. The listening sockets are copied under the lock and
    // then polled without it.
    std::vector<pollfd> polled{pollfd{wake->Get(), POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      if (active_ != id) return;
      for (auto& [key, e] : entries_)
        if (e.fd.Valid()) polled.push_back(pollfd{e.fd.Get(), POLLIN, 0});
    }
    // poll has no timeout, and an error such as EINTR just starts the pass again.
    if (::poll(polled.data(), polled.size(), -1) <= 0) continue;
    if (polled[0].revents != 0) {
      wake->Drain();
      continue;  // the set of sockets changed
    }
    std::vector<UniqueFd> clients;
    {
      std::lock_guard lock(mutex_);
      if (active_ != id) return;
      for (std::size_t i = 1; i < polled.size(); ++i) {
        if (polled[i].revents == 0) continue;
        // Only a descriptor that is still one of ours (it may have been closed meanwhile).
        bool ours = false;
        for (auto& [key, e] : entries_) ours = ours || e.fd.Get() == polled[i].fd;
        if (ours) clients.emplace_back(::accept4(polled[i].fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      }
    }
    // Clients are served one at a time, after the lock is released. Each read and each write is
    // bounded by kClientTimeoutMs, so one silent client holds up the others for about two seconds
    // at most.
    for (UniqueFd& c : clients)
      if (c.Valid()) Serve(std::move(c));
  }
}

void Listener::Serve(UniqueFd client) {
  if (!PeerIsTrusted(client.Get())) return;
  RemoteRequest request;
  // The request is a fixed-size struct read whole. A short read, a wrong magic or a length over
  // kRemoteTextMax closes the connection without a reply.
  if (!ReadFully(client.Get(), &request, sizeof request, kClientTimeoutMs)) return;
  if (request.magic != kRemoteMagic || request.classLength > kRemoteTextMax ||
      (request.titleLength != kAnyTitle && request.titleLength > kRemoteTextMax))
    return;
  // The lengths were checked above, so these views stay inside the kRemoteTextMax + 1 byte arrays.
  const std::wstring className = Utf8ToWide(std::string_view(request.className, request.classLength));
  std::wstring title;
  const bool anyTitle = request.titleLength == kAnyTitle;
  if (!anyTitle) title = Utf8ToWide(std::string_view(request.title, request.titleLength));
  RemoteReply reply;
  // The process id lets a client recognize a reply from its own process.
  reply.processId = ::GetCurrentProcessId();
  HWND hwnd = FindLocalWindow(className.c_str(), anyTitle ? nullptr : title.c_str());
  const auto op = static_cast<RemoteOp>(request.op);
  if (hwnd != nullptr && op == RemoteOp::Find) reply.status = 1;
  // Show and Foreground are not carried out on this thread; they are posted to the window's
  // thread, and status is 1 only if the post succeeded. Any other op leaves status at 0.
  if (hwnd != nullptr && (op == RemoteOp::Show || op == RemoteOp::Foreground))
    reply.status = PostMessageW(hwnd, kRemoteRequestMessage, request.op, static_cast<LPARAM>(request.argument)) ? 1 : 0;
  WriteFully(client.Get(), &reply, sizeof reply, kClientTimeoutMs);
}

bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // The time left is truncated to whole milliseconds, so less than 1 ms left counts as expired.
  if (left.count() <= 0) return false;
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, static_cast<int>(left.count())) > 0;
}

}  // namespace

bool RemoteAddress(const std::wstring& className, sockaddr_un& address, socklen_t& length) {
  std::string name = "zelwin/" + SessionKey() + "/";
  std::string cls = WideToUtf8(ClassKey(className));
  // The class part becomes '#' followed by the 16 hex digits of its hash when the full name would
  // not fit in sun_path after its leading NUL byte.
  if (name.size() + cls.size() > sizeof(address.sun_path) - 2) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(cls)));
    cls = std::string("#") + hex;
  }
  name += cls;
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] == 0: abstract
  // The length covers the family, the leading NUL and the name, with no terminator. Abstract names
  // are compared by exactly these bytes.
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return true;
}

bool PeerIsTrusted(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
  // A peer is accepted when it runs under this process's real user id or as uid 0.
  return cred.uid == ::getuid() || cred.uid == 0;
}

bool ReadFully(int fd, void* buffer, std::size_t size, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto* p = static_cast<char*>(buffer);
  while (size > 0) {
    // The deadline covers the whole transfer, not each chunk. A return of 0 means the peer closed
    // before all size bytes arrived.
    const ssize_t n = ::recv(fd, p, size, MSG_DONTWAIT);
    if (n > 0) {
      p += n;
      size -= static_cast<std::size_t>(n);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR) || !WaitFor(fd, POLLIN, deadline)) {
      return false;
    }
  }
  return true;
}

bool WriteFully(int fd, const void* buffer, std::size_t size, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto* p = static_cast<const char*>(buffer);
  while (size > 0) {
    // With MSG_NOSIGNAL, writing to a closed peer fails with an error instead of raising SIGPIPE.
    const ssize_t n = ::send(fd, p, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      p += n;
      size -= static_cast<std::size_t>(n);
    } else if ((n < 0 && errno != EAGAIN && errno != EINTR) || !WaitFor(fd, POLLOUT, deadline)) {
      return false;
    }
  }
  return true;
}

void PublishClass(const std::wstring& className) { Listener::Get().Publish(className); }
void WithdrawClass(const std::wstring& className) { Listener::Get().Withdraw(className); }

}  // namespace zel::win
