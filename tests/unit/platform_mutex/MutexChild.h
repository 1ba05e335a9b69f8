#pragma once
// Runs this very test binary as a second process that creates a named mutex, so that the
// tests see what another instance of the wizard would see.
#include <sys/types.h>

#include <string>

namespace mutex_test {

// Exit codes of the child that only tries the name and ends.
constexpr int kAcquired = 10;
constexpr int kAlreadyExists = 11;
constexpr int kNoMutex = 12;

struct Child {
  pid_t pid = -1;
  int readyFd = -1;  // the child writes one byte here once it holds the name
};

// Starts the child; `hold` keeps it alive, holding the name, until it is killed.
Child StartChild(const std::string& dir, const std::string& name, bool hold);
// Waits (bounded) for the child's byte; false when it ended or stayed silent.
bool WaitUntilHeld(Child& child);
// Waits for the child to end and returns its exit code, or 128 + signal.
int WaitForChild(Child& child);

}  // namespace mutex_test
