#include <gtest/gtest.h>

#include <string>

#include "platform/Bstr.h"

namespace {

struct AllocCase {
  const wchar_t* text;
  UINT length;
  std::wstring expected;  // the characters, NULs included
};

TEST(Bstr, KeepsLengthAndTextAndTerminates) {
  const AllocCase cases[] = {
      {L"", 0, L""},
      {L"日志缓存服务器", 7, L"日志缓存服务器"},
      {L"abcdef", 3, L"abc"},                          // a prefix
      {L"a\0b", 3, std::wstring(L"a\0b", 3)},          // NULs inside stay
      {nullptr, 4, std::wstring(4, L'\0')},            // no text: blanks of NUL
  };
  for (const AllocCase& c : cases) {
    zel::UniqueBstr text(SysAllocStringLen(c.text, c.length));
    ASSERT_TRUE(text) << c.length;
    EXPECT_EQ(SysStringLen(text.Get()), c.length);
    EXPECT_EQ(std::wstring(text.View()), c.expected);
    EXPECT_EQ(text.Get()[c.length], L'\0');
  }
}

TEST(Bstr, NullAndOversizedRequests) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);  // allowed
  // A length whose byte count does not fit the prefix is refused, not wrapped.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(SysAllocStringLen(L"x", 0x40000000u), nullptr);

  zel::UniqueBstr copy(SysAllocString(L"报表服务器"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy.View(), L"报表服务器");
}

TEST(Bstr, OwnerMovesAndFreesOnce) {
  zel::UniqueBstr first(SysAllocString(L"管理服务器"));
  zel::UniqueBstr second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(second.View(), L"管理服务器");
  first = std::move(second);
  EXPECT_EQ(first.View(), L"管理服务器");
  BSTR released = first.Release();
  EXPECT_FALSE(first);
  SysFreeString(released);
}

}  // namespace
