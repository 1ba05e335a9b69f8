/*
 * Tests the simulated yiic.php twostepauth command, which writes a QR image. The first test passes
 * the --out argument split at a blank and checks exit code 111, mode 0644 and the PNG signature.
 * It then checks that an external decoder reads an otpauth URI with a 32-character base32 secret
 * from the image. The other tests check that scenario lines decide the exit code and whether an
 * image appears, and that an unwritable or missing --out gives exit 125 without creating
 * directories.
 */
#include <gtest/gtest.h>

#include <regex>

#include "unit/sim/SimHarness.h"

using namespace simtest;

namespace {

// What zbarimg reads from the image, or "" when it reads nothing.
std::string Decode(const fs::path& image) {
  std::string text;
  // A nonzero exit from the decoder counts as nothing read.
  if (RunProcess({"/usr/bin/zbarimg", "--raw", "-q", image.string()}, {}, &text) != 0) return {};
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// [A-Z2-7] is the base32 alphabet; the secret must be exactly 32 of those characters.
const std::regex kOtpUri(R"(otpauth://totp/Zel:admin\?secret=[A-Z2-7]{32}&issuer=Zel)");

}  // namespace

TEST(SimQrImage, PasswordScriptWritesAScannableOtpAuthCode) {
  Sandbox sandbox;
  fs::create_directories(sandbox.root / "Bin/themes/Zel Server");
  const fs::path image = sandbox.root / "Bin/themes/Zel Server/QRcode.png";
  // The wizard quotes the path but not the arguments, so a blank may split it in two.
  const std::string out = "--out=\"" + image.string() + "\"";
  // The first blank is the one in "Zel Server", so the tool receives two pieces and must join them
  // back into one path.
  const auto blank = out.find(' ');
  EXPECT_EQ(sandbox.Call("yiic.php", {"twostepauth", "singleton=true", "--user=admin", "--pwd=Passw0rd!",
                                      "--encrypt_type=0", out.substr(0, blank), out.substr(blank + 1)}),
            111);
  ASSERT_TRUE(fs::exists(image));
  // Only the mode bits are compared: owner read/write, group and others read only.
  EXPECT_EQ(fs::status(image).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // The first 8 bytes must be the standard PNG file signature.
  EXPECT_EQ(ReadFile(image).substr(0, 8), "\x89PNG\r\n\x1a\n");
  const std::string uri = Decode(image);
  EXPECT_TRUE(std::regex_match(uri, kOtpUri)) << uri;
}

TEST(SimQrImage, ScenarioDecidesCodeAndImage) {
  struct Case { const char* scenario; int exitCode; bool image; };
  // An empty scenario keeps the built-in answer, 111 with an image. An explicit exit without
  // "no-qr" still writes no image, and a delay alone keeps the built-in answer.
  const Case cases[] = {
      {"", 111, true},
      {"yiic.php twostepauth * => exit 0\n", 0, false},
      {"yiic.php twostepauth * => exit 111 no-qr\n", 111, false},
      {"yiic.php twostepauth * => exit 233\n", 233, false},
      {"yiic.php * => delay 0.1\n", 111, true},
  };
  for (const auto& c : cases) {
    Sandbox sandbox;
    WriteFile(sandbox.scenario, c.scenario);
    const fs::path image = sandbox.root / "QRcode.png";
    EXPECT_EQ(sandbox.Call("yiic.php", {"twostepauth", "--user=admin", "--pwd=x", "--out=" + image.string()}),
              c.exitCode)
        << c.scenario;
    EXPECT_EQ(fs::exists(image), c.image) << c.scenario;
  }
}

TEST(SimQrImage, ImageThatCannotBeWrittenIsAnError) {
  Sandbox sandbox;
  // The parent directories do not exist, so the image cannot be written.
  EXPECT_EQ(sandbox.Call("yiic.php", {"twostepauth", "--out=\"" + (sandbox.root / "no/dir/QR.png").string() + "\""}),
            125);
  EXPECT_EQ(sandbox.Call("yiic.php", {"twostepauth", "--pwd=x"}), 125) << "no --out at all";
  // The failed write must not have created the missing directories.
  EXPECT_FALSE(fs::exists(sandbox.root / "no"));
}
