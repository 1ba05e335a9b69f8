/*
 * Checks that the profile store behind GetPrivateProfileStringW and WritePrivateProfileStringW
 * stays whole under concurrent use. A writer killed at a random moment must leave exactly the old
 * or the new file, and no leftovers. Processes or threads writing different keys at once must lose
 * none of their updates. Each test works in its own TempDir, and Read returns "(missing)" for an
 * absent key.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Profile.h"
#include "unit/platform_profile/ProfileTestFiles.h"

namespace {

using zel::test::ReadBytes;
using zel::test::StartChild;
using zel::test::TempDir;
using zel::test::WaitChild;
using zel::test::WriteBytes;

// Names are unique per writer and index, e.g. Key(2, 7) is w2_k7, so writers never share a key and
// every value can be checked afterwards.
std::wstring Key(int writer, int n) { return L"w" + std::to_wstring(writer) + L"_k" + std::to_wstring(n); }

std::wstring Read(const std::wstring& file, const std::wstring& key) {
  wchar_t out[64];
  GetPrivateProfileStringW(L"CONFIGURE", key.c_str(), L"(missing)", out, 64, file.c_str());
  return out;
}

std::string BaseFile() {
  // 200 keys make the file large enough that rewriting it takes measurable time.
  std::string text = "; store\r\n[CONFIGURE]\r\n";
  for (int i = 0; i < 200; ++i) text += "key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
  return text;
}

// A writer killed at any moment leaves the old file or the new one, never a mix.
TEST(ProfileConcurrency, AKilledWriterLeavesTheOldOrTheNewFile) {
  TempDir dir;
  const std::string path = dir.File("configure.DATA");
  const std::wstring file = zel::Utf8ToWide(path);
  // The two values differ by 2000 characters, so a torn file would differ in size from both
  // snapshots.
  const std::wstring valueA(3000, L'a');
  const std::wstring valueB(1000, L'b');
  WriteBytes(path, BaseFile());
  ASSERT_TRUE(WritePrivateProfileStringW(L"CONFIGURE", L"key100", valueB.c_str(), file.c_str()));
  // withB and withA are the exact bytes of each finished state, and every trial compares against
  // them.
  const std::string withB = ReadBytes(path);
  ASSERT_TRUE(WritePrivateProfileStringW(L"CONFIGURE", L"key100", valueA.c_str(), file.c_str()));
  const std::string withA = ReadBytes(path);

  // A fixed seed makes the kill delays repeat from run to run.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> delayMicros(0, 25000);
  int sawA = 0;
  int sawB = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const pid_t child = StartChild([&] {
      // The child alternates the two values without end, so the kill lands at varying points of a
      // write.
      for (bool b = true;; b = !b) {
        WritePrivateProfileStringW(L"CONFIGURE", L"key100", (b ? valueB : valueA).c_str(), file.c_str());
      }
      return 0;
    });
    ASSERT_GT(child, 0);
    // Between 0 and 25 ms lets the child finish anywhere from none to several writes.
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ::kill(child, SIGKILL);
    WaitChild(child);
    const std::string now = ReadBytes(path);
    // A kill before the first write completes leaves withA, which the file already held.
    ASSERT_TRUE(now == withA || now == withB) << "trial " << trial << ": " << now.size() << " bytes";
    (now == withA ? sawA : sawB)++;
  }
  // The next writer cleans up after a killed one: only the store is left.
  ASSERT_TRUE(WritePrivateProfileStringW(L"CONFIGURE", L"key100", L"final", file.c_str()));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"configure.DATA"});
  EXPECT_EQ(Read(file, L"key199"), L"value 199");
  // The split between old and new endings is recorded to show that kills hit both states.
  RecordProperty("trials_ending_old_or_new", std::to_string(sawA) + "/" + std::to_string(sawB));
}

TEST(ProfileConcurrency, ProcessesWritingAtOnceLoseNoUpdate) {
  TempDir dir;
  const std::string path = dir.File("configure.DATA");
  const std::wstring file = zel::Utf8ToWide(path);
  WriteBytes(path, BaseFile());
  constexpr int kWriters = 6;
  constexpr int kKeys = 15;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    children.push_back(StartChild([&, w] {
      for (int n = 0; n < kKeys; ++n) {
        // w * 100 + n keeps values distinct across writers as long as kKeys stays below 100, e.g.
        // writer 3, key 4 writes v304.
        const std::wstring value = L"v" + std::to_wstring(w * 100 + n);
        if (!WritePrivateProfileStringW(L"CONFIGURE", Key(w, n).c_str(), value.c_str(), file.c_str())) return 1;
      }
      return 0;
    }));
  }
  // A child returns 1 as soon as one write reports failure, so 0 means every write it made
  // succeeded.
  for (const pid_t child : children) EXPECT_EQ(WaitChild(child), 0);
  for (int w = 0; w < kWriters; ++w) {
    for (int n = 0; n < kKeys; ++n) EXPECT_EQ(Read(file, Key(w, n)), L"v" + std::to_wstring(w * 100 + n));
  }
  // An untouched base key checks that the concurrent rewrites kept the rest of the content.
  EXPECT_EQ(Read(file, L"key0"), L"value 0");
}

TEST(ProfileConcurrency, ThreadsWritingAtOnceLoseNoUpdate) {
  TempDir dir;
  // No base file is written here, so the first write to land creates the store while the others
  // race it.
  const std::wstring file = dir.WideFile("configure.DATA");
  constexpr int kWriters = 4;
  constexpr int kKeys = 10;
  std::vector<std::thread> threads;
  std::vector<int> failures(kWriters, 0);
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      for (int n = 0; n < kKeys; ++n) {
        const std::wstring value = L"t" + std::to_wstring(w * 100 + n);
        if (!WritePrivateProfileStringW(L"CONFIGURE", Key(w, n).c_str(), value.c_str(), file.c_str())) {
          ++failures[w];
        }
        Read(file, Key(w, 0));  // readers run alongside the writers
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int w = 0; w < kWriters; ++w) {
    EXPECT_EQ(failures[w], 0);
    for (int n = 0; n < kKeys; ++n) EXPECT_EQ(Read(file, Key(w, n)), L"t" + std::to_wstring(w * 100 + n));
  }
}

}  // namespace
