/*
 * Tests the platform loader behind the Windows module calls, using test libraries copied into a
 * LibSandbox. The test libraries export TestLibraryName, which LibraryName calls to tell which
 * file a handle really maps. Loads by path and loads through a descriptor checked by
 * OpenTrustedFile must reach one reference-counted module per file. That module is found by full
 * path or bare file name, reports its real path, and is gone from GetModuleHandleW once its count
 * reaches zero. Bad input must give null or false and leave an error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FileTrust.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "testlibs/LibSandbox.h"

namespace {

using NameProc = const char* (*)();

std::string LibraryName(HMODULE module) {
  const auto name = reinterpret_cast<NameProc>(GetProcAddress(module, "TestLibraryName"));
  // An empty string when the export is missing, so that the comparison fails instead of calling
  // null.
  return name ? name() : "";
}

// Loads the file the way the verified loader does: through the descriptor that was checked.
HMODULE LoadChecked(const std::wstring& path) {
  const auto file = zel::OpenTrustedFile(path);
  // No load is tried when OpenTrustedFile refuses the file.
  return file ? zel::LoadLibraryFromDescriptor(file->Fd(), path) : nullptr;
}

TEST(Library, LoadFindNameAndFree) {
  zeltest::LibSandbox sandbox;
  const std::wstring path = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  // Not loaded before the test starts.
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);

  HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr) << zel::WideToUtf8(zel::LastLibraryError());
  EXPECT_EQ(LibraryName(module), "CreateOnly");
  EXPECT_NE(GetProcAddress(module, "CreateObject"), nullptr);
  // CreateOnly has no InitLibs export, so the lookup gives null.
  EXPECT_EQ(GetProcAddress(module, "InitLibs"), nullptr);
  EXPECT_EQ(GetModuleHandleW(path.c_str()), module);
  // The bare file name finds the module too.
  EXPECT_EQ(GetModuleHandleW(L"CreateOnly.dll"), module);
  EXPECT_EQ(zel::ModuleFileNameOf(module), path);

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

TEST(Library, BadInputFailsCleanly) {
  zeltest::LibSandbox sandbox;
  const std::filesystem::path text = sandbox.Dir() / "NotALibrary.dll";
  std::ofstream(text) << "plain text";
  const std::wstring textPath = text.wstring();
  const std::wstring missing = (sandbox.Dir() / "Missing.dll").wstring();
  // A null path, an empty path, a missing file and a text file named .dll each fail and set
  // LastLibraryError.
  for (const wchar_t* path : {static_cast<const wchar_t*>(nullptr), L"", missing.c_str(), textPath.c_str()}) {
    EXPECT_EQ(LoadLibraryW(path), nullptr) << (path ? zel::WideToUtf8(path) : "null");
    EXPECT_FALSE(zel::LastLibraryError().empty());
  }
  // An invalid descriptor is refused.
  EXPECT_EQ(zel::LoadLibraryFromDescriptor(-1, L"/x.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L""), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"NoSuchModule.dll"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
  // The program itself was not handed out by this loader: freeing it must not touch it.
  EXPECT_FALSE(FreeLibrary(GetModuleHandleW(nullptr)));
  EXPECT_EQ(GetProcAddress(nullptr, "InitLibs"), nullptr);
  // Adding a reference to a null handle gives null.
  EXPECT_EQ(zel::AddLibraryReference(nullptr), nullptr);
}

TEST(Library, ProgramHandleNamesTheProgram) {
  HMODULE self = GetModuleHandleW(nullptr);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(zel::ModuleFileNameOf(self), zel::ModuleFileName());
}

TEST(Library, DescriptorLoadAnswersToTheRealPath) {
  zeltest::LibSandbox sandbox;
  const std::wstring path = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  HMODULE module = LoadChecked(path);
  ASSERT_NE(module, nullptr) << zel::WideToUtf8(zel::LastLibraryError());
  EXPECT_EQ(LibraryName(module), "CreateOnly");
  EXPECT_EQ(GetModuleHandleW(path.c_str()), module);
  EXPECT_EQ(GetModuleHandleW(L"CreateOnly.dll"), module);

  wchar_t buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
  // The descriptor-loaded module reports the path it was opened by.
  EXPECT_EQ(std::wstring(buffer, length), path);

  // Loading the same file by its path is one more reference on the same module.
  EXPECT_EQ(LoadLibraryW(path.c_str()), module);
  EXPECT_TRUE(FreeLibrary(module));
  // After one of the two references is freed, the module is still found.
  EXPECT_EQ(GetModuleHandleW(path.c_str()), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

TEST(Library, AddedReferenceKeepsTheModuleUntilFreedTwice) {
  zeltest::LibSandbox sandbox;
  const std::wstring path = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  HMODULE module = LoadChecked(path);
  ASSERT_NE(module, nullptr);
  // One more reference on the same handle, so two frees are needed.
  EXPECT_EQ(zel::AddLibraryReference(module), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(path.c_str()), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
  // A handle whose last reference is gone cannot be freed again.
  EXPECT_FALSE(FreeLibrary(module));  // no reference left to drop
}

// A module that stays mapped after its last free keeps its descriptor name; a later load whose
// descriptor got the same number must still get its own file, not the resident module.
TEST(Library, DescriptorNamesOfResidentModulesAreNotReused) {
  zeltest::LibSandbox sandbox;
  const std::wstring resident = sandbox.Copy(ZEL_TESTLIB_Resident, "Resident.dll");
  const std::wstring other = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  HMODULE first = LoadChecked(resident);
  ASSERT_NE(first, nullptr);
  // The module is freed here but stays mapped.
  EXPECT_TRUE(FreeLibrary(first));

  HMODULE second = LoadChecked(other);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(LibraryName(second), "CreateOnly");
  // The second module must name its own file, not the resident one.
  EXPECT_EQ(zel::ModuleFileNameOf(second), other);
  EXPECT_TRUE(FreeLibrary(second));
}

TEST(Library, UnloadedDescriptorModulesLeaveNoStaleName) {
  zeltest::LibSandbox sandbox;
  const std::wstring first = sandbox.Copy(ZEL_TESTLIB_InitCounts, "InitCounts.dll");
  const std::wstring second = sandbox.Copy(ZEL_TESTLIB_NoExports, "NoExports.dll");
  // Two rounds of loading and freeing in turn, so later loads may get descriptor numbers that
  // earlier, unloaded modules used. Their names must still match their files.
  for (int round = 0; round < 2; ++round) {
    for (const auto& [path, name] : {std::pair{first, "InitCounts"}, std::pair{second, "NoExports"}}) {
      HMODULE module = LoadChecked(path);
      ASSERT_NE(module, nullptr);
      EXPECT_EQ(LibraryName(module), name);
      EXPECT_TRUE(FreeLibrary(module));
    }
  }
}

}  // namespace
