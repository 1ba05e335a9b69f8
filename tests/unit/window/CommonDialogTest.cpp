// GetOpenFileNameW's side in the window layer: the hand-over to the registered chooser, the
// buffer, and the filter texts. No screen needed.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/CommonDialog.h"

namespace {

// Clears the provider on scope exit, even when an ASSERT returns early.
struct ProviderReset {
  ~ProviderReset() { zel::SetFileChooserProvider({}); }
};

TEST(CommonDialog, WithoutAChooserNothingIsShown) {
  zel::SetFileChooserProvider({});
  wchar_t file[260] = L"";
  OPENFILENAMEW ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = 260;
  EXPECT_EQ(GetOpenFileNameW(&ofn), FALSE);
  // No provider means no box: FALSE with CDERR_NOHOOK.
  EXPECT_EQ(CommDlgExtendedError(), CDERR_NOHOOK);
}

TEST(CommonDialog, TheChooserGetsTheRequestAndItsPathFillsTheBufferOrIsRefused) {
  ProviderReset reset;
  zel::FileChooserRequest seen;
  std::wstring answer;
  // Records the request and answers chosen only for a non-empty path, never failed.
  zel::SetFileChooserProvider([&](const zel::FileChooserRequest& r) {
    seen = r;
    return zel::FileChooserResult{!answer.empty(), answer, false};
  });
  wchar_t file[16] = L"start.key";
  OPENFILENAMEW ofn;
  ofn.lpstrFilter = L"Keys\0*.key;*.pem\0All Files (*.*)\0*.*\0";
  ofn.nFilterIndex = 2;
  ofn.lpstrFile = file;
  ofn.nMaxFile = 16;
  ofn.Flags = OFN_EXPLORER;

  answer = L"/etc/a.key";
  EXPECT_EQ(GetOpenFileNameW(&ofn), TRUE);
  EXPECT_EQ(std::wstring(file), L"/etc/a.key");
  // In "/etc/a.key" the name starts at index 5 and the extension after the dot at 7.
  EXPECT_EQ(ofn.nFileOffset, 5);
  EXPECT_EQ(ofn.nFileExtension, 7);
  EXPECT_EQ(seen.initialFile, L"start.key");
  // A 16-character buffer allows 15 characters plus the terminator.
  EXPECT_EQ(seen.maxPathLength, 15u);
  ASSERT_EQ(seen.filters.size(), 2u);
  EXPECT_EQ(seen.filters[0].patterns, L"*.key;*.pem");
  // nFilterIndex 2, counted from one, becomes filterIndex 1, counted from zero.
  EXPECT_EQ(seen.filterIndex, 1u);

  // Fifteen characters plus the terminator fill all sixteen places.
  answer = L"/exactly/15.chr";  // fills the buffer with its terminator
  EXPECT_EQ(GetOpenFileNameW(&ofn), TRUE);
  EXPECT_EQ(std::wstring(file), answer);

  answer = L"/a/path/too/long.key";  // 20 characters: refused, never cut
  EXPECT_EQ(GetOpenFileNameW(&ofn), FALSE);
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // Refused rather than cut: the first character holds the size needed, 20 characters plus the
  // terminator.
  EXPECT_EQ(file[0], 21);  // the size needed

  answer.clear();  // cancelled
  EXPECT_EQ(GetOpenFileNameW(&ofn), FALSE);
  // No path means a cancel: FALSE with no extended error.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// Matching ignores case, "*.*" also matches names without a dot, and ';' separates patterns with
// spaces trimmed. '?' is exactly one character, and an empty pattern list matches everything.
TEST(CommonDialog, FilterPatternsMatchLikeTheSystemsWildcards) {
  struct Case {
    const wchar_t* name;
    const wchar_t* patterns;
    bool match;
  } const cases[] = {
      {L"README", L"*.*", true},      {L".hidden", L"*.*", true},   {L"a.KEY", L"*.key", true},
      {L"a.key.bak", L"*.key", false}, {L"b.pem", L"*.key; *.pem", true}, {L"ab", L"a?", true},
      {L"abc", L"a?", false},          {L"证书.pem", L"证书*", true},  {L"x", L"", true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(zel::MatchesFilter(cases[i].name, cases[i].patterns), cases[i].match) << "case " << i;
}

}  // namespace
