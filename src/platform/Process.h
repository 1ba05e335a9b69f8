#pragma once
// Starting a program from a Windows-form command line and waiting for its exit code.
#include <string>

namespace zel {

// Splits the line with SplitCommandLine and starts its first element with the rest as
// arguments. A program name holding a "/" is used as given; a bare name is looked up in PATH.
// The child gets the caller's environment and working directory, stdin, stdout and stderr on
// /dev/null, default signal dispositions and an empty signal mask, and no other descriptor:
// everything above 2 is closed in the child before the program runs, whether or not the
// caller marked it close-on-exec.
// Blocks without a time limit until the child ends. Returns its exit code (0..255); -1 when it
// could not be started (missing, not executable, empty program name); 128 + the signal number
// when a signal ended it, the shell's convention, so that a killed tool never reads as success.
int RunCommandLine(const std::wstring& commandLine);

}  // namespace zel
