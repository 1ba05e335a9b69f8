/*
 * Runs the stage script against a throwaway build tree and checks the installation it lays out.
 * FakeBuild puts a few artefacts and the two simulated tool binaries where a CMake build would
 * leave them. Each test stages into its own TempDir through Stage. The result is then checked by
 * file modes, by file contents and by running the staged tools. The build's files carry modes
 * 0700, 0600 and 0400, none of which the staged tree expects, so the staged modes can only come
 * from the script.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "unit/sim/SimHarness.h"

using namespace simtest;

namespace {

// A build tree holding some of the program's artefacts (others not built yet) and the
// simulated tools, at the places where CMake puts them.
struct FakeBuild {
  TempDir dir;
  fs::path root = dir.Path();
  FakeBuild() {
    // Each artefact gets its directory first and its mode last, so its mode is the one given here
    // and not whatever WriteFile left.
    const auto file = [&](const std::string& path, const std::string& text, fs::perms perms) {
      fs::create_directories((root / path).parent_path());
      WriteFile(root / path, text);
      fs::permissions(root / path, perms);
    };
    // This is 0700 here and 0600 for the libraries below, yet the staged tree must come out as
    // 0755 and 0644.
    file("src/app/ZelServerConfig", "#!/bin/sh\n", fs::perms::owner_all);
    file("engine/vanes.dll", "engine", fs::perms::owner_read | fs::perms::owner_write);
    file("engine/proxy/VaneUIProxy.dll", "proxy", fs::perms::owner_read | fs::perms::owner_write);
    // A copy left under CMakeFiles must not be staged: the tree expects Bin/ZelBase.dll to be
    // missing.
    file("engine/CMakeFiles/stale/ZelBase.dll", "not an artefact", fs::perms::owner_read);
    fs::create_directories(root / "sim/php");
    fs::create_directories(root / "sim/suite");
    // ZEL_SIM_PHP and ZEL_SIM_SUITE are macros naming the built simulator binaries; the copies sit
    // under sim/ in the fake build.
    fs::copy_file(ZEL_SIM_PHP, root / "sim/php/zel_sim_php");
    fs::copy_file(ZEL_SIM_SUITE, root / "sim/suite/zel_sim_suite");
  }
};

// Runs the script with bash from the source tree. The output is collected into a local string and
// not examined; only the exit code reaches the caller.
int Stage(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/bin/bash", ZEL_SOURCE_DIR "/scripts/stage"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string output;
  return RunProcess(argv, {}, &output);
}

// Permission bits of path, or -1 when it is missing.
int Mode(const fs::path& path) {
  // lstat reports a symlink's own mode rather than its target's. The 07777 mask keeps the
  // permission bits plus setuid, setgid and sticky, so a plain 0755 file compares as 0755.
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

}  // namespace

TEST(SimStage, LaysOutTheInstallationWithSafeModes) {
  FakeBuild build;
  TempDir target;
  // The space in the directory name checks that the script quotes its target path.
  const fs::path dir = target.Path() / "Zel Server";
  // Under umask 0002 a plain create gives 0664 or 0775, so the whole-tree check below fails unless
  // the script sets modes itself. The old umask is restored before any assertion can return early.
  const mode_t saved = umask(0002);  // a group-writable umask must not leak into the tree
  const int code = Stage({dir.string(), "--with-sim", "--build", build.root.string()});
  umask(saved);
  ASSERT_EQ(code, 0);

  struct Entry { const char* path; int mode; };
  // -1 marks entries that must not exist. ZelBase.dll exists in the build only under CMakeFiles,
  // and libzelwin.so does not exist there at all.
  const Entry entries[] = {
      {"Bin", 0755}, {"Bin/ZelServerConfig", 0755}, {"Bin/vanes.dll", 0644}, {"Bin/Utils", 0755},
      {"Bin/Utils/VaneUIProxy.dll", 0644}, {"Bin/ZelBase.dll", -1}, {"Bin/libzelwin.so", -1},
      {"Bin/configure.DATA", 0644}, {"Bin/deploy.exe", 0755}, {"Bin/configure.exe", 0755},
      {"Bin/set_console_addr.exe", 0755}, {"php/php.exe", 0755}, {"www", 0755}, {"www/yiic.php", 0755},
      {"nginx/conf", 0755}, {"sim/scenario", 0644}, {"sim/calls.jsonl", 0644},
  };
  for (const auto& e : entries) EXPECT_EQ(Mode(dir / e.path), e.mode) << e.path;
  EXPECT_EQ(ReadFile(dir / "Bin/vanes.dll"), "engine");
  // Themes are staged only when the source tree has them, so their mode is checked only then.
  if (fs::is_directory(ZEL_SOURCE_DIR "/themes/ZelServerConfig")) {
    EXPECT_EQ(Mode(dir / "Bin/themes/ZelServerConfig"), 0755);
  }
  // The 022 mask covers group and other write; every entry at any depth must have both bits clear.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    EXPECT_EQ(Mode(entry.path()) & 022, 0) << entry.path();
  EXPECT_EQ(ReadLines(dir / "Bin/configure.DATA").at(0), "[CONFIGURE]");
}

TEST(SimStage, StagedToolsAnswerWithTheDefaultScenario) {
  FakeBuild build;
  TempDir target;
  const fs::path dir = target.Path();
  ASSERT_EQ(Stage({dir.string(), "--with-sim", "--build", build.root.string()}), 0);
  const std::string php = (dir / "php/php.exe").string();
  struct Case { const char* tool; std::vector<std::string> args; int exitCode; };
  const Case cases[] = {
      {"Bin/deploy.exe", {"assert-redis", "127.0.0.1:6379"}, 0},
      {"Bin/deploy.exe", {"restart-services"}, 0},
      {"Bin/configure.exe", {"--set=web"}, 0},
      {"Bin/set_console_addr.exe", {"-r", "1.2.3.4", "-c", "5.6.7.8"}, 0},
      {"www/yiic.php", {"twostepauth", "--out=\"" + (dir / "QRcode.png").string() + "\""}, 111},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {php, (dir / c.tool).string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunProcess(argv), c.exitCode) << c.tool;
  }
  EXPECT_TRUE(fs::exists(dir / "QRcode.png"));
  EXPECT_EQ(ReadLines(dir / "sim/calls.jsonl").size(), std::size(cases));
}

TEST(SimStage, StagingAgainKeepsSettingsAndScenario) {
  FakeBuild build;
  TempDir target;
  const fs::path dir = target.Path();
  ASSERT_EQ(Stage({dir.string(), "--with-sim", "--build", build.root.string()}), 0);
  WriteFile(dir / "Bin/configure.DATA", "[CONFIGURE]\nservertype=3\n");
  WriteFile(dir / "sim/scenario", "* => exit 4\n");
  ASSERT_EQ(Stage({dir.string(), "--with-sim", "--build", build.root.string()}), 0);
  EXPECT_EQ(ReadFile(dir / "Bin/configure.DATA"), "[CONFIGURE]\nservertype=3\n");
  EXPECT_EQ(ReadFile(dir / "sim/scenario"), "* => exit 4\n");
}

TEST(SimStage, WithoutSimTheCallerBringsTheTools) {
  FakeBuild build;
  TempDir target;
  const fs::path dir = target.Path();
  ASSERT_EQ(Stage({dir.string(), "--build", build.root.string()}), 0);
  for (const char* present : {"Bin/ZelServerConfig", "Bin/configure.DATA", "php", "www", "nginx/conf"})
    EXPECT_TRUE(fs::exists(dir / present)) << present;
  for (const char* absent : {"php/php.exe", "Bin/deploy.exe", "www/yiic.php", "sim"})
    EXPECT_FALSE(fs::exists(dir / absent)) << absent;
}

TEST(SimStage, BadInvocationsFailClearly) {
  FakeBuild build;
  TempDir target;
  TempDir emptyBuild;
  const std::string dir = (target.Path() / "x").string();
  struct Case { std::vector<std::string> args; int exitCode; };
  const Case cases[] = {
      {{}, 2},
      {{dir, "--frobnicate"}, 2},
      {{dir, "--build"}, 2},
      {{dir, dir + "2", "--build", build.root.string()}, 2},
      {{dir, "--build", (target.Path() / "no-build").string()}, 1},
      {{dir, "--with-sim", "--build", emptyBuild.Path().string()}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Stage(c.args), c.exitCode) << ::testing::PrintToString(c.args);
}
