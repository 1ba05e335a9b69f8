/*
 * Runs the simulated deploy.exe in a sandbox whose scenario turns every assert-* call into a real
 * network probe, and checks each probe against a FakeServer. For each service command the test
 * confirms the exact greeting sent. It also checks that the exit code follows whether the canned
 * reply is one the command accepts. Further tests cover a port where nothing listens, a server
 * that stays silent past a short timeout, and addresses that are not loopback or not well formed.
 */
#include <gtest/gtest.h>

#include "unit/sim/SimHarness.h"

using namespace simtest;

namespace {

// The length is given explicitly because the bytes include NULs, where a plain C-string
// constructor would stop.
const std::string kSslRequest("\x00\x00\x00\x08\x04\xD2\x16\x2F", 8);

struct ProbeSandbox : Sandbox {
  // Every assert-* call probes, with 5 seconds allowed.
  ProbeSandbox() { WriteFile(scenario, "deploy.exe assert-* => probe timeout 5\n"); }
};

}  // namespace

TEST(SimProbe, SendsEachServiceItsGreetingAndChecksTheAnswer) {
  struct Case {
    const char* command;
    const char* host;
    std::string greeting;
    std::string reply;
    int exitCode;
  };
  const Case cases[] = {
      {"assert-redis", "127.0.0.1", "PING\r\n", "+PONG\r\n", 0},
      {"assert-redis", "127.0.0.1", "PING\r\n", "-NOAUTH Authentication required.\r\n", 1},
      {"assert-postgres", "127.0.0.1", kSslRequest, "S", 0},
      {"assert-postgres", "127.0.0.2", kSslRequest, "N", 0},
      {"assert-postgres", "127.0.0.1", kSslRequest, "E", 1},
      {"assert-bstlk", "127.0.0.1", "stats\r\n", "OK 912\r\n---\n", 0},
      {"assert-bstlk", "127.0.0.1", "stats\r\n", "UNKNOWN_COMMAND\r\n", 1},
      {"assert-web", "127.0.0.1", "GET / HTTP/1.0\r\n\r\n", "HTTP/1.1 302 Found\r\n\r\n", 0},
      {"assert-web", "127.0.0.1", "GET / HTTP/1.0\r\n\r\n", "SSH-2.0-OpenSSH\r\n", 1},
      {"assert-web", "127.0.0.1", "GET / HTTP/1.0\r\n\r\n", "", 1},
      {"assert-log_cache", "127.0.0.1", "", "", 0},
  };
  ProbeSandbox sandbox;
  for (const auto& c : cases) {
    // The server reads exactly the greeting's length before replying. For assert-log_cache it
    // reads and sends nothing, and exit 0 is still expected.
    FakeServer server(c.host, c.greeting.size(), c.reply);
    EXPECT_EQ(sandbox.Call("deploy.exe", {c.command, server.Address()}), c.exitCode) << c.command << " " << c.reply;
    EXPECT_EQ(server.LastRequest(), c.greeting) << c.command;
  }
}

TEST(SimProbe, ClosedPortFailsForEveryService) {
  ProbeSandbox sandbox;
  // Bound but not listening, so every connection attempt is refused.
  ClosedPort closed;
  for (const char* command : {"assert-redis", "assert-postgres", "assert-bstlk", "assert-web", "assert-log_cache"})
    EXPECT_EQ(sandbox.Call("deploy.exe", {command, closed.Address()}), 1) << command;
}

TEST(SimProbe, SilentServiceFailsWithinTheTimeout) {
  Sandbox sandbox;
  // A 0.3 second timeout makes the silent server's case finish quickly.
  WriteFile(sandbox.scenario, "deploy.exe assert-* => probe timeout 0.3\n");
  // Reads the 6-byte greeting, then holds the connection open without answering.
  FakeServer server("127.0.0.1", 6, "", /*silent=*/true);
  EXPECT_EQ(sandbox.Call("deploy.exe", {"assert-redis", server.Address()}), 1);
}

TEST(SimProbe, AddressesOutsideLoopbackOrMalformedFailWithoutTraffic) {
  ProbeSandbox sandbox;
  FakeServer server("127.0.0.1", 6, "+PONG\r\n");
  const std::string port = server.Address().substr(server.Address().find(':'));
  struct Case { std::string address; int exitCode; };
  // Only "localhost" with the live port may succeed. Other hosts, a missing, zero, too large or
  // non-numeric port, a bad octet and empty text all give exit 1.
  const Case cases[] = {
      {"localhost" + port, 0},
      {"10.0.0.1" + port, 1},
      {"192.168.1.1" + port, 1},
      {"127.0.0.1:", 1},
      {"127.0.0.1:0", 1},
      {"127.0.0.1:65536", 1},
      {"127.0.0.1:6x", 1},
      {"127.0.0.300" + port, 1},
      {"", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sandbox.Call("deploy.exe", {"assert-redis", c.address}), c.exitCode) << c.address;
  // With no address argument at all, the command fails too.
  EXPECT_EQ(sandbox.Call("deploy.exe", {"assert-redis"}), 1) << "no address at all";
}
