#pragma once
// What the program checks before it opens its screen: a terminal to draw on, and a locale in
// which Chinese texts can be written to it.
#include <string>

namespace zel {

// True when standard input and output are a terminal whose type is known and can address the
// cursor. Otherwise false, and `reason` (when given) tells what is missing, in one line.
bool CheckInteractiveTerminal(std::string* reason = nullptr);

// The check for the program's start: when there is no usable terminal, writes one line to
// standard error, "<program>: <reason>", and returns false; the program then ends.
bool RequireInteractiveTerminal(const char* program);

// Takes the character type (LC_CTYPE) from the environment, the other categories stay "C";
// when it cannot encode Chinese (LANG=C, unset, or a locale that does not exist), switches it
// to a UTF-8 locale that exists (C.UTF-8 first). Returns the name of the character-type locale
// in use.
std::string EnsureUtf8Locale();

}  // namespace zel
