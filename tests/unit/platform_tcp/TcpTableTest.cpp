/*
 * Checks the TCP listener lookup against real sockets and against fixed text tables. Parameterized
 * cases bind one listener per address flavour and compare what FindTcpListeners reports (family,
 * v6only flag, port, owning executable) with what the kernel did. They also check that IsPortInUse
 * and GetPortOwner treat the port as taken exactly when the listener also covers IPv4. Further
 * tests check that connected sockets with no listener are ignored, that the text-table reader
 * agrees with the kernel query, and that ParseProcNetTcp picks the right rows from little-endian
 * fixture text.
 */
#include "platform/TcpTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <ostream>

#include "config/PortProbe.h"
#include "TestSockets.h"

namespace zel::test {
namespace {

// One listening address, with what the lookup must report for it.
struct ListenerCase {
  const char* name;
  Endpoint at;
  bool reportedV6only;  // the kernel makes a socket bound to a plain IPv6 address IPv6-only
  // Whether a listener here also occupies the same IPv4 port: "::" in dual-stack mode does, while
  // "::1" and a v6only "::" do not.
  bool takesIpv4;
};

// gtest calls this to print a parameter in failure messages, so only the case name appears.
void PrintTo(const ListenerCase& c, std::ostream* os) { *os << c.name; }

class ListenerTest : public ::testing::TestWithParam<ListenerCase> {};

const ListenerCase kListenerCases[] = {
    {"Ipv4Loopback", {AF_INET, "127.0.0.1"}, false, true},
    {"Ipv4SecondLoopback", {AF_INET, "127.0.0.2"}, false, true},
    {"Ipv6AnyDualStack", {AF_INET6, "::", false}, false, true},
    {"Ipv6AnyV6Only", {AF_INET6, "::", true}, true, false},
    {"Ipv6Loopback", {AF_INET6, "::1", false}, true, false},
    {"Ipv6MappedIpv4", {AF_INET6, "::ffff:127.0.0.1", false}, false, true},
};

TEST_P(ListenerTest, PortCountsAsTakenExactlyWhenIpv4IsTaken) {
  const ListenerCase& c = GetParam();
  if (c.at.family == AF_INET6 && !Ipv6Available()) GTEST_SKIP() << "no IPv6 on this machine";
  // Where the IPv4 port should stay free, hold it first (bound, not listening): no other program
  // can take it meanwhile, and the listener's bind shows that the kernel agrees it is free.
  Socket reserve;
  Socket listener;
  // Up to 20 attempts, because the IPv6 side of a port freshly reserved on IPv4 may already belong
  // to another program, which makes the listener's bind fail. Reassigning reserve on the next pass
  // closes the previous reservation through move assignment.
  for (int attempt = 0; attempt < 20 && !listener.valid(); ++attempt) {
    unsigned short wanted = 0;
    if (!c.takesIpv4) {
      // Port 0 lets the kernel choose. The socket is not listening, so it must never show up as a
      // listener itself.
      reserve = Bind({AF_INET, "0.0.0.0"}, 0, false);
      ASSERT_TRUE(reserve.valid());
      wanted = LocalPort(reserve);
    }
    // For cases that take IPv4, wanted stays 0 and the kernel picks the port.
    listener = Bind(c.at, wanted, true);
  }
  ASSERT_TRUE(listener.valid());
  const unsigned short port = LocalPort(listener);

  std::vector<TcpListener> found;
  ASSERT_TRUE(FindTcpListeners(port, found));
  // Exactly one, because the bound but non-listening reserve must not be counted.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].ipv6, c.at.family == AF_INET6);
  EXPECT_EQ(found[0].v6only, c.reportedV6only);
  EXPECT_EQ(found[0].port, port);
  EXPECT_EQ(TakesIpv4Port(found[0]), c.takesIpv4);
  // The owner is found from the socket's inode and uid and must be this test binary.
  EXPECT_EQ(FindSocketOwner(found[0].inode, found[0].uid), SelfExe());

  // An IPv6-only listener leaves the IPv4 port free, so the port reads as unused and has an empty
  // owner.
  EXPECT_EQ(IsPortInUse(port), c.takesIpv4);
  EXPECT_EQ(GetPortOwner(port), c.takesIpv4 ? SelfExe() : L"");
}

INSTANTIATE_TEST_SUITE_P(Listeners, ListenerTest, ::testing::ValuesIn(kListenerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TcpTableTest, ConnectionsWithoutListenerDoNotCount) {
  Socket listener = Bind({AF_INET, "127.0.0.1"}, 0, true);
  ASSERT_TRUE(listener.valid());
  const unsigned short serverPort = LocalPort(listener);
  Socket client = Connect({AF_INET, "127.0.0.1"}, serverPort);
  ASSERT_TRUE(client.valid());
  // The accept completes the connection on both ends. Closing the listener afterwards leaves only
  // connected sockets on serverPort.
  Socket accepted(accept(listener.fd(), nullptr, nullptr));
  ASSERT_TRUE(accepted.valid());
  listener.Reset();

  // Checks both the server port, now held only by the accepted socket, and the client's
  // kernel-chosen port.
  for (const unsigned short port : {serverPort, LocalPort(client)}) {
    std::vector<TcpListener> found;
    ASSERT_TRUE(FindTcpListeners(port, found));
    EXPECT_TRUE(found.empty()) << port;
    EXPECT_FALSE(IsPortInUse(port)) << port;
    EXPECT_EQ(GetPortOwner(port), L"") << port;
  }
}

TEST(TcpTableTest, TextTableAgreesWithKernelAnswer) {
  Socket listener = Bind({AF_INET, "127.0.0.2"}, 0, true);
  ASSERT_TRUE(listener.valid());
  const unsigned short port = LocalPort(listener);
  std::vector<TcpListener> fromKernel;
  std::vector<TcpListener> fromText;
  ASSERT_TRUE(FindTcpListeners(port, fromKernel));
  // false selects the IPv4 table, matching the IPv4 listener above.
  ASSERT_TRUE(ReadProcNetTcp(false, port, fromText));
  ASSERT_EQ(fromKernel.size(), 1u);
  ASSERT_EQ(fromText.size(), 1u);
  // Both sources must describe the same socket: same inode, uid and address.
  EXPECT_EQ(fromText[0].inode, fromKernel[0].inode);
  EXPECT_EQ(fromText[0].uid, fromKernel[0].uid);
  EXPECT_EQ(fromText[0].address, fromKernel[0].address);
}

TEST(TcpTableTest, FindSocketOwnerOfUnknownInodeIsEmpty) {
  // Neither inode 0 nor the largest inode may match a socket, and both give an empty owner rather
  // than an error.
  EXPECT_EQ(FindSocketOwner(0, 0), L"");
  EXPECT_EQ(FindSocketOwner(~std::uint64_t{0}, 0), L"");
}

// Rows as a little-endian machine prints them: each address word in memory order.
constexpr const char* kTcpText =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 4242 1 0 100 0 0 10 0\n"
    "   1: 0100007F:1F90 0100007F:D431 01 00000000:00000000 00:00000000 00000000  1000        0 4343 1 0 20 4 30 10 -1\n"
    "   2: 00000000:0050 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 77 1 0 100 0 0 10 0\n"
    "   3: garbage:1F90 00000000:0000 0A\n"
    "   4: 0200007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 99 1 0 100 0 0 10 0";

// Two listening IPv6 rows with uid 33: the first has the all-zero address, and the second differs
// from it only in the last address word.
constexpr const char* kTcp6Text =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 00000000000000000000000000000000:1F90 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000   33        0 555 1 0 100 0 0 10 0\n"
    "   1: 00000000000000000000000001000000:1F90 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000   33        0 556 1 0 100 0 0 10 0\n";

struct ExpectedRow {
  std::array<std::uint8_t, 16> address;
  std::uint32_t uid;
  std::uint64_t inode;
  bool takesIpv4;
};

TEST(TcpTableTest, ParsesTextTableFixture) {
  // The hex address words in the fixtures are in little-endian memory order, so they would decode
  // differently on any other byte order.
  if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "fixture is little-endian";
  // For the IPv4 text only rows 0 and 4 are expected: row 1 has a remote peer and another state,
  // row 2 is on another port, and row 3 is cut short. Empty text and text with no table must yield
  // no rows.
  const struct {
    const char* text;
    bool ipv6;
    std::vector<ExpectedRow> rows;
  } cases[] = {
      {kTcpText, false, {{{127, 0, 0, 1}, 1000, 4242, true}, {{127, 0, 0, 2}, 0, 99, true}}},
      {kTcp6Text, true, {{{}, 33, 555, true}, {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 33, 556, false}}},
      {"", false, {}},
      {"no table here\n\n", true, {}},
  };
  for (const auto& c : cases) {
    std::vector<TcpListener> found;
    ParseProcNetTcp(c.text, c.ipv6, 8080, found);
    ASSERT_EQ(found.size(), c.rows.size()) << c.text;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].ipv6, c.ipv6);
      EXPECT_EQ(found[i].port, 8080);
      EXPECT_EQ(found[i].address, c.rows[i].address) << i;
      EXPECT_EQ(found[i].uid, c.rows[i].uid) << i;
      EXPECT_EQ(found[i].inode, c.rows[i].inode) << i;
      // The IPv6 any-address row takes IPv4 and the "::1" row does not, as in the listener cases.
      EXPECT_EQ(TakesIpv4Port(found[i]), c.rows[i].takesIpv4) << i;
    }
  }
}

}  // namespace
}  // namespace zel::test
