#pragma once
// Helpers for driving the simulated tools from tests: temporary trees, child processes with a
// bounded wait, a sandbox installation of the tools, and tiny loopback servers.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace simtest {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& text);
std::vector<std::string> ReadLines(const fs::path& path);

// Environment changes for a child: ZEL_SIM_* of the test's own environment are always dropped.
using Env = std::map<std::string, std::string>;

// A started child process; killed and reaped if still running when it goes.
class Child {
 public:
  // stdoutFile, when given, receives the child's standard output.
  Child(const std::vector<std::string>& argv, const Env& env, const fs::path& stdoutFile = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running();
  // The exit code (128 + signal when killed by one), or -1 when it did not end within the bound.
  int Wait(int boundSeconds = 60);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  bool reaped_ = false;
};

// Runs to completion (bounded) and returns the exit code; output captured when stdoutText given.
int RunProcess(const std::vector<std::string>& argv, const Env& env = {}, std::string* stdoutText = nullptr);

// Waits, within a bound, until the predicate holds; returns its last value.
template <typename Predicate>
bool Eventually(Predicate predicate, int boundSeconds = 30) {
  for (int i = 0; i < boundSeconds * 100; ++i) {
    if (predicate()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return predicate();
}

// DIR/php/php.exe, DIR/Bin/{deploy,configure,set_console_addr}.exe, DIR/www/yiic.php, DIR/sim/.
struct Sandbox {
  TempDir dir;
  fs::path root = dir.Path();
  fs::path php = root / "php/php.exe";
  fs::path scenario = root / "scenario";
  fs::path callLog = root / "calls.jsonl";
  Sandbox();
  fs::path Tool(const std::string& name) const;  // "yiic.php" -> DIR/www/yiic.php, else DIR/Bin/NAME
  // Environment pointing the tools at this sandbox's scenario and call log.
  Env SimEnv() const { return {{"ZEL_SIM_SCENARIO", scenario.string()}, {"ZEL_SIM_CALL_LOG", callLog.string()}}; }
  // php.exe TOOL ARGS..., as the wizard starts every tool.
  int Call(const std::string& tool, const std::vector<std::string>& args);
};

// Listens on host:0 (the kernel picks the port); answers every connection with `reply` after
// reading up to requestSize bytes, or never answers when silent. Stops when destroyed.
class FakeServer {
 public:
  FakeServer(const std::string& host, size_t requestSize, std::string reply, bool silent = false);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;
  std::string Address() const { return host_ + ":" + std::to_string(port_); }
  std::string LastRequest();

 private:
  void Serve();
  std::string host_;
  int listenFd_ = -1;
  int port_ = 0;
  size_t requestSize_;
  std::string reply_;
  bool silent_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string lastRequest_;
  std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, held until destroyed.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace simtest
