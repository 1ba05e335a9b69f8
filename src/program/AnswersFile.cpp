/*
 * Checks and parses answers text. IsUtf8 validates bytes by decoding each sequence, and
 * ParseAnswer splits one NAME=VALUE and checks it. ParseAnswersText walks a file line by line,
 * skips blanks and comments, keeps the latest [section] as a name prefix and hands every other
 * line to ParseAnswer. The first failure stops the parse with an error naming the file and line,
 * and answers already appended stay in the vector.
 */
#include "program/AnswersFile.h"

#include "platform/Strings.h"

namespace zel {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The length of the sequence a lead byte starts (0: not a lead byte) and its smallest code point.
int SequenceLength(unsigned char lead, char32_t& minimum) {
  // Lead bytes C0, C1 and F5 to FF get 0 here; each length's minimum later catches overlong forms.
  if (lead < 0x80) return minimum = 0, 1;
  if (lead >= 0xC2 && lead <= 0xDF) return minimum = 0x80, 2;
  if (lead >= 0xE0 && lead <= 0xEF) return minimum = 0x800, 3;
  if (lead >= 0xF0 && lead <= 0xF4) return minimum = 0x10000, 4;
  return 0;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    char32_t minimum = 0;
    const int length = SequenceLength(lead, minimum);
    if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) return false;
    // The mask keeps the lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three,
    // 0x07 for four.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // E.g. E0 80 80 decodes to 0, which is below the 0x800 minimum, so it is rejected.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

bool ParseAnswer(std::string_view text, Answer& answer, std::string& error) {
  if (!IsUtf8(text)) {
    error = "the answer is not UTF-8 text";
    return false;
  }
  // Only the first "=" splits the line, so the value can contain "=".
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    error = "\"" + std::string(text.substr(0, 60)) + "\" is not NAME=VALUE (no \"=\")";
    return false;
  }
  const std::string_view name = Trim(text.substr(0, equals));
  if (name.empty()) {
    error = "an answer has an empty name";
    return false;
  }
  answer.name = Utf8ToWide(name);
  answer.value = Utf8ToWide(Trim(text.substr(equals + 1)));
  // The length is counted in wide characters, after trimming and conversion.
  if (answer.value.size() > kLongestAnswer) {
    error = "the value of " + std::string(name) + " is longer than " + std::to_string(kLongestAnswer) +
            " characters";
    return false;
  }
  return true;
}

bool ParseAnswersText(std::string_view bytes, const std::string& origin, std::vector<Answer>& answers,
                      std::string& error) {
  // One NUL byte anywhere rejects the whole file before any line is read.
  if (bytes.find('\0') != std::string_view::npos) {
    error = origin + ": a binary file, not an answers file";
    return false;
  }
  std::string section;
  std::size_t start = 0;
  // With start <= size, a last line without a newline is still read; a trailing newline adds one
  // empty line, which is skipped.
  for (int line = 1; start <= bytes.size(); ++line) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    // Trim also removes '\r', so CRLF files parse the same way.
    const std::string_view text = Trim(bytes.substr(start, end - start));
    start = end + 1;
    const std::string where = origin + ":" + std::to_string(line);
    if (text.empty() || text.front() == '#' || text.front() == ';') continue;
    if (!IsUtf8(text)) {
      error = where + ": not UTF-8 text";
      return false;
    }
    if (text.front() == '[') {
      // A section line must end with ']' and have a name, so "[ ]" and "[x" both fail.
      const std::string_view name = text.back() == ']' ? Trim(text.substr(1, text.size() - 2)) : "";
      if (name.empty()) {
        error = where + ": a section needs a name in [ ]";
        return false;
      }
      section = std::string(name) + ".";
      continue;
    }
    Answer answer;
    if (!ParseAnswer(text, answer, error)) {
      error = where + ": " + error;
      return false;
    }
    // Names before any section get no prefix because section starts empty.
    answer.name = Utf8ToWide(section) + answer.name;
    answer.origin = where;
    answers.push_back(std::move(answer));
  }
  return true;
}

}  // namespace zel
