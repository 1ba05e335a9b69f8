/*
 * Keeps a copy of the terminal's settings and escape sequences in fixed storage, so that signal
 * handlers, std::terminate and atexit can put the terminal back without allocating.
 * ArmTerminalRestore fills g_saved while g_armed is false, installs the handlers once, and then
 * sets g_armed. RestoreTerminalNow clears the flag with an exchange, so the restore runs at most
 * once per arming. Fatal signals restore and then pass the signal to the action that was in place
 * before. SIGTSTP restores, stops, and on resume applies the program's mode again, while SIGWINCH
 * and a resume each write one byte to a non-blocking pipe.
 */
#include "platform/terminal/TerminalRestore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

namespace zel {
namespace {

// A signal whose current action is SIG_IGN keeps it; Install skips it.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
// Copy cuts longer leave or enter strings to this many bytes.
constexpr std::size_t kMaxSequence = 512;

// Plain storage, written only while disarmed, read by the handlers while armed.
struct Saved {
  int fd = -1;
  termios original{};
  termios program{};
  char leave[kMaxSequence] = {};
  std::size_t leaveSize = 0;
  char enter[kMaxSequence] = {};
  std::size_t enterSize = 0;
};
Saved g_saved;
// It is cleared before g_saved is rewritten and set afterwards, so handlers that check it find the
// restore off while the storage changes.
std::atomic<bool> g_armed{false};
int g_notify[2] = {-1, -1};
// Indexed by signal number: Install fills it, and OnFatalSignal reinstalls the entry before
// raising the signal again.
struct sigaction g_previous[NSIG];
std::terminate_handler g_previousTerminate = nullptr;
std::once_flag g_installOnce;

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // A write interrupted by a signal is retried; any other error or a zero-byte write stops
    // silently, because a handler has nowhere to report it.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void Notify(char what) {
  // errno is saved and restored so that the code the signal interrupted does not see the write's
  // error.
  const int saved = errno;
  // The pipe is non-blocking, so when it is full the byte is dropped instead of stalling the
  // handler.
  if (g_notify[1] >= 0) (void)!::write(g_notify[1], &what, 1);
  errno = saved;
}

// CAN first: it abandons an escape sequence the program may have been half way through.
void LeaveScreenMode() {
  static constexpr char kCancel = 0x18;
  WriteAll(g_saved.fd, &kCancel, 1);
  WriteAll(g_saved.fd, g_saved.leave, g_saved.leaveSize);
  ::tcsetattr(g_saved.fd, TCSANOW, &g_saved.original);
}

void OnFatalSignal(int sig) {
  const int saved = errno;
  RestoreTerminalNow();
  // The previous action takes over: the signal is blocked in here and is delivered again as
  // soon as this returns (a fault simply happens again).
  ::sigaction(sig, &g_previous[sig], nullptr);
  ::raise(sig);
  errno = saved;
}

void OnStop(int) {
  const int saved = errno;
  // Read once: after SIGCONT the program's mode is set again only if it was left here and the
  // restore is still armed.
  const bool armed = g_armed.load();
  if (armed) LeaveScreenMode();
  // SIGTSTP gets its default action (stop) for the raise below; the previous handler, this one, is
  // kept in mine and put back after the resume.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  struct sigaction mine{};
  ::sigaction(SIGTSTP, &dfl, &mine);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  ::sigaction(SIGTSTP, &mine, nullptr);
  if (armed && g_armed.load()) {
    ::tcsetattr(g_saved.fd, TCSANOW, &g_saved.program);
    WriteAll(g_saved.fd, g_saved.enter, g_saved.enterSize);
    Notify('C');
  }
  errno = saved;
}

void OnResize(int) { Notify('W'); }

void OnTerminate() {
  RestoreTerminalNow();
  if (g_previousTerminate != nullptr) g_previousTerminate();
  std::abort();
}

void Install(int sig, void (*handler)(int), bool onlyIfDefault) {
  struct sigaction current{};
  ::sigaction(sig, nullptr, &current);
  if (onlyIfDefault && current.sa_handler == SIG_IGN) return;  // e.g. SIGHUP under nohup
  g_previous[sig] = current;
  struct sigaction act{};
  act.sa_handler = handler;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESTART;
  ::sigaction(sig, &act, nullptr);
}

void InstallOnce() {
  // If the pipe cannot be made, both ends stay -1, Notify writes nothing, and both installing
  // functions return false.
  if (::pipe2(g_notify, O_NONBLOCK | O_CLOEXEC) != 0) g_notify[0] = g_notify[1] = -1;
  for (int sig : kFatalSignals) Install(sig, OnFatalSignal, true);
  Install(SIGTSTP, OnStop, true);
  Install(SIGWINCH, OnResize, false);
  g_previousTerminate = std::set_terminate(OnTerminate);
  // atexit covers a normal end and exit(); because of the exchange in RestoreTerminalNow, a
  // restore that already ran makes this one do nothing.
  std::atexit(RestoreTerminalNow);
}

void Copy(const std::string& from, char* to, std::size_t& size) {
  size = std::min(from.size(), kMaxSequence);
  std::memcpy(to, from.data(), size);
}

}  // namespace

bool InstallTerminalSignalHandlers() {
  std::call_once(g_installOnce, InstallOnce);
  return g_notify[0] >= 0;
}

bool ArmTerminalRestore(int fd, const TerminalModes& modes) {
  // Disarming first means a signal that arrives during the copy finds the restore off, not a mix
  // of old and new sequences.
  g_armed.store(false);
  g_saved.fd = fd;
  g_saved.original = modes.original;
  g_saved.program = modes.program;
  Copy(modes.leave, g_saved.leave, g_saved.leaveSize);
  Copy(modes.enter, g_saved.enter, g_saved.enterSize);
  std::call_once(g_installOnce, InstallOnce);
  g_armed.store(true);
  return g_notify[0] >= 0;
}

void DisarmTerminalRestore() { g_armed.store(false); }

bool TerminalRestoreArmed() { return g_armed.load(); }

void RestoreTerminalNow() {
  if (!g_armed.exchange(false)) return;
  LeaveScreenMode();
}

int TerminalNotifyFd() { return g_notify[0]; }

}  // namespace zel
