#include "config/PortProbe.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Adapters.h"
#include "TestSockets.h"

namespace zel::test {
namespace {

bool IsDottedIpv4(const std::wstring& text) {
  in_addr parsed{};
  return inet_pton(AF_INET, WideToUtf8(text).c_str(), &parsed) == 1;
}

TEST(PortProbeTest, LocalAddressesLeaveOutLoopbackAndAnyAddress) {
  const std::vector<std::wstring> addresses = GetLocalAddresses();
  EXPECT_EQ(addresses, ListIpv4Addresses());
  for (const std::wstring& address : addresses) {
    EXPECT_TRUE(IsDottedIpv4(address)) << WideToUtf8(address);
    EXPECT_NE(address, L"0.0.0.0");
    EXPECT_NE(address, L"127.0.0.1");
  }
}

TEST(PortProbeTest, IsLocalAddress) {
  const std::vector<std::wstring> local = GetLocalAddresses();
  auto listed = [&](const wchar_t* text) {
    return std::find(local.begin(), local.end(), text) != local.end();
  };
  const struct {
    const wchar_t* text;
    bool expected;
  } cases[] = {
      {L"127.0.0.1", true},
      {L"", false},
      {L"127.0.0.1:80", false},
      {L" 127.0.0.1", false},
      {L"0.0.0.0", false},
      {L"localhost", false},
      {L"198.51.100.77", listed(L"198.51.100.77")},  // a documentation address, never a real host
  };
  for (const auto& c : cases) EXPECT_EQ(IsLocalAddress(c.text), c.expected) << WideToUtf8(c.text);
  for (const std::wstring& address : local) EXPECT_TRUE(IsLocalAddress(address)) << WideToUtf8(address);
}

// Runs the probe in a child that has dropped to an unprivileged user and no longer holds the
// listener: the owner is then hidden from it, and the port must count as taken all the same.
int ProbeAsNobody(int listenerFd, unsigned short port) {
  const pid_t child = fork();
  if (child == 0) {
    close(listenerFd);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    const bool inUse = IsPortInUse(port);
    const bool ownerHidden = GetPortOwner(port).empty();
    _exit(inUse && ownerHidden ? 0 : (inUse ? 1 : 2));
  }
  if (child < 0) return -1;
  int status = 0;
  for (int waited = 0; waited < 600; ++waited) {  // a minute at most
    if (waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

TEST(PortProbeTest, PortOfHiddenOwnerIsStillInUse) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process of another user";
  Socket listener = Bind({AF_INET, "127.0.0.1"}, 0, true);
  ASSERT_TRUE(listener.valid());
  const unsigned short port = LocalPort(listener);
  ASSERT_EQ(GetPortOwner(port), SelfExe());
  // 0: in use with the owner hidden; 1: the owner was named; 2: the port looked free.
  EXPECT_EQ(ProbeAsNobody(listener.fd(), port), 0);
}

}  // namespace
}  // namespace zel::test
