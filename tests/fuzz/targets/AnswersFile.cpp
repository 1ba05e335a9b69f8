// The unattended mode's answers file: any bytes parse or are refused with a message, never a
// fault; whatever is taken is well-formed (a name, a value within the limit), and a file of the
// taken answers written back parses to the same answers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/Strings.h"
#include "program/AnswersFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zel::fuzz::Input input(data, size);
  const std::string bytes = input.Rest();
  std::vector<zel::Answer> answers;
  std::string error;
  if (!zel::ParseAnswersText(bytes, "fuzz.ini", answers, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string again;
  bool plainNames = true;  // a name from a section like "[#x]" would read as a comment on its own
  for (const zel::Answer& answer : answers) {
    if (answer.name.empty() || answer.value.size() > zel::kLongestAnswer) std::abort();
    plainNames = plainNames && answer.name.find_first_of(L"#;[") != 0;
    again += zel::WideToUtf8(answer.name) + "=" + zel::WideToUtf8(answer.value) + "\n";
  }
  if (!plainNames) return 0;
  // Names made under a section already carry it, so the rewritten file needs none.
  std::vector<zel::Answer> reread;
  if (!zel::ParseAnswersText(again, "again.ini", reread, error) || reread.size() != answers.size()) std::abort();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (reread[i].name != answers[i].name || reread[i].value != answers[i].value) std::abort();
  }
  return 0;
}
