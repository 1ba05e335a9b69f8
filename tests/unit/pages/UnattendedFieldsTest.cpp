// Answers put into a page by field name, as the unattended mode does: names made from the keys,
// refusals before any field is touched, and passwords that never come from the command line and
// never show in a record of the run.
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "config/RoleTable.h"
#include "pages/ApplyPreview.h"
#include "pages/ApplySteps.h"
#include "pages/ConfigPageBase.h"
#include "program/UnattendedFields.h"
#include "program/UnattendedReport.h"
#include "platform/Strings.h"
#include "unit/deploy_ops/Sandbox.h"
#include "unit/mainwindow/WizardFixture.h"

namespace zeltest {
namespace {

using namespace zel;

// Control ids of the six fields. They must match the id attributes in kPageFile, the page
// description the fixture writes in place of the log cache page.
constexpr WORD kAddress = 1401, kBox = 1404, kList = 1405, kPassword = 1406, kConfirm = 1407, kNick = 1408;

// The names test expects these names: the Endpoint joins its two keys as "web_ip:web_port", the
// two Unstored entries have no key and come out as "password" and "password2", and Named makes the
// last field "nick" instead of "nick_key".
constexpr PageField kFields[] = {
    Endpoint(kAddress, L"web_ip", L"127.0.0.1", L"web_port", L"8080"),
    CheckBox(kBox, L"log_server_timelimit", L"0"),
    List(kList, L"log_server_time_begin", L"0", &HoursOfDay),
    Unstored(kPassword),
    Unstored(kConfirm),
    Value(kNick, L"nick_key", L"n").Named(L"nick"),
};

// A log cache page whose apply steps check that the password and its confirmation agree, set the
// super admin password from kPassword, and write the nick entry to the store.
class SecretPage final : public CConfigPageBase {
 public:
  explicit SecretPage(IVaneElement* host) : CConfigPageBase(host, kLogCacheRole, {kFields}) {}

 protected:
  ApplySteps Steps() const override {
    // Running these steps in the last test records exactly one tool call, the one whose argv
    // carries --pwd= with the password.
    return {Check(PasswordConfirmed(kPassword, kConfirm), L"confirm"), SetSuperAdminPassword(kPassword),
            zel::WriteStore({WriteEntry(L"nick_key", kNick)})};
  }
};

// Has one control per field id, so every field in kFields finds a control when the page is built.
constexpr char kPageFile[] = R"(<?xml version="1.0" encoding="utf-8"?>
<page frame="true" text="答案">
  <edit id="1401" cell="2,1,30,1"/>
  <checkbox id="1404" cell="2,2,30,1" text="时间段"/>
  <combobox id="1405" cell="2,3,8,1"/>
  <password id="1406" cell="2,4,30,1"/>
  <password id="1407" cell="2,5,30,1"/>
  <edit id="1408" cell="2,6,30,1"/>
</page>
)";

// The password every test feeds in. SecretFile writes the same text as its first line, and the
// report and log checks search for this exact text.
const std::wstring kSecret = L"Secret#2024";

class UnattendedFieldsTest : public WizardTest {
 protected:
  // On the staged installation, whose suite tools record their calls; its log cache page file
  // is this test's for the while.
  void SetUp() override {
    WizardTest::SetUp();
    test::Sandbox& box = test::Sandbox::Get();
    box.Reset();
    // The fresh sandbox's log cache page file, whose contents are kept in saved_ before being
    // replaced.
    pageFile_ = box.Bin() / "themes/ZelServerConfig/ConfigLogPage.xml";
    std::ifstream in(pageFile_);
    saved_.assign(std::istreambuf_iterator<char>(in), {});
    // Written before Open so that the page built below reads kPageFile.
    std::ofstream(pageFile_, std::ios::trunc) << kPageFile;
    box.WriteConfig("[CONFIGURE]\nservertype=4\nweb_ip=10.0.0.1\nweb_port=80\n");
    // Only the log cache role gets a page, SecretPage, which is kept in page_. Every other role
    // gets nullptr.
    Open([&](int role, IVaneElement* host) -> std::shared_ptr<IConfigPage> {
      if (role != kLogCacheRole) return nullptr;
      page_ = MakeConfigPage<SecretPage>(host);
      return page_;
    });
    ASSERT_TRUE(page_);
    // The wizard must take the first OnNext with S_OK before any test body runs.
    ASSERT_EQ(window_->OnNext(), S_OK);
  }
  void TearDown() override {
    // The window and then the page are dropped before saved_ is written back and the base class
    // tears down, the reverse of SetUp's order.
    window_.reset();
    page_.reset();
    std::ofstream(pageFile_, std::ios::trunc) << saved_;
    WizardTest::TearDown();
  }
  CConfigPageBase& Page() { return static_cast<CConfigPageBase&>(*page_); }
  std::wstring Entry(const wchar_t* name) {
    for (const NamedField& f : NameFields(Page())) {
      if (f.name == name) return ShownEntry(f);
    }
    return L"<none>";
  }
  // Writes two lines, the password and a second line, then sets the permission bits with chmod.
  // The mode is therefore exactly `mode`: 0600 is accepted by PutAnswers, and 0644 is refused as
  // readable by group or others.
  std::string SecretFile(unsigned mode) {
    const std::string path = (sandbox_ / "secret.txt").string();
    std::ofstream(path, std::ios::trunc) << "Secret#2024\nsecond line\n";
    ::chmod(path.c_str(), mode);
    return path;
  }
  std::shared_ptr<IConfigPage> page_;
  std::filesystem::path pageFile_;
  std::string saved_;
};

// Runs `body` with standard input reading `text` (a pipe on descriptor 0), then puts the real
// standard input back with nothing of the text left in its buffer.
template <typename Body>
bool WithStandardInput(const std::string& text, Body body) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  // The whole text goes into the pipe before the body runs. The write end is closed at once, so a
  // read past the text sees end of file instead of blocking.
  const bool written = ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fds[1]);
  // A duplicate of the real descriptor 0, put back with dup2 once the body is done.
  const int saved = ::dup(0);
  ::dup2(fds[0], 0);
  ::close(fds[0]);
  // Clears any end-of-file or error flag left on stdin so that the body's reads reach the pipe.
  std::clearerr(stdin);
  // The body runs only when the write was complete. Otherwise the result is false.
  const bool result = written && body();
  // Drops whatever stdio has buffered from the pipe, such as the unread second line, so that it is
  // not read as input after the real descriptor is back.
  __fpurge(stdin);
  std::clearerr(stdin);
  ::dup2(saved, 0);
  ::close(saved);
  return result;
}

TEST_F(UnattendedFieldsTest, FieldsAreNamedByTheirKeysAndShowTheStore) {
  std::vector<std::wstring> names;
  for (const NamedField& f : NameFields(Page())) names.push_back(f.name);
  // Names come in table order.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"web_ip:web_port", L"log_server_timelimit", L"log_server_time_begin",
                                              L"password", L"password2", L"nick"}));
  // The store's values, not the defaults in kFields.
  EXPECT_EQ(Entry(L"web_ip:web_port"), L"10.0.0.1:80");
  EXPECT_EQ(Entry(L"log_server_timelimit"), L"0");
}

// Each case pairs a valid nick answer with a bad one. Nick must still read "n" afterwards, so the
// whole list is checked before any field is typed into.
TEST_F(UnattendedFieldsTest, BadAnswersAreRefusedBeforeAnyFieldChanges) {
  const struct {
    std::vector<Answer> answers;
    const char* says;
  } cases[] = {
      {{{L"nick", L"x", "--set"}, {L"nik", L"y", "--set"}}, "--set: the page has no field nik"},
      {{{L"nick", L"x", "--set"}, {L"log_server_timelimit", L"2", "--set"}}, "log_server_timelimit is a check box"},
      {{{L"nick", L"x", "--set"}, {L"log_server_time_begin", L"24", "--set"}}, "log_server_time_begin: \"24\" is not"},
      {{{L"nick", L"x", "--set"}, {L"password", kSecret, "--set"}}, "password is a password: give password=-"},
      {{{L"nick", L"x", "--set"}, {L"password", L"@/no/such/file", "--set"}}, "password: the file /no/such/file cannot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::string error;
    EXPECT_FALSE(PutAnswers(Page(), c.answers, error));
    // The error must contain the expected fragment, and the full text is printed when it does not.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(Entry(L"nick"), L"n");
  }
  std::string error;
  // Mode 0644 leaves the file readable by others, so the @file answer is refused.
  const std::wstring file = Utf8ToWide(SecretFile(0644));
  EXPECT_FALSE(PutAnswers(Page(), {{L"password", L"@" + file, "--set"}}, error));
  EXPECT_NE(error.find("readable by group or others"), std::string::npos) << error;
}

TEST_F(UnattendedFieldsTest, AnswersAreTypedInAndTheLastOfARepeatedNameWins) {
  std::string error;
  // Answers carry where they came from, such as "f:1" or "--set". Nick appears twice, and the
  // later "last" must win.
  ASSERT_TRUE(PutAnswers(Page(),
                         {{L"nick", L"first", "f:1"}, {L"log_server_timelimit", L"1", "f:2"},
                          {L"log_server_time_begin", L"22", "f:3"}, {L"nick", L"last", "--set"}},
                         error))
      << error;
  EXPECT_EQ(Entry(L"nick"), L"last");
  EXPECT_EQ(Entry(L"log_server_timelimit"), L"1");
  EXPECT_EQ(Entry(L"log_server_time_begin"), L"22");
}

TEST_F(UnattendedFieldsTest, APasswordComesFromStandardInputOrAPrivateFileAndIsNeverShown) {
  std::string error;
  // Only the first line of standard input becomes the password. The second line stays unread and
  // is purged afterwards.
  const bool put = WithStandardInput("Secret#2024\nnot read\n", [&] {
    return PutAnswers(Page(), {{L"password", L"-", "--set"}, {L"nick", L"x", "--set"}}, error);
  });
  ASSERT_TRUE(put) << error;
  EXPECT_EQ(Entry(L"password"), kSecret);
  // Putting the password also fills its confirmation field.
  EXPECT_EQ(Entry(L"password2"), kSecret) << "the confirmation takes the password";

  const std::wstring file = Utf8ToWide(SecretFile(0600));
  // With mode 0600 the file is accepted, and only its first line is taken.
  ASSERT_TRUE(PutAnswers(Page(), {{L"password", L"@" + file, "--set"}}, error)) << error;
  EXPECT_EQ(Entry(L"password"), kSecret) << "only the first line";
  // The same plain password is refused on --set but accepted when its origin is a file line such
  // as "host.ini:3".
  ASSERT_TRUE(PutAnswers(Page(), {{L"password", kSecret, "host.ini:3"}}, error)) << "a file may hold it: " << error;

  const ApplyJob job = Page().Job();
  std::optional<ApplyContext> context;
  ASSERT_TRUE(ReadApplyContext(job, context));
  UnattendedResult result;
  result.role = kLogCacheRole;
  result.mode = UnattendedMode::kApply;
  {
    ToolCallRecorder recorder(ToolCalls::kRun);
    // Store changes are collected into the result, and status messages are dropped.
    context->storeChanges = &result.changes;
    context->statusSink = [](const std::wstring&) {};
    // Exit code 0 means that every step ran, the confirmation check included, since both entries
    // hold kSecret.
    EXPECT_EQ(RunApplyStepsNoting(*context, job.steps).code, 0);
    // The calls are copied from the recorder before its block ends.
    result.commands = recorder.Calls();
    result.commandsRan = true;
  }
  result.fields = NameFields(Page());  // the entries hold the password now
  const std::string json = DescribeAsJson(result);
  EXPECT_EQ(json.find("Secret#2024"), std::string::npos) << json;
  // The apply report shows the tool's password argument masked with asterisks.
  EXPECT_NE(json.find("--pwd=********"), std::string::npos) << json;
  result.mode = UnattendedMode::kFields;
  const std::string fields = DescribeAsJson(result);
  EXPECT_EQ(fields.find("Secret#2024"), std::string::npos) << fields;
  // The fields report gives the password a null value with a password flag.
  EXPECT_NE(fields.find("{\"name\":\"password\",\"value\":null,\"password\":true}"), std::string::npos) << fields;
  for (const std::string& line : test::Sandbox::Get().RunLogMessages()) {
    EXPECT_EQ(line.find("Secret#2024"), std::string::npos) << line;
  }
  // The suite's tool itself receives the password.
  const std::vector<test::ToolCall> calls = test::Sandbox::Get().Calls();
  // Exactly one recorded tool call, and it alone receives the real password.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(std::find(calls[0].argv.begin(), calls[0].argv.end(), "--pwd=Secret#2024"), calls[0].argv.end());
}

}  // namespace
}  // namespace zeltest
