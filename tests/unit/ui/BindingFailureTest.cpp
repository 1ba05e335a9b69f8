/*
 * Checks that failures to bind the engine's libraries come back as results and error text. The
 * first test loads three combinations: a missing engine, a missing proxy, and two present
 * libraries that lack the engine's exports. Each must give E_FAIL, and the text must name the
 * missing path or the missing entry. The second test runs SetUp against paths in an empty sandbox
 * and expects a failure naming the engine library, with no root or page root built.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Strings.h"
#include "testlibs/LibSandbox.h"
#include "ui/VaneEngine.h"

namespace {

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST(EngineBinding, MissingLibrariesAndExportsAreReportedAsResults) {
  zeltest::LibSandbox sandbox;
  // A library of the suite's component convention exports none of the engine's entries.
  const std::wstring wrong = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "vanes.dll");
  const std::wstring wrongProxy = sandbox.Copy(ZEL_TESTLIB_CreateOnly, "VaneUIProxy.dll");
  const std::wstring missing = sandbox.Dir().wstring() + L"/absent.dll";
  // `named` is a path when a file is absent, and an export name when both files load but lack the
  // entries.
  struct Case {
    std::wstring engine, proxy;
    std::wstring named;  // what the error text must name
  } const cases[] = {
      {missing, wrongProxy, missing},
      {wrong, missing, missing},
      {wrong, wrongProxy, L"GetMainThreadClub"},
  };
  for (const Case& c : cases) {
    std::wstring error;
    EXPECT_EQ(zel::LoadVaneLibraries(c.engine, c.proxy, &error), E_FAIL);
    EXPECT_TRUE(Contains(error, c.named)) << zel::WideToUtf8(error);
  }
}

TEST(EngineBinding, SetUpStopsAtTheFirstFailureWithItsReason) {
  zeltest::LibSandbox sandbox;
  zel::VaneEnginePaths paths;
  paths.engineLibrary = sandbox.Dir().wstring() + L"/vanes.dll";
  paths.proxyLibrary = sandbox.Dir().wstring() + L"/Utils/VaneUIProxy.dll";
  zel::VaneEngine engine;
  // A null window is passed, so a failure here comes from binding the libraries; the null Root and
  // PageRoot show that SetUp built nothing after the failing step.
  EXPECT_TRUE(FAILED(engine.SetUp(paths, nullptr)));
  EXPECT_TRUE(Contains(engine.LastError(), paths.engineLibrary));
  EXPECT_EQ(engine.Root(), nullptr);
  EXPECT_EQ(engine.PageRoot(), nullptr);
}

}  // namespace
