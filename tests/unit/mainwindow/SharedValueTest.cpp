/*
 * Checks zel::SharedValue from outside: Get never returns a torn value while another thread Sets;
 * Exchange returns the old value and stores the new one in one step; CompareExchange only replaces
 * a value equal to the expected one.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "pages/SharedValue.h"

namespace {

TEST(SharedValue, ReadersGetWholeValuesWhileAnotherThreadWrites) {
  // The lengths differ, 300 against 5, so a read that mixed two writes would match neither.
  const std::wstring a(300, L'a');
  const std::wstring b(5, L'b');
  zel::SharedValue<std::wstring> value{a};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) value.Set(i % 2 == 0 ? b : a);
  });
  for (int i = 0; i < 2000; ++i) {
    const std::wstring seen = value.Get();
    ASSERT_TRUE(seen == a || seen == b);
  }
  writer.join();
}

TEST(SharedValue, ExchangeReadsAndResetsInOneStep) {
  zel::SharedValue<bool> changed{true};
  EXPECT_TRUE(changed.Exchange(false));
  EXPECT_FALSE(changed.Exchange(false));
  EXPECT_FALSE(changed.Get());
}

TEST(SharedValue, CompareExchangeLeavesAValueSetMeanwhile) {
  zel::SharedValue<int> flag{1};
  EXPECT_TRUE(flag.CompareExchange(1, 0));
  flag.Set(2);
  EXPECT_FALSE(flag.CompareExchange(1, 0));
  EXPECT_EQ(flag.Get(), 2);
}

}  // namespace
