// The port probe on a crowded machine: 10,000 loopback sockets (5,000 listeners on 127.0.0.x and
// 2,500 connected pairs) opened by the benchmark itself, then one more listener, the probed one,
// opened last so that its descriptor is the last one an owner search meets. Next to it, the same
// question asked of `ss -ltnp 'sport = :PORT'` in the same run.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/PortProbe.h"

extern char** environ;

namespace {

constexpr int kListeners = 5000;
constexpr int kPairs = 2500;

int BindLoopback(unsigned hostByte, bool listening) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(0x7F000000u | hostByte);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 ||
      (listening && listen(fd, 4096) != 0)) {
    std::perror("listener");
    std::exit(1);
  }
  return fd;
}

unsigned short PortOf(int fd) {
  sockaddr_in at{};
  socklen_t length = sizeof(at);
  getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
  return ntohs(at.sin_port);
}

// The crowd lives for the whole run; the process exit closes it.
struct Crowd {
  std::vector<int> fds;
  unsigned short probedPort = 0;

  Crowd() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    for (int i = 0; i < kListeners; ++i) fds.push_back(BindLoopback(2 + i % 250, true));
    const int server = BindLoopback(1, true);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(PortOf(server));
    for (int i = 0; i < kPairs; ++i) {
      const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (client < 0 || connect(client, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
        std::perror("connect");
        std::exit(1);
      }
      fds.push_back(client);
      fds.push_back(accept4(server, nullptr, nullptr, SOCK_CLOEXEC));
    }
    close(server);  // the pairs stay, their listener goes
    const int probed = BindLoopback(1, true);
    fds.push_back(probed);
    probedPort = PortOf(probed);
  }
};

const Crowd& TheCrowd() {
  static const Crowd crowd;
  return crowd;
}

void BM_IsPortInUse(benchmark::State& state) {
  const unsigned short port = TheCrowd().probedPort;
  for (auto _ : state) benchmark::DoNotOptimize(IsPortInUse(port));
  if (!IsPortInUse(port)) state.SkipWithError("probed port not seen as in use");
}

void BM_GetPortOwner(benchmark::State& state) {
  const unsigned short port = TheCrowd().probedPort;
  for (auto _ : state) benchmark::DoNotOptimize(GetPortOwner(port));
  if (GetPortOwner(port).empty()) state.SkipWithError("owner of probed port not found");
}

void BM_SsListenersWithProcess(benchmark::State& state) {
  const std::string filter = "sport = :" + std::to_string(TheCrowd().probedPort);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string a0 = "ss", a1 = "-ltnp", a2 = filter;
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, "ss", &actions, nullptr, argv, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("ss did not run");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

BENCHMARK(BM_IsPortInUse)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GetPortOwner)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SsListenersWithProcess)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
