// Stand-in for the suite's PHP interpreter: "php.exe SCRIPT ARGS..." runs SCRIPT (an executable in
// the simulated suite) with ARGS; the process becomes the script, so its exit code is the answer.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: php.exe SCRIPT [ARGS...]\n");
    return 1;
  }
  execv(argv[1], argv + 1);
  // As the interpreter does for a script it cannot open.
  std::fprintf(stderr, "Could not open input file: %s (%s)\n", argv[1], std::strerror(errno));
  return 1;
}
