#include <gtest/gtest.h>

#include <string>

#include "config/AddressChecks.h"
#include "unit/platform_tcp/TestSockets.h"

using zel::test::Bind;
using zel::test::Endpoint;
using zel::test::LocalPort;

TEST(PortInUse, OnlyAChangedBarePortIsProbed) {
  const zel::test::Socket listener = Bind(Endpoint{AF_INET, "127.0.0.1"}, 0, true);
  ASSERT_TRUE(listener.valid());
  const std::wstring taken = std::to_wstring(LocalPort(listener));

  EXPECT_FALSE(IsValidPortText(taken, true, 0));
  EXPECT_TRUE(IsValidPortText(taken, false, 0));               // unchanged port: never probed
  EXPECT_TRUE(IsValidPortText(L"10.1.2.3:" + taken, true, 0));  // another machine's port
  EXPECT_TRUE(IsValidPortNumber(taken));

  // Bound but not listening: the port is free for a listener.
  const zel::test::Socket quiet = Bind(Endpoint{AF_INET, "127.0.0.1"}, 0, false);
  ASSERT_TRUE(quiet.valid());
  EXPECT_TRUE(IsValidPortText(std::to_wstring(LocalPort(quiet)), true, 0));
}
