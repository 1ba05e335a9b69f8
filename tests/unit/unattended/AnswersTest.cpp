// The unattended command line and the answers file: what is taken, and every refusal naming the
// problem.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/AnswersFile.h"
#include "program/UnattendedOptions.h"

namespace {

using namespace zel;

// Skips comment lines led by # or ; even after spaces, and blank lines. It accepts CRLF, trims
// names and values, and splits at the first '='. A section name, itself trimmed, prefixes later
// names with a dot, and an empty value is kept.
TEST(AnswersFile, TakesPairsSectionsAndCommentsInOrder) {
  const std::string text =
      "# a comment\r\n ; another\n\nweb_ip:web_port = 10.0.0.2:8080 \nkey=a=b\n[advanced]\nport=3950\n"
      "[ x ]\nname=值\nkey=\n";
  std::vector<Answer> answers;
  std::string error;
  ASSERT_TRUE(ParseAnswersText(text, "host.ini", answers, error)) << error;
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {L"web_ip:web_port", L"10.0.0.2:8080"}, {L"key", L"a=b"},  {L"advanced.port", L"3950"},
      {L"x.name", L"值"},                      {L"x.key", L""}};
  ASSERT_EQ(answers.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(answers[i].name, expected[i].first);
    EXPECT_EQ(answers[i].value, expected[i].second);
  }
  EXPECT_EQ(answers[0].origin, "host.ini:4");
}

TEST(AnswersFile, RefusesWhatIsNoAnswersFile) {
  const struct {
    const char* what;
    std::string text;
    const char* says;
  } cases[] = {
      {"binary", std::string("a=1\n\0\x01", 6), "host.ini: a binary file"},
      {"not UTF-8", "a=1\nb=\xe9t\xe9\n", "host.ini:2: not UTF-8"},
      {"overlong UTF-8", "a=\xc0\xaf\n", "host.ini:1: not UTF-8"},
      {"a surrogate", "a=\xed\xa0\x80\n", "host.ini:1: not UTF-8"},
      {"no =", "a=1\njust text\n", "host.ini:2: \"just text\" is not NAME=VALUE"},
      {"empty name", " = 1\n", "host.ini:1: an answer has an empty name"},
      {"bad section", "[]\n", "host.ini:1: a section needs a name"},
      {"unclosed section", "[adv\n", "host.ini:1: a section needs a name"},
      {"too long", "a=" + std::string(kLongestAnswer + 1, '9') + "\n", "host.ini:1: the value of a is longer than 1024"},
  };
  // Every refusal names the file, and the line when one is at fault. The first case needs an
  // explicit length because it holds a NUL.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Answer> answers;
    std::string error;
    EXPECT_FALSE(ParseAnswersText(c.text, "host.ini", answers, error));
    // rfind at position 0 checks the error starts with the expected text.
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
  }
  std::vector<Answer> answers;
  std::string error;
  // A value of exactly kLongestAnswer characters passes, with no final newline needed. Empty text
  // passes too.
  EXPECT_TRUE(ParseAnswersText("a=" + std::string(kLongestAnswer, '9'), "f", answers, error)) << error;
  EXPECT_TRUE(ParseAnswersText("", "f", answers, error));
}

// Options may come in any order. --set repeats and keeps both values for one name in order, each
// with origin "--set".
TEST(UnattendedOptions, ParsesRoleModeAnswersAndSets) {
  UnattendedOptions o;
  std::string error;
  ASSERT_TRUE(ParseUnattendedOptions({"--set", "a=1", "--role", "loganalysis", "--answers", "f.ini", "--apply",
                                      "--json", "--set", "a=2"},
                                     o, error))
      << error;
  // "loganalysis" is role 6.
  EXPECT_EQ(o.role, 6);
  EXPECT_EQ(o.mode, UnattendedMode::kApply);
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.answersFile, "f.ini");
  ASSERT_EQ(o.sets.size(), 2u);
  EXPECT_EQ(o.sets[1].value, L"2");
  EXPECT_EQ(o.sets[1].origin, "--set");
  // Each role can be named by its number or its short name.
  for (int role = 1; role <= 6; ++role) {
    EXPECT_EQ(RoleFromArgument(std::to_string(role)), role);
    EXPECT_EQ(RoleFromArgument(RoleShortName(role)), role);
  }
  // --fields alone asks for unattended mode; no arguments or unrelated ones do not.
  EXPECT_TRUE(WantsUnattended({"--fields"}));
  EXPECT_FALSE(WantsUnattended({}));
  EXPECT_FALSE(WantsUnattended({"-x", "plain"}));
}

TEST(UnattendedOptions, RefusesBadCommandLines) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--apply"}, "--role ROLE is missing"},
      {{"--role", "upgrade"}, "a mode is missing"},
      {{"--role"}, "--role needs a value"},
      {{"--role", "0", "--check"}, "unknown role \"0\""},
      {{"--role", "Upgrade", "--check"}, "unknown role"},
      {{"--role", "3", "--check", "--preview"}, "give one mode"},
      {{"--role", "3", "--check", "--set"}, "--set needs a value"},
      {{"--role", "3", "--check", "--set", "noequals"}, "--set: \"noequals\" is not NAME=VALUE"},
      {{"--role", "3", "--check", "--set", "=v"}, "--set: an answer has an empty name"},
      {{"--role", "3", "--check", "--set", "a=\xff"}, "--set: the answer is not UTF-8"},
      {{"--role", "3", "--check", "--answers", ""}, "--answers needs a file"},
      {{"--role", "3", "--check", "extra"}, "unknown option \"extra\""},
  };
  // Each bad command line is refused with an error that starts with the expected text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    UnattendedOptions o;
    std::string error;
    EXPECT_FALSE(ParseUnattendedOptions(c.args, o, error));
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
  }
}

}  // namespace
