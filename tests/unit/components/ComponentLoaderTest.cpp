/*
 * Tests CZelPublicDLLHelper by loading copies of the test libraries from a sandbox. Each test
 * makes its own TestLoader, so load results do not carry between tests, and each sandbox copy is a
 * new file loaded as a new module. The result of Load depends on which exports the library has and
 * what InitLibs answers. The first result sticks, concurrent loads run InitLibs once, and
 * CreateObject forwards only to a library that stayed loaded.
 */
#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <string>
#include <thread>

#include "components/PublicDllHelper.h"
#include "components/ZelBaseExportFuncs.h"
#include "platform/Library.h"
#include "platform/Strings.h"
#include "testlibs/LibSandbox.h"

namespace {

// A loader of its own per test: the process-wide one can be loaded only once.
class TestLoader : public CZelPublicDLLHelper<TestLoader> {};

// kTestClass is the class the test component's CreateObject accepts. kOtherClass differs only in
// its first field, and kClassNotAvailable is the HRESULT the component returns for it.
constexpr GUID kTestClass{0x5EED0001, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kOtherClass{0x5EED0002, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr HRESULT kClassNotAvailable = static_cast<HRESULT>(0x80040111u);

// Looks up an export of a module that must already be loaded under path; GetModuleHandleW takes no
// reference of its own.
template <class Proc>
Proc Export(const std::wstring& path, const char* name) {
  return reinterpret_cast<Proc>(GetProcAddress(GetModuleHandleW(path.c_str()), name));
}

TEST(ComponentLoader, ResultDependsOnTheExports) {
  struct Case { const char* built; const char* name; BOOL loads; };
  const Case cases[] = {
      {ZEL_TESTLIB_CreateOnly, "CreateOnly.dll", TRUE},
      {ZEL_TESTLIB_InitCounts, "InitCounts.dll", TRUE},
      {ZEL_TESTLIB_InitFails, "InitFails.dll", FALSE},  // InitLibs answers 1: only 0 is success
      {ZEL_TESTLIB_NoExports, "NoExports.dll", FALSE},
  };
  for (const Case& c : cases) {
    zeltest::LibSandbox sandbox;
    const std::wstring path = sandbox.Copy(c.built, c.name);
    TestLoader loader;
    EXPECT_EQ(loader.Load(path.c_str()), c.loads) << c.name;
    // Whether the module is still mapped after Load must match the result, because a refused
    // library is freed again.
    EXPECT_EQ(GetModuleHandleW(path.c_str()) != nullptr, c.loads == TRUE) << c.name << ": kept only when loaded";
  }
}

// The inner block ends the loader's life, and the module disappearing with it shows the loader
// held the only reference.
TEST(ComponentLoader, TheLoaderFreesItsLibraryWhenItGoes) {
  zeltest::LibSandbox sandbox;
  const std::wstring path = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  {
    TestLoader loader;
    ASSERT_TRUE(loader.Load(path.c_str()));
    ASSERT_NE(GetModuleHandleW(path.c_str()), nullptr);
  }
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

TEST(ComponentLoader, FirstResultIsFinalWhateverThePath) {
  zeltest::LibSandbox sandbox;
  const std::wstring failing = sandbox.Copy(ZEL_TESTLIB_InitFails, "InitFails.dll");
  const std::wstring good = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  const std::wstring missing = (sandbox.Dir() / "Missing.dll").wstring();

  // Once Load has failed, later calls return FALSE even for a library that would load, and that
  // library is never opened.
  TestLoader failed;
  EXPECT_FALSE(failed.Load(failing.c_str()));
  EXPECT_FALSE(failed.Load(failing.c_str()));
  EXPECT_FALSE(failed.Load(good.c_str()));
  EXPECT_EQ(GetModuleHandleW(good.c_str()), nullptr) << "a failed loader never tries again";

  TestLoader loaded;
  EXPECT_TRUE(loaded.Load(good.c_str()));
  // Once Load has succeeded, any later call returns TRUE without looking at the path, even for a
  // missing file or nullptr.
  EXPECT_TRUE(loaded.Load(missing.c_str()));
  EXPECT_TRUE(loaded.Load(nullptr));
}

TEST(ComponentLoader, InitLibsGetsTheInitBlock) {
  zeltest::LibSandbox sandbox;
  const std::wstring path = sandbox.Copy(ZEL_TESTLIB_InitCounts, "InitCounts.dll");
  TestLoader loader;
  ASSERT_TRUE(loader.Load(path.c_str()));
  // InitCounts keeps the first 32 bits of the block it was given, and the loader's block must
  // start with 256.
  EXPECT_EQ(Export<DWORD (*)()>(path, "TestInitFirstWord")(), 256u);
}

TEST(ComponentLoader, ConcurrentLoadsInitialiseOnce) {
  zeltest::LibSandbox sandbox;
  const std::wstring path = sandbox.Copy(ZEL_TESTLIB_InitCounts, "InitCounts.dll");
  TestLoader loader;
  std::array<BOOL, 4> results{};
  // The latch lets all four threads call Load together. InitLibs sleeps 50 ms, so the other
  // threads arrive while the first is still inside.
  std::latch start(results.size());
  {
    std::array<std::jthread, results.size()> threads;
    for (size_t i = 0; i < threads.size(); ++i) {
      threads[i] = std::jthread([&, i] {
        start.arrive_and_wait();
        results[i] = loader.Load(path.c_str());
      });
    }
  }
  for (BOOL result : results) EXPECT_TRUE(result);
  // Four loads succeed, but InitLibs is called only once.
  EXPECT_EQ(Export<int (*)()>(path, "TestInitCalls")(), 1);
}

TEST(ComponentLoader, CreateObjectForwardsOnlyToALoadedLibrary) {
  zeltest::LibSandbox sandbox;
  const std::wstring creates = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "CreateOnly.dll");
  const std::wstring initOnly = sandbox.Copy(ZEL_TESTLIB_InitCounts, "InitCounts.dll");
  const std::wstring failing = sandbox.Copy(ZEL_TESTLIB_InitFails, "InitFails.dll");

  TestLoader loader;
  void* object = nullptr;
  // Before any load there is nothing to forward to, so the answer is E_NOTIMPL.
  EXPECT_EQ(loader.CreateObject(kTestClass, &object), E_NOTIMPL) << "before any load";
  ASSERT_TRUE(loader.Load(creates.c_str()));
  EXPECT_EQ(loader.CreateObject(kTestClass, &object), S_OK);
  EXPECT_NE(object, nullptr);
  EXPECT_EQ(loader.CreateObject(kOtherClass, &object), kClassNotAvailable);
  // A null out pointer is answered with E_POINTER.
  EXPECT_EQ(loader.CreateObject(kTestClass, nullptr), E_POINTER);

  TestLoader withoutEntry;
  ASSERT_TRUE(withoutEntry.Load(initOnly.c_str()));
  // A loaded library without a CreateObject export also gives E_NOTIMPL.
  EXPECT_EQ(withoutEntry.CreateObject(kTestClass, &object), E_NOTIMPL);

  // Its library exported CreateObject but was freed again: nothing may call into it.
  TestLoader failed;
  ASSERT_FALSE(failed.Load(failing.c_str()));
  EXPECT_EQ(failed.CreateObject(kTestClass, &object), E_NOTIMPL);
}

TEST(ComponentLoader, BaseLibraryStandInLoads) {
  zeltest::LibSandbox sandbox;
  const std::wstring path = sandbox.Copy(ZEL_SIM_ZELBASE, "ZelBase.dll");
  // ZelBase returns one shared loader on every call.
  EXPECT_EQ(&ZelBase(), &ZelBase());
  ASSERT_TRUE(ZelBase().Load(path.c_str()));
  // The out pointer is set non-null first, so the test can see CreateObject clear it while
  // answering E_NOTIMPL.
  void* object = &sandbox;
  EXPECT_EQ(ZelBase().CreateObject(kTestClass, &object), E_NOTIMPL);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
