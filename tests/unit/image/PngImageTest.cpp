/*
 * Checks DecodePng and LoadPngFile against PNGs written by the test support. Each stored libpng
 * format must decode back to the same RGBA pixels. Empty, textual, truncated, corrupted or
 * oversized input must be refused, with the output cleared and an error message given. A written
 * file must load, and must be reported as failing once removed.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

#include "ImageTestSupport.h"
#include "platform/Strings.h"
#include "platform/image/PngImage.h"

namespace {

zel::PixelImage Sample(int w, int h, bool gray, bool alpha) {
  zel::PixelImage image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The value changes with both x and y, so neighbouring pixels differ; for example x=1, y=1
      // gives (37 + 91) & 0xFF = 128.
      const auto v = static_cast<std::uint8_t>((x * 37 + y * 91) & 0xFF);
      // With alpha, opacity alternates 0 and 255 in a checkerboard; without it every pixel is
      // opaque.
      const auto a = static_cast<std::uint8_t>(alpha ? ((x + y) % 2 ? 255 : 0) : 255);
      // A gray sample keeps its three channels equal, so storing it as GRAY or GA keeps the same
      // values.
      image.pixels.push_back(gray ? zel::Rgba{v, v, v, a}
                                  : zel::Rgba{v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v / 2), a});
    }
  }
  return image;
}

TEST(PngImage, DecodesEveryStoredFormatToRgba) {
  struct Case {
    const char* what;
    unsigned format;
    bool gray, alpha;
  };
  const Case cases[] = {
      {"gray", PNG_FORMAT_GRAY, true, false},
      {"gray+alpha", PNG_FORMAT_GA, true, true},
      {"rgb", PNG_FORMAT_RGB, false, false},
      {"rgba", PNG_FORMAT_RGBA, false, true},
  };
  for (const Case& c : cases) {
    const zel::PixelImage source = Sample(7, 5, c.gray, c.alpha);
    zel::PixelImage decoded;
    std::wstring error;
    // EncodePng stores the sample in c.format, so DecodePng has to widen it back to RGBA.
    ASSERT_TRUE(zel::DecodePng(imagetest::EncodePng(source, c.format), decoded, &error)) << c.what;
    EXPECT_EQ(decoded.width, 7) << c.what;
    EXPECT_EQ(decoded.height, 5) << c.what;
    // The round trip is expected to be exact, pixel for pixel.
    EXPECT_TRUE(decoded.pixels == source.pixels) << c.what;
  }
}

TEST(PngImage, RefusesWhatIsNotAUsablePng) {
  const std::vector<std::uint8_t> good = imagetest::EncodePng(Sample(4, 4, false, false), PNG_FORMAT_RGB);
  // Keeps only the first half of a valid file.
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<std::uint8_t> corrupt = good;
  // Flips every bit of one byte in the middle of an otherwise valid file.
  corrupt[corrupt.size() / 2] ^= 0xFF;
  // A valid gray PNG, one pixel wider than kMaxImageSide allows.
  const std::vector<std::uint8_t> huge = imagetest::EncodePng(Sample(zel::kMaxImageSide + 1, 1, true, false), PNG_FORMAT_GRAY);
  const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {{"empty", {}}, {"text", text}, {"truncated", truncated}, {"corrupt", corrupt}, {"too wide", huge}};
  for (const Case& c : cases) {
    // `out` starts non-empty, so the Empty check shows that a refused decode clears it.
    zel::PixelImage out = Sample(2, 2, false, false);
    std::wstring error;
    EXPECT_FALSE(zel::DecodePng(c.bytes, out, &error)) << c.what;
    EXPECT_TRUE(out.Empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(PngImage, LoadsFilesAndReportsMissingOnes) {
  const zel::PixelImage source = Sample(3, 2, false, true);
  const std::string path = imagetest::WriteTempFile("png-load", imagetest::EncodePng(source, PNG_FORMAT_RGBA));
  zel::PixelImage image;
  EXPECT_TRUE(zel::LoadPngFile(zel::Utf8ToWide(path), image));
  EXPECT_TRUE(image.pixels == source.pixels);
  // Deleting the file turns the second load into the missing-file case.
  std::remove(path.c_str());
  std::wstring error;
  EXPECT_FALSE(zel::LoadPngFile(zel::Utf8ToWide(path), image, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
