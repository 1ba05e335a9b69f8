/*
 * Checks the configuration store that keeps key=value lines under a [CONFIGURE] section in
 * configure.DATA beside the running program. It covers where the file lives, the defaults returned
 * when the file is absent, and how the integer, string and host readers parse stored text. It also
 * covers how writes create, replace and refuse lines, and that the key table has unique, findable
 * names. Before each test the fixture poses as a program inside a fresh temporary directory, so
 * every test starts with no store file. After each test it clears the pose.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>

#include "config/ConfigKeys.h"
#include "config/ConfigStore.h"
#include "platform/Paths.h"
#include "unit/platform_profile/ProfileTestFiles.h"

namespace {

using zel::test::ReadBytes;
using zel::test::TempDir;
using zel::test::WriteBytes;
namespace keys = zel::keys;

// Poses as the program installed in a fresh directory, so configure.DATA lies beside it.
class ConfigStore : public ::testing::Test {
 protected:
  // Posing must come before any read or write, because the store path is resolved beside the posed
  // module path, here dir_/configure.DATA.
  void SetUp() override { zel::PoseAsModule(dir_.WideFile("ZelServerConfig")); }
  // Setting an empty pose keeps later tests, including those outside this fixture, from resolving
  // into a directory that no longer belongs to them.
  void TearDown() override { zel::PoseAsModule(L""); }
  std::string Store() const { return dir_.File("configure.DATA"); }
  // Each call replaces the whole file, so in a loop over cases only the current case's line is
  // present; the caller supplies the trailing CRLF.
  void Given(const std::string& body) { WriteBytes(Store(), "[CONFIGURE]\r\n" + body); }

  TempDir dir_;
};

TEST_F(ConfigStore, LivesBesideTheProgram) {
  EXPECT_EQ(zel::ConfigFilePath(), dir_.WideFile("configure.DATA"));
}

TEST_F(ConfigStore, AMissingFileYieldsEveryDefault) {
  for (const auto& key : zel::ConfigKeyTable()) {
    // A null defaultText stands for the empty string, which both string readers are expected to
    // return for such a key.
    const std::wstring def = key.defaultText ? key.defaultText : L"";
    // Integer defaults are compared through to_wstring, so a table default must be the integer's
    // canonical text, e.g. "1" and not "01".
    if (key.type == zel::ConfigType::kInt) {
      EXPECT_EQ(std::to_wstring(zel::ReadConfigInt(key.name)), def) << zel::WideToUtf8(key.name);
    } else {
      EXPECT_EQ(zel::ReadConfigString(key.name), def) << zel::WideToUtf8(key.name);
      EXPECT_EQ(zel::ReadConfigHost(key.name), def) << zel::WideToUtf8(key.name);
    }
  }
  // Spot checks that pin concrete defaults independently of the table loop.
  EXPECT_EQ(zel::ReadConfigInt(keys::kServerType), 1);
  EXPECT_EQ(zel::ReadConfigString(keys::kSshUser), L"dhgafq-ehsy");
  // With a caller-given fallback of 2, a missing file makes this read return 2.
  EXPECT_EQ(zel::ReadConfigInt(keys::kLogServerTimeBegin, 2), 2);
  // Reading alone never creates the store; only a write does.
  EXPECT_FALSE(zel::test::Exists(Store()));
}

TEST_F(ConfigStore, TheFirstWriteCreatesTheFileWithItsSection) {
  EXPECT_TRUE(zel::WriteConfigInt(keys::kServerType, 2));
  EXPECT_TRUE(zel::WriteConfigString(keys::kEnable, L"app"));
  // The first write puts the section header first, then each key on its own CRLF line in write
  // order, with the integer as decimal text.
  EXPECT_EQ(ReadBytes(Store()), "[CONFIGURE]\r\nservertype=2\r\nenable=app\r\n");
  EXPECT_EQ(zel::ReadConfigInt(keys::kServerType), 2);
}

TEST_F(ConfigStore, StoredValuesAreReadAsTheirReadersExpect) {
  struct Case { const char* stored; const wchar_t* key; const wchar_t* asString; const wchar_t* asHost; };
  const Case cases[] = {
      {"postgres_ip=10.0.0.5;;", keys::kPostgresIp, L"10.0.0.5;;", L"10.0.0.5"},
      {"redis_ip =  10.0.0.6 ; ; ", keys::kRedisIp, L"10.0.0.6 ; ;", L"10.0.0.6"},
      {"web_ip=\t host.example \t", keys::kWebIp, L"host.example", L"host.example"},
      {"web_ip=", keys::kWebIp, L"", L""},
      {"web_ip=;", keys::kWebIp, L";", L""},
      {"WEB_IP=upper", keys::kWebIp, L"upper", L"upper"},
  };
  for (const auto& c : cases) {
    // Given rewrites the file each round, so no case sees the previous case's line.
    Given(std::string(c.stored) + "\r\n");
    EXPECT_EQ(zel::ReadConfigString(c.key), c.asString) << c.stored;
    EXPECT_EQ(zel::ReadConfigHost(c.key), c.asHost) << c.stored;
  }
}

TEST_F(ConfigStore, IntegersReadTheirLeadingDigits) {
  struct Case { const char* stored; int expected; };
  // Integers take a sign and leading digits after blanks: "4th" gives 4, "abc" gives 0, "-2" gives
  // -2. An empty value or an absent key falls back to the default 1, so empty and non-numeric
  // differ.
  const Case cases[] = {{"servertype=3", 3},   {"servertype=abc", 0}, {"servertype=4th", 4},
                        {"servertype= 5 ", 5}, {"servertype=", 1},    {"servertype=-2", -2},
                        {"other=9", 1}};
  for (const auto& c : cases) {
    Given(std::string(c.stored) + "\r\n");
    EXPECT_EQ(zel::ReadConfigInt(keys::kServerType), c.expected) << c.stored;
  }
}

TEST_F(ConfigStore, LongValuesReadAsTheirFirst258Characters) {
  Given("ssh_key_path=" + std::string(300, 'p') + "\r\n");
  // A 300-character value is not rejected; it comes back cut to exactly its first 258 characters.
  EXPECT_EQ(zel::ReadConfigString(keys::kSshKeyPath), std::wstring(258, L'p'));
}

TEST_F(ConfigStore, TheLogServerKeysKeepTheirExactSpelling) {
  EXPECT_TRUE(zel::WriteConfigString(keys::kLogServerUpServerIp, L"10.1.1.1"));
  EXPECT_TRUE(zel::WriteConfigString(keys::kLogServerUpServerPort, L"3952"));
  // The IP key is stored with a doubled underscore and the port key with a single one, and both
  // spellings reach the file exactly as written.
  EXPECT_EQ(ReadBytes(Store()),
            "[CONFIGURE]\r\nlog_server__up_server_ip=10.1.1.1\r\nlog_server_up_server_port=3952\r\n");
  EXPECT_EQ(zel::ReadConfigHost(L"log_server__up_server_ip"), L"10.1.1.1");
  // The single-underscore spelling finds nothing and yields the caller's fallback, so the two
  // spellings are not aliases.
  EXPECT_EQ(zel::ReadConfigHost(L"log_server_up_server_ip", L"none"), L"none");
}

TEST_F(ConfigStore, WritesReplaceInPlaceAndKeepTheRest) {
  // A comment line precedes the section, and a second section reuses web_ip, so the test shows
  // that writes touch only [CONFIGURE].
  WriteBytes(Store(), "; installer\r\n[CONFIGURE]\r\nweb_ip=1.1.1.1\r\nweb_port=8080\r\n[OTHER]\r\nweb_ip=x\r\n");
  EXPECT_TRUE(zel::WriteConfigString(keys::kWebIp, L"2.2.2.2"));
  EXPECT_TRUE(zel::WriteConfigInt(keys::kAppAllowed, -1));
  // web_ip is replaced on its own line, and app_allowed, absent before, is appended as the last
  // line of [CONFIGURE] ahead of [OTHER]. Every other byte stays as it was.
  EXPECT_EQ(ReadBytes(Store()),
            "; installer\r\n[CONFIGURE]\r\nweb_ip=2.2.2.2\r\nweb_port=8080\r\napp_allowed=-1\r\n"
            "[OTHER]\r\nweb_ip=x\r\n");
}

TEST_F(ConfigStore, RefusesValuesThatWouldAddLines) {
  Given("servertype=1\r\n");
  const std::string before = ReadBytes(Store());
  // A value with CR LF would add a second servertype line, so the write is refused.
  EXPECT_FALSE(zel::WriteConfigString(keys::kWebIp, L"1.2.3.4\r\nservertype=6"));
  // The explicit length keeps the embedded NUL in the string; such a value is refused too.
  EXPECT_FALSE(zel::WriteConfigString(keys::kWebIp, std::wstring(L"1.2.3.4\0x", 9)));
  // A refused write leaves the file unchanged byte for byte.
  EXPECT_EQ(ReadBytes(Store()), before);
  EXPECT_EQ(zel::ReadConfigInt(keys::kServerType), 1);
}

TEST_F(ConfigStore, AnUnwritableStoreReportsFailure) {
  // A directory in place of the store file makes writing fail without relying on file permissions,
  // which a root user would bypass.
  ASSERT_EQ(::mkdir(Store().c_str(), 0755), 0);
  EXPECT_FALSE(zel::WriteConfigInt(keys::kServerType, 2));
  // With a directory in place of the file, reads fall back to the default 1, as with a missing
  // file.
  EXPECT_EQ(zel::ReadConfigInt(keys::kServerType), 1);
}

TEST(ConfigKeyTable, NamesAreUniqueAndFound) {
  std::set<std::wstring> names;
  for (const auto& key : zel::ConfigKeyTable()) {
    // insert's second member is false on a duplicate, and the message names the repeated key.
    EXPECT_TRUE(names.insert(key.name).second) << zel::WideToUtf8(key.name);
    // Lookup must return the table entry itself, so pointers are compared.
    EXPECT_EQ(zel::FindConfigKey(key.name), &key);
  }
  // Lookup ignores case: "ServerType" finds the integer entry.
  EXPECT_EQ(zel::FindConfigKey(L"ServerType")->type, zel::ConfigType::kInt);
  EXPECT_EQ(zel::FindConfigKey(L"postgres_ip")->type, zel::ConfigType::kHost);
  // Only the double-underscore spelling is in the table.
  EXPECT_EQ(zel::FindConfigKey(L"log_server_up_server_ip"), nullptr);
  // enable has no default text; the store tests read that null as empty.
  EXPECT_EQ(zel::FindConfigKey(L"enable")->defaultText, nullptr);
}

}  // namespace
