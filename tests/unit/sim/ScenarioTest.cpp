/*
 * Unit tests for the simulator's scenario parser and matcher, its call-log formatting and its QR
 * helpers. ParseScenario turns text into Rules and fails with a message naming the line and the
 * reason. Decide takes the first rule whose tool and argument patterns match, and falls back to
 * built-in answers when none does. JsonString must escape as JSON needs and replace invalid UTF-8,
 * and FormatCallLine must emit one JSON object per line. Base32, OtpAuthUri and NewOtpSecret are
 * checked against fixed values.
 */
#include <gtest/gtest.h>

#include "sim/suite/CallLog.h"
#include "sim/suite/QrCode.h"
#include "sim/suite/Scenario.h"

using namespace zel::sim;

TEST(SimScenario, BadLinesAreRejectedWithTheirNumberAndReason) {
  struct Case { const char* text; const char* error; };
  // Each case only requires the error to contain its fragment. Exit codes must lie in 0..255, a
  // delay must be a non-negative number (nan included), a timeout must be above zero and follow
  // "probe", and "probe" and "exit" cannot be combined.
  const Case cases[] = {
      {"deploy.exe restart-services", "line 1: missing \"=>\""},
      {"# fine\n\n => exit 0", "line 3: missing tool name"},
      {"deploy.exe =>", "line 1: no answer"},
      {"* => exit", "\"exit\" needs a number"},
      {"* => exit 256", "\"exit\" needs a number"},
      {"* => exit -1", "\"exit\" needs a number"},
      {"* => exit 1x", "\"exit\" needs a number"},
      {"* => exit 1 exit 2", "\"exit\" given twice"},
      {"* => delay", "\"delay\" needs seconds"},
      {"* => delay -1", "\"delay\" needs seconds"},
      {"* => delay nan", "\"delay\" needs seconds"},
      {"* => probe timeout 0", "\"timeout\" needs seconds"},
      {"* => exit 0 timeout 1", "\"timeout\" belongs to \"probe\""},
      {"* => probe exit 0", "exclude each other"},
      {"* => exit 0 quickly", "unknown word \"quickly\""},
  };
  for (const auto& c : cases) {
    std::vector<Rule> rules;
    std::string error;
    EXPECT_FALSE(ParseScenario(c.text, rules, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(SimScenario, FirstMatchingLineDecidesElseTheBuiltInAnswer) {
  const char* scenario =
      "# the wizard's calls\n"
      "deploy.exe assert-redis 127.0.0.1:* => exit 0 delay 0.5\n"
      "deploy.exe assert-redis * => exit 1\n"
      "deploy.exe assert-* => probe timeout 1.5\n"
      "configure.exe --set=web => exit 3\n"
      "*.exe => delay 2\n"
      "yiic.php twostepauth *--pwd=bad* => exit 233\n"
      "yiic.php twostepauth *--pwd=plain* => exit 111 no-qr\n"
      "yiic.php twostepauth *--pwd=zero* => exit 0\n"
      "yiic.php twostepauth *--pwd=slow* => delay 1\n";
  std::vector<Rule> rules;
  std::string error;
  ASSERT_TRUE(ParseScenario(scenario, rules, error)) << error;

  struct Case {
    const char* tool;
    std::vector<std::string> args;
    int line, exitCode;
    bool probe;
    double delay, timeout;
    bool qr;
  };
  const Case cases[] = {
      {"deploy.exe", {"assert-redis", "127.0.0.1:6379"}, 2, 0, false, 0.5, kDefaultProbeTimeout, false},
      {"deploy.exe", {"assert-redis", "10.1.1.1:6379"}, 3, 1, false, 0, kDefaultProbeTimeout, false},
      {"deploy.exe", {"assert-web", "127.0.0.1"}, 4, 0, true, 0, 1.5, false},
      {"configure.exe", {"--set=web"}, 5, 3, false, 0, kDefaultProbeTimeout, false},
      {"configure.exe", {"--set=app"}, 6, 0, false, 2, kDefaultProbeTimeout, false},
      {"set_console_addr.exe", {"-r", "a", "-c", "b"}, 6, 0, false, 2, kDefaultProbeTimeout, false},
      {"yiic.php", {"twostepauth", "--pwd=bad1"}, 7, 233, false, 0, kDefaultProbeTimeout, false},
      {"yiic.php", {"twostepauth", "--pwd=plain"}, 8, 111, false, 0, kDefaultProbeTimeout, false},
      {"yiic.php", {"twostepauth", "--pwd=zero"}, 9, 0, false, 0, kDefaultProbeTimeout, false},
      {"yiic.php", {"twostepauth", "--pwd=slow"}, 10, 111, false, 1, kDefaultProbeTimeout, true},
      {"yiic.php", {"twostepauth", "--pwd=other"}, 0, 111, false, 0, kDefaultProbeTimeout, true},
      {"yiic.php", {"migrate"}, 0, 0, false, 0, kDefaultProbeTimeout, false},
  };
  for (const auto& c : cases) {
    const Answer answer = Decide(rules, c.tool, c.args);
    const std::string what = std::string(c.tool) + " " + JoinArguments(c.args);
    EXPECT_EQ(answer.line, c.line) << what;
    EXPECT_EQ(answer.exitCode, c.exitCode) << what;
    EXPECT_EQ(answer.probe, c.probe) << what;
    EXPECT_DOUBLE_EQ(answer.delaySeconds, c.delay) << what;
    EXPECT_DOUBLE_EQ(answer.probeTimeout, c.timeout) << what;
    EXPECT_EQ(answer.writeQr, c.qr) << what;
  }
}

TEST(SimScenario, CommentsBlankLinesAndCarriageReturnsAreIgnored) {
  std::vector<Rule> rules;
  std::string error;
  ASSERT_TRUE(ParseScenario("# a\r\n\r\n   \r\n  deploy.exe  restart-services  =>  exit 4 \r\n", rules, error)) << error;
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].line, 4);
  EXPECT_EQ(rules[0].argsGlob, "restart-services");
  EXPECT_EQ(Decide(rules, "deploy.exe", {"restart-services"}).exitCode, 4);
}

TEST(SimCallLog, JsonStringsEscapeWhatJsonRequires) {
  struct Case { std::string text; std::string json; };
  // Quotes, backslashes and control characters are escaped, and valid multibyte text passes
  // through. Each byte of an invalid sequence becomes U+FFFD, so the three surrogate bytes yield
  // three replacements.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"--out=\"C:\\a b\"", "\"--out=\\\"C:\\\\a b\\\"\""},
      {"tab\tline\nbell\x07", "\"tab\\tline\\nbell\\u0007\""},
      {"配置成功", "\"配置成功\""},
      {"bad\xFF\xC3(end", "\"bad\xEF\xBF\xBD\xEF\xBF\xBD(end\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded surrogate is not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

TEST(SimCallLog, LineCarriesTimeToolArgumentsAndProcess) {
  // Each line ends in a newline, and argv is a JSON array, empty when there are no arguments.
  EXPECT_EQ(FormatCallLine("2026-01-02T03:04:05.678Z", "deploy.exe", {"assert-redis", "127.0.0.1:6379"}, 42),
            "{\"time\":\"2026-01-02T03:04:05.678Z\",\"tool\":\"deploy.exe\","
            "\"argv\":[\"assert-redis\",\"127.0.0.1:6379\"],\"pid\":42}\n");
  EXPECT_EQ(FormatCallLine("t", "configure.exe", {}, 1), "{\"time\":\"t\",\"tool\":\"configure.exe\",\"argv\":[],\"pid\":1}\n");
}

TEST(SimQrCode, Base32AndOtpAuthUri) {
  // Output is unpadded: "f" encodes to "MY", not "MY======".
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "MY"}, {"fo", "MZXQ"}, {"foo", "MZXW6"}, {"foob", "MZXW6YQ"}, {"fooba", "MZXW6YTB"},
      {"foobar", "MZXW6YTBOI"}};
  for (const auto& [bytes, encoded] : vectors) EXPECT_EQ(Base32(bytes), encoded) << bytes;
  EXPECT_EQ(OtpAuthUri("admin", "MZXW6"), "otpauth://totp/Zel:admin?secret=MZXW6&issuer=Zel");
  // The label is percent-encoded from its UTF-8 bytes: a blank becomes %20, a slash %2F and é
  // %C3%A9.
  EXPECT_EQ(OtpAuthUri("a b/é", "A"), "otpauth://totp/Zel:a%20b%2F%C3%A9?secret=A&issuer=Zel");
  EXPECT_EQ(NewOtpSecret().size(), 32u);
}
