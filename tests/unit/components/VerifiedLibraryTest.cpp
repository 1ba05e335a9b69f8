/*
 * Tests the verified loaders, which load a library only if its file passes the trust check. The
 * sandbox's 0755 directory with a 0644 file passes. Group- or world-writable modes, a missing
 * file, a null or empty path and a symbolic link are refused. Both loaders run the same cases but
 * differ for a module already loaded: the plain one adds a reference, while the keep-loaded one
 * returns the handle without adding one or checking the file again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "components/PublicDllHelper.h"
#include "components/VerifiedLibrary.h"
#include "platform/Library.h"
#include "testlibs/LibSandbox.h"

namespace {

namespace fs = std::filesystem;

class TestLoader : public CZelPublicDLLHelper<TestLoader> {};

using LoaderFn = HMODULE (*)(const wchar_t*);
// Both loaders go through each case below.
const LoaderFn kLoaders[] = {LoadVerifiedLibrary, LoadVerifiedLibraryKeepLoaded};

// Reads the TestLibraryName export so a test can tell which file a module came from; the result is
// empty when the export is absent.
std::string LibraryName(HMODULE module) {
  const auto name = reinterpret_cast<const char* (*)()>(GetProcAddress(module, "TestLibraryName"));
  return name ? name() : "";
}

TEST(VerifiedLibrary, LoadsATrustedFile) {
  for (LoaderFn load : kLoaders) {
    zeltest::LibSandbox sandbox;
    const std::wstring path = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
    HMODULE module = load(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleW(path.c_str()), module);
    // The handle returned is the module registered under that path, and FreeLibrary releases the
    // one reference the load took.
    EXPECT_EQ(zel::ModuleFileNameOf(module), path);
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST(VerifiedLibrary, UntrustedOrMissingFilesAreNotLoaded) {
  struct Case { const char* what; fs::perms dirMode; fs::perms fileMode; bool present; };
  const Case cases[] = {
      {"group-writable file", fs::perms(0755), fs::perms(0664), true},
      {"world-writable file", fs::perms(0755), fs::perms(0646), true},
      {"group-writable directory", fs::perms(0775), fs::perms(0644), true},
      {"missing file", fs::perms(0755), fs::perms(0644), false},
  };
  for (const Case& c : cases) {
    for (LoaderFn load : kLoaders) {
      zeltest::LibSandbox sandbox;
      const std::wstring path = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
      fs::permissions(path, c.fileMode);
      if (!c.present) fs::remove(path);
      // The directory's mode counts as well as the file's, so a 0775 directory is enough for a
      // refusal.
      fs::permissions(sandbox.Dir(), c.dirMode);
      EXPECT_EQ(load(path.c_str()), nullptr) << c.what;
      EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << c.what;
      TestLoader loader;
      // The component loader goes through the same check, so it refuses the file too.
      EXPECT_FALSE(loader.Load(path.c_str())) << c.what;
    }
  }
  for (LoaderFn load : kLoaders) {
    // A null or empty path is refused rather than loaded.
    EXPECT_EQ(load(nullptr), nullptr);
    EXPECT_EQ(load(L""), nullptr);
  }
}

TEST(VerifiedLibrary, SymbolicLinkIsNotFollowed) {
  zeltest::LibSandbox sandbox;
  const std::wstring target = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  const fs::path link = sandbox.Dir() / "Link.dll";
  fs::create_symlink(target, link);
  // The link points at a file that passes the check, yet the load is still refused.
  EXPECT_EQ(LoadVerifiedLibrary(link.wstring().c_str()), nullptr);
}

TEST(VerifiedLibrary, KeepLoadedVariantReturnsTheLoadedModuleAsItIs) {
  zeltest::LibSandbox sandbox;
  const std::wstring path = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  HMODULE module = LoadVerifiedLibrary(path.c_str());
  ASSERT_NE(module, nullptr);
  fs::permissions(path, fs::perms(0666));  // no longer trusted, but no longer looked at either
  // For a loaded module the variant does not check the file again, and it even finds the module by
  // bare file name.
  EXPECT_EQ(LoadVerifiedLibraryKeepLoaded(path.c_str()), module);
  EXPECT_EQ(LoadVerifiedLibraryKeepLoaded(L"CreateOnly.dll"), module);
  EXPECT_TRUE(FreeLibrary(module));  // the only reference: the variant added none
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

TEST(VerifiedLibrary, AlreadyLoadedModuleGetsAnotherReference) {
  zeltest::LibSandbox sandbox;
  const std::wstring path = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  HMODULE module = LoadVerifiedLibrary(path.c_str());
  ASSERT_NE(module, nullptr);
  // The plain loader returns the same handle and takes a second reference, so the first
  // FreeLibrary leaves the module mapped.
  EXPECT_EQ(LoadVerifiedLibrary(path.c_str()), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(path.c_str()), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

// Replacing the file of a loaded library must not get the new, unchecked file loaded.
TEST(VerifiedLibrary, ReplacedFileOfALoadedModuleIsNotLoaded) {
  zeltest::LibSandbox sandbox;
  const std::wstring path = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  HMODULE module = LoadVerifiedLibrary(path.c_str());
  ASSERT_NE(module, nullptr);
  const std::wstring replacement = sandbox.Copy(ZEL_TESTLIB_NoExports, "Replacement.dll");
  fs::permissions(replacement, fs::perms(0666));
  // The rename puts a world-writable file with different exports at the path of the loaded module.
  fs::rename(replacement, path);

  HMODULE again = LoadVerifiedLibrary(path.c_str());
  // The path still resolves to the module already loaded, which LibraryName confirms is the
  // original. That call took another reference, hence the two FreeLibrary calls.
  EXPECT_EQ(again, module);
  EXPECT_EQ(LibraryName(again), "CreateOnly");
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
