#pragma once
// Puts the terminal back however the program ends: a normal end, exit() from anywhere, a fatal
// signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS:
// restore, then the signal's previous action, so the process still dies of it and a sanitizer
// still reports), std::terminate, and a stop (SIGTSTP: restored while stopped, raw again after
// SIGCONT).
//
// Everything a signal handler needs is prepared in advance: the terminal's original settings
// and the bytes that leave the program's screen mode. The handlers only write() and
// tcsetattr(), which are safe in a signal handler.
#include <termios.h>

#include <string>

namespace zel {

struct TerminalModes {
  termios original{};  // as the program found the terminal
  termios program{};   // the raw mode the screen runs in
  std::string leave;   // bytes that undo the screen mode (attributes, cursor, mouse, alternate screen)
  std::string enter;   // bytes that set it up again after a stop
};

// Installs the handlers, once per process, and opens the notification pipe. Called before the
// curses library starts: it installs handlers of its own only where it finds none, and its
// handlers end the process with exit code 1 rather than by the signal.
bool InstallTerminalSignalHandlers();
// Arms the restore for terminal `fd` (installing the handlers if that has not happened). The fd
// is borrowed and must stay open until DisarmTerminalRestore.
bool ArmTerminalRestore(int fd, const TerminalModes& modes);
// The display has restored the terminal itself: the handlers do nothing more for it (they stay
// installed, idle, so that a later display can arm them again).
void DisarmTerminalRestore();
bool TerminalRestoreArmed();
// Restores at once from anywhere, a signal handler included; does nothing when not armed, and
// disarms.
void RestoreTerminalNow();

// A descriptor that becomes readable after SIGWINCH ('W') or after the process was continued
// following a stop ('C'); -1 before the first ArmTerminalRestore. Read it without blocking.
int TerminalNotifyFd();

}  // namespace zel
