#include "platform/terminal/TerminalCheck.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace zel {
namespace {

bool Fail(std::string* reason, std::string text) {
  if (reason != nullptr) *reason = std::move(text);
  return false;
}

bool CanEncodeChinese() {
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  return std::wcrtomb(buffer, L'\u4E2D', &state) != static_cast<std::size_t>(-1);
}

}  // namespace

bool CheckInteractiveTerminal(std::string* reason) {
  if (isatty(STDIN_FILENO) == 0) return Fail(reason, "needs a terminal, but standard input is not one");
  if (isatty(STDOUT_FILENO) == 0) return Fail(reason, "needs a terminal, but standard output is not one");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return Fail(reason, "needs a terminal, but TERM is not set");
  if (std::strcmp(term, "dumb") == 0) return Fail(reason, "needs a terminal with cursor control, but TERM is \"dumb\"");
  // Look the type up without taking over the terminal; the entry is freed at once.
  int error = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(term, STDOUT_FILENO, &error) != OK) {
    set_curterm(saved);
    return Fail(reason, std::string("needs a known terminal type, but TERM=\"") + term +
                            "\" has no terminfo entry");
  }
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(set_curterm(saved));
  if (!addressable) {
    return Fail(reason, std::string("needs a terminal with cursor control, but TERM=\"") + term + "\" has none");
  }
  return true;
}

bool RequireInteractiveTerminal(const char* program) {
  std::string reason;
  if (CheckInteractiveTerminal(&reason)) return true;
  std::fprintf(stderr, "%s: %s\n", program != nullptr ? program : "ZelServerConfig", reason.c_str());
  return false;
}

std::string EnsureUtf8Locale() {
  // Only the character type: it decides how texts reach the terminal. Numbers, dates and the
  // system's messages stay in the C form, so nothing the wizard stores or logs depends on the
  // administrator's locale (and start-up does not load the other twelve categories).
  const char* chosen = std::setlocale(LC_CTYPE, "");
  if (chosen == nullptr || !CanEncodeChinese()) {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
      if (std::setlocale(LC_CTYPE, name) != nullptr && CanEncodeChinese()) break;
    }
  }
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  return ctype != nullptr ? ctype : "";
}

}  // namespace zel
