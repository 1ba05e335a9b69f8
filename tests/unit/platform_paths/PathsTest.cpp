/*
 * Checks the path helpers against the path calls they mirror. Appending resolves "." and ".." and
 * drops a leading separator of the appended part. Removing a file spec keeps the root. Posing as a
 * module changes what GetModuleFileNameW reports. The existence check accepts both files and
 * directories.
 */
#include <gtest/gtest.h>

#include "platform/Paths.h"

TEST(Paths, AppendResolvesDotsAndCancelsTheFileName) {
  struct Case { const wchar_t* path; const wchar_t* more; const wchar_t* result; };
  // Each ".." removes one component and stops at the root, so three of them on /Srv still give /x;
  // an empty base gives a relative result.
  const Case cases[] = {
      {L"/Srv/Bin/Cfg", L"../configure.DATA", L"/Srv/Bin/configure.DATA"},
      {L"/Srv/Bin/Cfg", L"../themes/ZelServerConfig/QRcode.png", L"/Srv/Bin/themes/ZelServerConfig/QRcode.png"},
      {L"/Srv/Bin/", L"./a/./b", L"/Srv/Bin/a/b"},
      {L"/Srv", L"../../../x", L"/x"},
      {L"/Srv/Bin", L"", L"/Srv/Bin"},
      {L"", L"../configure.DATA", L"configure.DATA"},
      // A leading separator of the appended part is dropped, as PathAppendW does: never a jump to the root.
      {L"/Srv/Bin", L"/x/y", L"/Srv/Bin/x/y"},
      {L"/Srv/Bin/", L"//../x", L"/Srv/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(zel::PathAppend(c.path, c.more), c.result) << c.path << " + " << c.more;
}

TEST(Paths, RemoveFileSpecDropsTheLastComponent) {
  EXPECT_EQ(zel::PathRemoveFileSpec(L"/Srv/Bin/Cfg"), L"/Srv/Bin");
  // The root survives when its only component goes, while a bare name leaves an empty string.
  EXPECT_EQ(zel::PathRemoveFileSpec(L"/Cfg"), L"/");
  EXPECT_EQ(zel::PathRemoveFileSpec(L"Cfg"), L"");
}

TEST(Paths, PoseAsModuleChangesTheModuleFileName) {
  const std::wstring real = zel::ModuleFileName();
  ASSERT_FALSE(real.empty());
  zel::PoseAsModule(L"/Srv/Bin/Cfg");
  wchar_t buffer[MAX_PATH];
  // 12 is the length of the posed path, counted without its terminator.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 12u);
  EXPECT_STREQ(buffer, L"/Srv/Bin/Cfg");
  EXPECT_TRUE(PathAppendW(buffer, L"../configure.DATA"));
  EXPECT_STREQ(buffer, L"/Srv/Bin/configure.DATA");
  // An empty path ends the pose, which the next check proves by getting the real file name back.
  zel::PoseAsModule(L"");
  EXPECT_EQ(zel::ModuleFileName(), real);
}

TEST(Paths, FileExistsForFilesAndDirectoriesOnly) {
  EXPECT_TRUE(PathFileExistsW(L"/"));
  EXPECT_TRUE(zel::PathFileExists(zel::ModuleFileName()));
  EXPECT_FALSE(zel::PathFileExists(L"/no/such/file"));
  // An empty path counts as missing rather than as the current directory.
  EXPECT_FALSE(zel::PathFileExists(L""));
}
