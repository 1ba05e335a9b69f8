/*
 * Round-trips QR codes through pictures. Matrices from libqrencode are drawn at several scales and
 * margins, and ExtractQrModules must read back the same size and modules. A fully transparent
 * ground must count as light. Pictures holding no complete code must be refused, with the matrix
 * left at size 0.
 */
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "platform/image/QrModules.h"

namespace {

const char* const kTexts[] = {
    "hi",
    "otpauth://totp/Zel:admin?secret=JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI&issuer=Zel",
};

TEST(QrModules, ReadsTheModulesBackAtAnyScaleAndMargin) {
  for (const char* text : kTexts) {
    const zel::ModuleMatrix code = imagetest::EncodeQr(text);
    ASSERT_GT(code.size, 0);
    // Four scales by three margins makes twelve pictures per text; scale 1 with margin 0 is the
    // bare matrix, one pixel per module.
    for (int scale : {1, 3, 4, 7}) {
      for (int margin : {0, 2, 4}) {
        zel::ModuleMatrix read;
        ASSERT_TRUE(zel::ExtractQrModules(imagetest::DrawQr(code, scale, margin), read)) << text << " x" << scale;
        EXPECT_EQ(read.size, code.size);
        EXPECT_TRUE(read.dark == code.dark) << text << " scale " << scale << " margin " << margin;
      }
    }
  }
}

TEST(QrModules, TransparentGroundCountsAsLight) {
  const zel::ModuleMatrix code = imagetest::EncodeQr(kTexts[0]);
  zel::ModuleMatrix read;
  // The ground is fully transparent black, so only its alpha tells it apart from the opaque black
  // modules.
  ASSERT_TRUE(zel::ExtractQrModules(imagetest::DrawQr(code, 2, 4, {0, 0, 0, 0}), read));
  EXPECT_TRUE(read.dark == code.dark);
}

TEST(QrModules, OtherPicturesAreNotCodes) {
  zel::PixelImage blank;
  blank.width = blank.height = 30;
  blank.pixels.assign(900, {255, 255, 255, 255});
  zel::PixelImage black = blank;
  black.pixels.assign(900, {0, 0, 0, 255});
  zel::PixelImage checker = blank;
  for (int i = 0; i < 900; ++i) {
    // Alternates black and white pixel by pixel across all 30x30 positions.
    if ((i % 30 + i / 30) % 2 != 0) checker.pixels[static_cast<std::size_t>(i)] = {0, 0, 0, 255};
  }
  // A code with a corner finder wiped out.
  const zel::ModuleMatrix code = imagetest::EncodeQr(kTexts[0]);
  // At scale 1 with no margin, pixel y * size + x is module (x, y).
  zel::PixelImage damaged = imagetest::DrawQr(code, 1, 0);
  for (int y = 0; y < 7; ++y) {
    // Whitens the 7x7 top-right corner, where a finder pattern sits.
    for (int x = code.size - 7; x < code.size; ++x) damaged.pixels[static_cast<std::size_t>(y * code.size + x)] = {255, 255, 255, 255};
  }
  for (const zel::PixelImage* image : {&blank, &black, &checker, &damaged}) {
    zel::ModuleMatrix read;
    EXPECT_FALSE(zel::ExtractQrModules(*image, read));
    // A refused picture must leave `read` at size 0.
    EXPECT_EQ(read.size, 0);
  }
}

}  // namespace
