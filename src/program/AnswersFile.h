#pragma once
// The answers of an unattended run: NAME=VALUE pairs, from the command line (--set) or from an
// answers file kept per host. The file is INI-style:
//
//   # the management server of this host          (";" starts a comment too)
//   management = 10.0.0.2:8080
//   [advanced]                                     a dialog's fields: "advanced.port" below
//   port = 3950
//
// Names and values are trimmed; a value keeps any "=" after the first; a repeated name is
// allowed (the last one wins). Pure functions: no file is opened here.
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct Answer {
  std::wstring name;
  std::wstring value;
  std::string origin;  // where it came from, for messages: "--set" or "FILE:LINE"
};

// The longest value taken, in characters (an entry of a page takes no more).
inline constexpr std::size_t kLongestAnswer = 1024;

// One NAME=VALUE; false with `error` naming the problem (no "=", an empty name, bytes that are
// not UTF-8, a value longer than kLongestAnswer).
bool ParseAnswer(std::string_view text, Answer& answer, std::string& error);

// A whole answers file's bytes; false with `error` (naming the line) for a binary file (a NUL
// byte), bytes that are not UTF-8, a line that is neither a comment, a section nor NAME=VALUE,
// or a bad pair. `origin` names the file in messages and in each answer.
bool ParseAnswersText(std::string_view bytes, const std::string& origin, std::vector<Answer>& answers,
                      std::string& error);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view bytes);

}  // namespace zel
