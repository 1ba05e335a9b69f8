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

// Installs the handlers (once per process) and arms the restore for terminal `fd`. The fd is
// borrowed and must stay open until DisarmTerminalRestore. Also opens the notification pipe.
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
