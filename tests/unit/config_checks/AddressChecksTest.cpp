/*
 * Tests the checks applied to address and port texts. A wcstol-like decimal reader underlies the
 * number parsing, and host and port are split at the first colon. The host, endpoint, mode and
 * port checks build on these, with limits shown case by case, while loopback detection is a plain
 * substring test. The last test pins the exact user message texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "config/AddressChecks.h"
#include "app/StringTable.h"

// Reads like wcstol in base 10: leading blanks and one sign are skipped, and digits run until the
// first non-digit. No digits give 0, so "0x50" reads only its 0, and values beyond 32 bits clamp
// to INT32_MAX or INT32_MIN.
TEST(AddressChecks, DecimalReadingLikeWcstol) {
  struct Case { const wchar_t* text; std::int32_t value; };
  const Case cases[] = {
      {L"80", 80}, {L"  \t80", 80}, {L"+80", 80}, {L"-1", -1}, {L"080", 80}, {L"80abc", 80},
      {L"x", 0}, {L"", 0}, {L"0x50", 0}, {L"- 5", 0}, {L"2147483647", INT32_MAX},
      {L"2147483648", INT32_MAX}, {L"4294967297", INT32_MAX}, {L"99999999999999999999999", INT32_MAX},
      {L"-2147483648", INT32_MIN}, {L"-2147483649", INT32_MIN}, {L"-99999999999999999999999", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(zel::ReadDecimal(c.text), c.value) << c.text;
}

TEST(AddressChecks, SplitAtTheFirstColon) {
  // Without a colon the port defaults to "80". An empty text fails and leaves both outputs empty.
  struct Case { const wchar_t* text; bool ok; const wchar_t* ip; const wchar_t* port; };
  const Case cases[] = {
      {L"10.1.2.3:8080", true, L"10.1.2.3", L"8080"},
      {L"10.1.2.3", true, L"10.1.2.3", L"80"},
      {L"10.1.2.3:", true, L"10.1.2.3", L""},
      {L"a:b:c", true, L"a", L"b:c"},
      {L"", false, L"", L""},
  };
  for (const Case& c : cases) {
    // Both outputs start as "old", so the cases show that every call overwrites them.
    std::wstring ip = L"old", port = L"old";
    EXPECT_EQ(SplitAddress(c.text, ip, port), c.ok) << c.text;
    EXPECT_EQ(ip, c.ip) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
}

TEST(AddressChecks, DottedHostRanges) {
  // The host is the part before the colon and must have four dotted pieces. The first and last
  // pieces must be 1 to 254 and the middle ones 0 to 254, so 255 anywhere fails.
  struct Case { const wchar_t* text; bool valid; };
  const Case cases[] = {
      {L"10.1.2.3", true}, {L"10.1.2.3:8080", true}, {L"1.0.0.1", true}, {L"254.254.254.254", true},
      {L"1.2.3.4.", true},     // a final dot adds no piece
      {L"1..3.4", true},       // the empty piece reads 0
      {L" 10.1.2.3 :80", true},  // the host is trimmed once
      {L"10.1.2.3:abc", true},   // the port is not looked at
      {L"10.1.2.255", false}, {L"255.1.2.3", false}, {L"1.255.2.3", false}, {L"1.2.255.3", false},
      {L"0.1.2.3", false}, {L"1.2.3.0", false}, {L"1.2.3", false}, {L"1.2.3.4.5", false},
      {L"1.2.3.4..", false}, {L".1.2.3", false}, {L"a.b.c.d", false}, {L"", false}, {L":80", false},
      {L"1.2.3.4294967297", false},  // must not wrap round into range
      {L"-1.2.3.4", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidIpText(c.text), c.valid) << c.text;
}

TEST(AddressChecks, EndpointNeedsAHostAndASeparator) {
  // Without allowMissingPort a colon is required, and the host must pass the dotted check either
  // way.
  struct Case { const wchar_t* text; bool allowMissingPort; bool valid; };
  const Case cases[] = {
      {L"10.1.2.3:8080", false, true}, {L"10.1.2.3:", false, true}, {L"10.1.2.3", false, false},
      {L"10.1.2.3", true, true},       {L":8080", false, false},    {L"10.1.2.256:80", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidEndpointText(c.text, c.allowMissingPort), c.valid) << c.text;
}

TEST(AddressChecks, AddressModes) {
  struct Case { const wchar_t* text; int mode; bool valid; };
  const Case cases[] = {
      {L"10.1.2.3:8080", 1, true}, {L"10.1.2.3:8080", 0, true}, {L"10.1.2.3:8080", 3, true},
      {L"10.1.2.3", 1, false},     {L"10.1.2.3", 0, false},     {L"10.1.2.3", 3, true},
      {L"127.0.0.1:8080", 0, true}, {L"127.0.0.1:8080", 1, false}, {L"127.0.0.1:8080", 2, false},
      {L"127.0.0.1:8080", 3, false}, {L"127.0.0.1:8080", 4, false},
      {L"127.0.0.12:80", 1, false},  // a substring test
      {L"", 3, false}, {L"", 0, false}, {L"0.0.0.0:80", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidAddressText(c.text, c.mode), c.valid) << c.text << " mode " << c.mode;
}

TEST(AddressChecks, PortRangeAndForm) {
  // A bare text is read as a decimal port from 1 to 65535; trailing letters are ignored but a dot
  // fails. Text with a colon is judged on the part after it, and its host is not checked. Empty
  // text passes only in mode 3, yet an empty port after a colon fails even there.
  struct Case { const wchar_t* text; int mode; bool valid; };
  const Case cases[] = {
      {L"1", 0, true}, {L"65535", 0, true}, {L"80x", 0, true}, {L" 80", 0, true}, {L"+80", 0, true},
      {L"0", 0, false}, {L"65536", 0, false}, {L"-1", 0, false}, {L"abc", 0, false}, {L"8.0", 0, false},
      {L"4294967377", 0, false},  // 2^32 + 81: clamps, never wraps to 81
      {L"", 0, false}, {L"", 1, false}, {L"", 3, true},
      {L"10.1.2.3:8080", 0, true}, {L"10.1.2.3:8080", 1, true}, {L"10.1.2.3:8080", 3, true},
      {L"10.1.2.3:", 3, false}, {L"10.1.2.3:0", 0, false}, {L"10.1.2.3:65536", 0, false},
      {L"10.1.2.3:8.0", 0, false}, {L"host:80", 0, true},
  };
  for (const Case& c : cases) {
    // With false as the second argument there is no check for a port already in use.
    EXPECT_EQ(IsValidPortText(c.text, false, c.mode), c.valid) << c.text << " mode " << c.mode;
  }
}

TEST(AddressChecks, BarePortNumberNeverProbes) {
  struct Case { const wchar_t* text; bool valid; };
  const Case cases[] = {
      {L"1", true}, {L"65535", true}, {L"80x", true}, {L"8.0", true},  // reads 8; only the range counts
      {L"0", false}, {L"65536", false}, {L"-1", false}, {L"x", false}, {L"", false},
  };
  // Only the value that ReadDecimal reads is range-checked.
  for (const Case& c : cases) EXPECT_EQ(IsValidPortNumber(c.text), c.valid) << c.text;
}

TEST(AddressChecks, LoopbackIsASubstring) {
  struct Case { const wchar_t* text; bool loopback; };
  const Case cases[] = {
      {L"127.0.0.1", true}, {L"127.0.0.1:80", true}, {L"127.0.0.12:80", true}, {L"x127.0.0.1", true},
      {L"127.0.0.2:80", false}, {L"127.0.0", false}, {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ContainsLoopback(c.text), c.loopback) << c.text;
}

TEST(AddressChecks, MessagesKeepTheirExactTexts) {
  // These are exact comparisons, so any change to these texts fails the test, and
  // kManagementPortInvalid must read the same as kMsg218.
  EXPECT_STREQ(zel::msg::kMsg216, L"管理服务器IP地址不能指定为本机地址(127.0.0.1)。");
  EXPECT_STREQ(zel::msg::kMsg230, L"上级服务器端口(默认80)超出有效范围（1-65535）或已被使用，请修改。");
  EXPECT_STREQ(zel::msg::kMsg210, L"配置失败！\n请备份好数据重启服务器，或直接联系我们：400-5555-010");
  EXPECT_STREQ(zel::msg::kManagementPortInvalid, zel::msg::kMsg218);
}
