#include <string>

#include "app/InstallPaths.h"
#include "app/RunLog.h"
#include "app/StringTable.h"
#include "deploy/DeployOperations.h"
#include "deploy/ToolArguments.h"

namespace {

constexpr const wchar_t* kPasswordRuleMessage = zel::msg::kMsg211;
constexpr const wchar_t* kPasswordConfirmMessage = zel::msg::kMsg212;
constexpr std::size_t kMinimumLength = 8;
constexpr std::size_t kMaximumLength = 30;

enum class CharClass { None, Digit, Letter, Punctuation };

// The C locale's classes: only ASCII counts, and a blank is in none.
CharClass Classify(wchar_t c) {
  if (c >= L'0' && c <= L'9') return CharClass::Digit;
  if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) return CharClass::Letter;
  if (c > L' ' && c < 0x7F) return CharClass::Punctuation;
  return CharClass::None;
}

}  // namespace

std::wstring CDeployOperations::CheckPasswordRule(const std::wstring& password) {
  if (password.empty()) return {};
  if (password.size() < kMinimumLength || password.size() > kMaximumLength) return kPasswordRuleMessage;
  CharClass first = CharClass::None;
  for (const wchar_t c : password) {
    const CharClass cls = Classify(c);
    if (cls == CharClass::None) continue;
    if (first == CharClass::None) {
      first = cls;
    } else if (cls != first) {
      return {};
    }
  }
  return kPasswordRuleMessage;
}

std::wstring CDeployOperations::CheckPasswordConfirm(const std::wstring& password,
                                                     const std::wstring& confirmation) {
  return password == confirmation ? std::wstring() : std::wstring(kPasswordConfirmMessage);
}

int CDeployOperations::SetSuperAdminPassword(const std::wstring& password) {
  if (password.empty()) return 1;
  const CInstallPaths& paths = CInstallPaths::Instance();
  // The whole --pwd= token is one argument even when the password holds blanks or quotes.
  const auto arguments = [&paths](const std::wstring& pwd) {
    return L" twostepauth singleton=true --user=admin " + zel::TypedArgument(L"--pwd=" + pwd) +
           L" --encrypt_type=0 " + zel::QuotedPathToken(L"--out=", paths.QrCodePath());
  };
  // A record of the call (a preview, an unattended run's report) shows a mask, never the password.
  const int result = RunSuiteToolShown(paths.YiicScriptPath(), arguments(password), arguments(L"********"), FALSE);
  // The arguments hold the password: only the result is logged.
  WriteRunLog(L"call yiic.php to set super-pwd, result=%d", result);
  return result;
}
