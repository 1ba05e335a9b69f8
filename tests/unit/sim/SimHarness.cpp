/*
 * Process, file and network helpers for the simulator tests. Sandbox sets up a tree holding the
 * PHP binary and the suite binary placed under each tool's name. Call runs a tool through PHP and
 * waits through RunProcess and Child. Child starts the program with posix_spawn and drops
 * inherited ZEL_SIM_ variables, so only the given env reaches the tool; on destruction it kills
 * and reaps a process still running. FakeServer serves one connection at a time on a background
 * thread and records the last request under a mutex. ClosedPort holds a bound, non-listening port.
 */
#include "unit/sim/SimHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace simtest {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "zel-sim-XXXXXX").string();
  // mkdtemp rewrites the pattern in place; failure throws, so a TempDir always has a real
  // directory.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Errors are ignored so cleanup never throws from a destructor.
  fs::remove_all(path_, ignored);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  // getline drops each newline, and a last line without one is still kept.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Child::Child(const std::vector<std::string>& argv, const Env& env, const fs::path& stdoutFile) {
  std::vector<std::string> envStrings;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    // A variable named by env is skipped here and appended below with the test's value, so it
    // appears exactly once.
    if (name.rfind("ZEL_SIM_", 0) != 0 && env.count(name) == 0) envStrings.push_back(text);
  }
  for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
  std::vector<char*> args;
  // posix_spawn takes non-const pointers; they point into argv and envStrings, which outlive the
  // call.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& text : envStrings) envp.push_back(text.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stdoutFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The first argument is used as a path with no PATH search. On failure pid_ is -1, so Wait
  // returns -1 and the destructor does nothing.
  if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Child::~Child() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    // Reaping after the kill keeps no zombie behind.
    waitpid(pid_, &status_, 0);
  }
}

bool Child::Running() {
  if (pid_ <= 0 || reaped_) return false;
  // Does not block; status_ is filled only when the child has been reaped.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

int Child::Wait(int boundSeconds) {
  if (pid_ <= 0) return -1;
  if (!Eventually([&] { return !Running(); }, boundSeconds)) return -1;
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  // A signal death is reported shell-style as 128 plus the signal, so SIGKILL (9) gives 137. -1
  // means not started or not finished in time.
  return WIFSIGNALED(status_) ? 128 + WTERMSIG(status_) : -1;
}

int RunProcess(const std::vector<std::string>& argv, const Env& env, std::string* stdoutText) {
  TempDir outDir;
  const fs::path out = outDir.Path() / "stdout";
  Child child(argv, env, stdoutText != nullptr ? out : fs::path());
  const int code = child.Wait();
  // Read before outDir leaves scope and deletes the file.
  if (stdoutText != nullptr) *stdoutText = ReadFile(out);
  return code;
}

Sandbox::Sandbox() {
  for (const char* sub : {"Bin", "php", "www", "sim"}) fs::create_directories(root / sub);
  const auto place = [](const fs::path& from, const fs::path& to) {
    std::error_code linkError;
    // Hard links when it can, and falls back to a copy when linking fails, for example across
    // filesystems.
    fs::create_hard_link(from, to, linkError);
    if (linkError) fs::copy_file(from, to);
  };
  place(ZEL_SIM_PHP, php);
  for (const char* name : {"deploy.exe", "configure.exe", "set_console_addr.exe", "yiic.php"})
    place(ZEL_SIM_SUITE, Tool(name));
  WriteFile(scenario, "");  // the built-in answers until a test says otherwise
}

fs::path Sandbox::Tool(const std::string& name) const {
  return name == "yiic.php" ? root / "www" / name : root / "Bin" / name;
}

int Sandbox::Call(const std::string& tool, const std::vector<std::string>& args) {
  // The PHP binary runs with the tool path as its first argument, followed by the test's
  // arguments.
  std::vector<std::string> argv = {php.string(), Tool(tool).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, SimEnv());
}

namespace {

sockaddr_in LoopbackAddress(const std::string& host, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  // Any text that is not an IPv4 address throws.
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) throw std::runtime_error("bad host " + host);
  return address;
}

// A TCP socket bound to host:0; returns the fd and sets the kernel's port.
int BindAnyPort(const std::string& host, int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAddress(host, 0);
  // One throw covers both a failed socket() and a failed bind, with errno's message.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error(std::string("bind: ") + std::strerror(errno));
  socklen_t length = sizeof address;
  // Bound to port 0, so the kernel's choice is read back here.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

bool WaitReadable(int fd, int milliseconds) {
  pollfd entry{fd, POLLIN, 0};
  // True only when readable within the time; a timeout or an error both give false.
  return poll(&entry, 1, milliseconds) > 0;
}

}  // namespace

FakeServer::FakeServer(const std::string& host, size_t requestSize, std::string reply, bool silent)
    : host_(host), requestSize_(requestSize), reply_(std::move(reply)), silent_(silent) {
  listenFd_ = BindAnyPort(host, port_);
  if (listen(listenFd_, 8) != 0) throw std::runtime_error("listen failed");
  // Started last, once listenFd_ and port_ are set, because Serve reads them.
  thread_ = std::thread([this] { Serve(); });
}

FakeServer::~FakeServer() {
  stop_ = true;
  // Serve checks stop_ at least every 20 ms, so join returns once the current connection is
  // dropped.
  thread_.join();
  close(listenFd_);
}

std::string FakeServer::LastRequest() {
  std::lock_guard lock(mutex_);
  return lastRequest_;
}

void FakeServer::Serve() {
  while (!stop_) {
    // The short poll keeps stop_ noticed even when no client ever connects.
    if (!WaitReadable(listenFd_, 20)) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::string request;
    char buffer[256];
    // Reads until requestSize_ bytes arrive, the peer closes, or 250 idle 20 ms rounds (about 5 s)
    // pass. recv never asks for more than is still missing, and with requestSize_ 0 nothing is
    // read.
    for (int rounds = 0; request.size() < requestSize_ && rounds < 250 && !stop_; ++rounds) {
      if (!WaitReadable(fd, 20)) continue;
      const ssize_t got = recv(fd, buffer, std::min(sizeof buffer, requestSize_ - request.size()), 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    {
      std::lock_guard lock(mutex_);
      // Recorded even when short, so tests see exactly what arrived.
      lastRequest_ = request;
    }
    // A silent server sends nothing and keeps the connection until the peer writes or closes, or
    // until stop. This lets the client run into its own timeout.
    if (silent_) {
      while (!stop_ && WaitReadable(fd, 20) == false) {
      }
    } else if (!reply_.empty()) {
      (void)!send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    }
    close(fd);
  }
}

// Bound but never listening, so connections to this port are refused.
ClosedPort::ClosedPort() { fd_ = BindAnyPort("127.0.0.1", port_); }

ClosedPort::~ClosedPort() { close(fd_); }

}  // namespace simtest
