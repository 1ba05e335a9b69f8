/*
 * Checks the password checks of the CDeployOperations singleton, which return an empty string when
 * the input is accepted and a message text otherwise: kMsg211 for the rule and kMsg212 for the
 * confirmation. The tables pin the rule down to 8 to 30 characters drawn from at least two of
 * letters, digits and other ASCII symbols, where blanks and non-ASCII characters add length but no
 * class.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/StringTable.h"
#include "deploy/DeployOperations.h"
#include "platform/Strings.h"

namespace {

// Length edges: 29 'a' plus '1' is 30 characters and passes, while 30 'a' plus '1' is 31 and
// fails. The nine-character row with eight non-ASCII characters and a '1' has only the digit
// class, so it fails. Adding an 'a' gives a second class, so it passes.
TEST(PasswordRule, LengthAndTwoClassesOfAsciiCharacters) {
  struct Case { std::wstring password; bool accepted; };
  const Case cases[] = {
      {L"", true},  // the rule applies only to a typed password
      {L"abcdefg1", true},
      {L"abcdefgh", false},
      {L"12345678!", true},
      {L"!!!!!!!!", false},
      {L"abc!defg", true},
      {L"Abcdefgh", false},  // case is no class of its own
      {L"a1b2c3d", false},   // 7 characters
      {std::wstring(29, L'a') + L"1", true},
      {std::wstring(30, L'a') + L"1", false},
      {L"abcd efgh", false},         // blanks count in no class
      {L"密码密码密码密码", false},  // nor do non-ASCII characters
      {L"密码密码密码密码1", false},
      {L"密码密码密码密码1a", true},
      {L"1234 \t 5678", false},
  };
  // Printing the password as UTF-8 lets a failing row name its input.
  for (const auto& c : cases) {
    EXPECT_EQ(CDeployOperations::Instance().CheckPasswordRule(c.password),
              c.accepted ? std::wstring() : std::wstring(zel::msg::kMsg211))
        << zel::WideToUtf8(c.password);
  }
}

// The comparison is exact: a change of case or a trailing blank rejects, two empty texts match,
// and an empty password with a non-empty confirmation does not.
TEST(PasswordRule, ConfirmationMustMatchExactly) {
  struct Case { const wchar_t* password; const wchar_t* confirmation; bool accepted; };
  const Case cases[] = {
      {L"Passw0rd!", L"Passw0rd!", true},
      {L"Passw0rd!", L"passw0rd!", false},
      {L"Passw0rd!", L"Passw0rd! ", false},
      {L"", L"", true},
      {L"", L"x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CDeployOperations::Instance().CheckPasswordConfirm(c.password, c.confirmation),
              c.accepted ? std::wstring() : std::wstring(zel::msg::kMsg212))
        << zel::WideToUtf8(c.password) << " / " << zel::WideToUtf8(c.confirmation);
  }
}

}  // namespace
