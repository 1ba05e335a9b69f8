// The management server's two dialogs: the percent-encoding of the stored SSH key path, the
// advanced settings dialog (what it shows, what Save writes, the key copy, es_enable, the
// identifier file, a refused write) and the certificate dialog (the flag and the chosen paths).
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "app/StringTable.h"
#include "config/ConfigStore.h"
#include "deploy/DeployOperations.h"
#include "deploy/Md5Checksum.h"
#include "pages/AdvSettingPage.h"
#include "pages/ControlPageShared.h"
#include "pages/PageMessages.h"
#include "pages/PercentCodec.h"
#include "pages/ReplaceSSLCertPage.h"
#include "platform/Strings.h"
#include "platform/window/WinWindows.h"
#include "unit/pages/PageTable.h"

namespace zeltest {
namespace {

namespace fs = std::filesystem;
namespace control = zel::control;
using Adv = CAdvSettingPage;
using Cert = CReplaceSSLCertPage;

// Each case is checked both ways. Colon, backslash, slash and underscore become upper-case
// escapes, a space becomes '+', and non-ASCII characters become their UTF-8 bytes. Letters, digits
// and "-.~" pass through unchanged. With a limit of 259 characters, 86 escapes of three characters
// make 258, so an 87th escape, which would reach 261, is not written.
TEST(PercentCodecTest, EncodesDecodesAndRecognisesStoredPaths) {
  struct Case {
    std::wstring plain;
    std::wstring encoded;
  } const cases[] = {
      {L"C:\\keys\\tunnel.key", L"C%3A%5Ckeys%5Ctunnel.key"},
      {L"/opt/zel/my key_1.pem", L"%2Fopt%2Fzel%2Fmy+key%5F1.pem"},
      {L"/keys/密钥.pem", L"%2Fkeys%2F%E5%AF%86%E9%92%A5.pem"},
      {L"a-b.c~", L"a-b.c~"},
  };
  // A round trip per case: decoding the expected encoding must give back exactly the plain path.
  for (const Case& c : cases) {
    SCOPED_TRACE(zel::WideToUtf8(c.plain));
    EXPECT_EQ(zel::PercentEncodePath(c.plain), c.encoded);
    EXPECT_EQ(zel::PercentDecodePath(c.encoded), c.plain);
  }
  // Besides lower-case hex, '+' decodes to a space, while "%zz" is copied as it stands instead of
  // failing the whole decode.
  EXPECT_EQ(zel::PercentDecodePath(L"%2fa%e5%af%86+%zz"), L"/a密 %zz") << "either case; a bad escape stays";
  // Encoding stops before a code that would not fit in 259 characters.
  EXPECT_EQ(zel::PercentEncodePath(std::wstring(100, L'/')).size(), 258u);
  // A path holding escapes counts as already encoded, so opening the dialog leaves it as stored.
  EXPECT_TRUE(zel::IsPercentEncodedPath(L"C%3A%5Ckeys%5Ctunnel.key"));
  EXPECT_TRUE(zel::IsPercentEncodedPath(L"%2Fopt%2Fk.pem")) << "an encoded absolute path is never encoded again";
  // A plain path with raw slashes is not encoded; the dialog moves such a stored value to the
  // encoded form.
  EXPECT_FALSE(zel::IsPercentEncodedPath(L"/opt/k.pem"));
  // Doubled backslashes, as a quoted store value carries them, still count as a plain path.
  EXPECT_FALSE(zel::IsPercentEncodedPath(L"C:\\\\keys\\\\tunnel.key"));
}

// Opens the main window over a sandbox store and drives the advanced settings dialog, which is one
// shared instance across all tests.
class ControlDialogsTest : public PageTableTest {
 protected:
  // Removing loog and SSHTunnel makes each test start without an identifier file or an earlier key
  // copy. The unopenable-identifier test depends on loog being absent.
  void SetUp() override {
    PageTableTest::SetUp();
    control::ResetSharedForTests();
    fs::remove_all(Bin() / "loog");
    fs::remove_all(Bin() / "SSHTunnel");
  }
  // A dialog left open by a failed assertion is ended and its messages pumped before the window
  // goes, so the shared instance starts closed in the next test.
  void TearDown() override {
    if (SingleInstance().IsOpen()) SingleInstance().EndWith(2);
    if (driver_) driver_->Pump();
    control::ResetSharedForTests();
    PageTableTest::TearDown();
  }
  static fs::path Bin() { return zel::test::Sandbox::Get().Bin(); }
  static std::wstring Wide(const fs::path& p) { return zel::Utf8ToWide(p.string()); }
  // The same object serves every opening, so each test must close it before reopening.
  static Adv& SingleInstance() { return zel::SingleInstance<Adv>(); }

  // The main window over `store`, and the advanced dialog opened from it.
  void OpenAdvanced(const std::string& store) {
    // The test's store lines follow servertype=1 in the CONFIGURE section.
    zel::test::Sandbox::Get().WriteConfig("[CONFIGURE]\nservertype=1\n" + store);
    Open();
    // Pumping after ShowModeless lets the dialog fill its fields from the store before any text is
    // read.
    ASSERT_TRUE(SingleInstance().ShowModeless(window_->m_hWnd));
    driver_->Pump();
  }
  // The ASSERT leaves only this helper, so a missing control fails the test while the caller still
  // runs on.
  void Set(WORD id, const std::wstring& text) {
    zel::ComPtr<IVaneElement> e = driver_->Find(id);
    ASSERT_TRUE(e) << id;
    e->SetText(text.c_str());
  }
  // Pumping lets the Save handler run and the dialog close before the caller checks anything.
  void Save() {
    driver_->Click(Adv::kSave);
    driver_->Pump();
  }
  // Binary mode keeps the bytes exact for comparison with the written identifier and the key copy.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// With upgrades on open turned off, the plain stored path must be shown as it is and must not be
// rewritten.
TEST_F(ControlDialogsTest, AnOpeningThatMayNotWriteShowsAnOldKeyPathAndLeavesItStored) {
  zel::AllowKeyPathUpgradeOnOpen(false);
  OpenAdvanced("ssh_key_path=/opt/my key_1.pem\n");
  // Allowed again straight after the opening reads the setting, so later openings in this process
  // upgrade old paths.
  zel::AllowKeyPathUpgradeOnOpen(true);
  EXPECT_EQ(Stored(L"ssh_key_path"), L"/opt/my key_1.pem");
  EXPECT_EQ(driver_->Text(Adv::kKeyFile), L"/opt/my key_1.pem");
}

// Only the stored key path varies per case. A quoted Windows path is stored encoded after opening
// but shown with single backslashes. An already encoded path is kept as it is, and an empty value
// writes no key.
TEST_F(ControlDialogsTest, TheAdvancedDialogShowsTheStoreAndMovesAnOldKeyPathToTheEncodedForm) {
  struct Case {
    const char* stored;
    std::wstring storedAfter;
    std::wstring shown;
  } const cases[] = {
      {"\"C:\\\\keys\\\\tunnel.key\"", L"C%3A%5Ckeys%5Ctunnel.key", L"C:\\keys\\tunnel.key"},
      {"/opt/my key_1.pem", L"%2Fopt%2Fmy+key%5F1.pem", L"/opt/my key_1.pem"},
      {"%2Fopt%2F%E5%AF%86.pem", L"%2Fopt%2F%E5%AF%86.pem", L"/opt/密.pem"},
      {"", L"<missing>", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Dropping the main window lets OpenAdvanced build a new one over the case's store.
    window_.reset();
    // With an empty case no ssh_key_path line is written, leaving the key absent rather than
    // empty.
    OpenAdvanced(std::string(*c.stored ? "ssh_key_path=" : "") + c.stored +
                 "\nssh_user=ops\nreport_postgres_ip= 10.0.0.9;; \nreport_postgres_port=5371\n");
    EXPECT_EQ(Stored(L"ssh_key_path"), c.storedAfter);
    EXPECT_EQ(driver_->Text(Adv::kKeyFile), c.shown);
    EXPECT_EQ(driver_->Text(Adv::kSshUser), L"ops");
    EXPECT_EQ(driver_->Text(Adv::kDataPlatformIp), L"127.0.0.1");
    EXPECT_EQ(driver_->Text(Adv::kDataPlatformPort), L"80");
    EXPECT_EQ(driver_->Text(Adv::kReportServer), L"127.0.0.1");
    EXPECT_EQ(driver_->Text(Adv::kReportDatabase), L"10.0.0.9:5371");
    // Closed each round so the next case is a fresh opening, not the window left by the previous
    // one.
    SingleInstance().EndWith(2);
    driver_->Pump();
  }
}

TEST_F(ControlDialogsTest, SaveWritesEveryValueAndCopiesTheKeyPrivately) {
  // With loog present the identifier file can be created, so the field opens empty instead of
  // showing a generated identifier.
  fs::create_directories(Bin() / "loog");
  const fs::path key = zel::test::Sandbox::Get().Dir() / "keys/tunnel_1.key";
  fs::create_directories(key.parent_path());
  std::ofstream(key) << "private";
  // The source is readable by others; the copy is expected at 0600 all the same.
  fs::permissions(key, fs::perms(0644));
  OpenAdvanced("");
  EXPECT_EQ(driver_->Text(Adv::kIdentifier), L"") << "a new identifier file is made empty";
  Set(Adv::kSshUser, L"tunnel");
  Set(Adv::kDataPlatformIp, L"192.0.2.7");
  Set(Adv::kDataPlatformPort, L"9200");
  Set(Adv::kKeyFile, Wide(key));
  Set(Adv::kIdentifier, L"ID-0001");
  Set(Adv::kReportServer, L"10.0.0.8");
  Set(Adv::kReportDatabase, L"10.0.0.9:5371");
  Save();
  EXPECT_FALSE(SingleInstance().IsOpen());

  // The key is copied under SSHTunnel keeping its file name; the stored path names the copy, not
  // the source.
  const fs::path copy = Bin() / "SSHTunnel/tunnel_1.key";
  EXPECT_EQ(Read(copy), "private");
  struct stat st {};
  ASSERT_EQ(stat(copy.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::wstring md5;
  // The stored ssh_key_md5 must match the checksum of the copy as written.
  ASSERT_TRUE(ComputeFileMd5(Wide(copy), md5));
  EXPECT_EQ(Stored(L"ssh_user"), L"tunnel");
  EXPECT_EQ(Stored(L"data_plat_ip"), L"192.0.2.7");
  EXPECT_EQ(Stored(L"data_plat_port"), L"9200");
  EXPECT_EQ(Stored(L"es_enable"), L"0");
  EXPECT_EQ(Stored(L"ssh_key_path"), zel::PercentEncodePath(Wide(copy)));
  EXPECT_EQ(Stored(L"ssh_key_md5"), md5);
  EXPECT_EQ(Stored(L"report_server_ip"), L"<missing>") << "the report addresses wait for the page's apply";
  EXPECT_EQ(Read(Bin() / "loog/serial_num.dat"), "ID-0001");
  // The report addresses go into shared control values, which the management page's apply later
  // writes to the store.
  EXPECT_EQ(control::reportServerAddress.Get(), L"10.0.0.8");
  EXPECT_EQ(control::reportDatabaseAddress.Get(), L"10.0.0.9:5371");
  EXPECT_EQ(control::advancedChanged.Get(), 1);

  // Opened again it shows the copy; saving untouched copies the copy onto itself and keeps it.
  control::advancedChanged.Set(0);
  ASSERT_TRUE(SingleInstance().ShowModeless(window_->m_hWnd));
  driver_->Pump();
  EXPECT_EQ(driver_->Text(Adv::kKeyFile), Wide(copy));
  EXPECT_EQ(driver_->Text(Adv::kIdentifier), L"ID-0001");
  EXPECT_EQ(driver_->Text(Adv::kReportServer), L"127.0.0.1") << "the store's, not the one handed over";
  // The key field now names the copy itself, so the copy's source and destination are the same
  // file; its content and checksum must survive.
  Save();
  EXPECT_FALSE(SingleInstance().IsOpen());
  EXPECT_EQ(Read(copy), "private");
  EXPECT_EQ(Stored(L"ssh_key_md5"), md5);
  EXPECT_EQ(control::advancedChanged.Get(), 0) << "nothing differs from the store";
}

TEST_F(ControlDialogsTest, EsEnableFollowsTheDataPlatformAddress) {
  zel::test::Sandbox::Get().WriteConfig("[CONFIGURE]\nservertype=1\n");
  std::wstring local;
  // Takes the last non-loopback local address. If there is none, the last case has an empty
  // address and is skipped below.
  for (const std::wstring& a : CDeployOperations::Instance().GetLocalAddresses()) {
    if (a != L"127.0.0.1") local = a;
  }
  struct Case {
    std::wstring ip;
    std::wstring stored;
  } cases[] = {{L"127.0.0.1", L"0"}, {L"192.0.2.1", L"0"}, {L"", L"0"}, {local, L"1"}};
  for (const Case& c : cases) {
    if (c.ip.empty() && c.stored == L"1") continue;  // no address but loopback on this machine
    SCOPED_TRACE(zel::WideToUtf8(c.ip));
    // UpdateEsEnable reports success in every case, including the empty address.
    EXPECT_TRUE(Adv::UpdateEsEnable(c.ip));
    EXPECT_EQ(Stored(L"es_enable"), c.stored) << "an empty address writes nothing";
  }
}

TEST_F(ControlDialogsTest, AnUnopenableIdentifierFileShowsAFreshIdentifierEachTime) {
  // The form of a generated identifier: five hex groups of 8-4-4-4-12 characters.
  const std::wregex guid(L"[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  OpenAdvanced("");  // no loog folder: the file cannot be opened
  const std::wstring first = driver_->Text(Adv::kIdentifier);
  EXPECT_TRUE(std::regex_match(first, guid)) << zel::WideToUtf8(first);
  // Save still closes the dialog although the identifier cannot be written.
  Save();
  EXPECT_FALSE(SingleInstance().IsOpen()) << "the dialog closes; the identifier is not stored";
  // Saving does not create the loog folder either.
  EXPECT_FALSE(fs::exists(Bin() / "loog"));
  ASSERT_TRUE(SingleInstance().ShowModeless(window_->m_hWnd));
  driver_->Pump();
  // A new identifier is generated at each opening, so two openings differ.
  EXPECT_NE(driver_->Text(Adv::kIdentifier), first);
}

TEST_F(ControlDialogsTest, ARefusedStoreWriteKeepsTheDialogOpenAndSaysSo) {
  OpenAdvanced("ssh_user=ops\n");
  const fs::path store = Bin() / "configure.DATA";
  // A read-only store makes Save's write fail.
  fs::permissions(store, fs::perms(0444));
  Set(Adv::kSshUser, L"other");
  Save();
  // Write access comes back before any assertion, so a failing check cannot leave the store
  // read-only, and the second Save can write.
  fs::permissions(store, fs::perms(0644));
  EXPECT_TRUE(SingleInstance().IsOpen());
  EXPECT_EQ(driver_->Text(Adv::kMessage), zel::msg::kStoreWriteFailed);
  EXPECT_EQ(driver_->Text(Adv::kSshUser), L"other") << "the input stays";
  // With the same input and a writable store, Save succeeds and closes.
  Save();
  EXPECT_FALSE(SingleInstance().IsOpen());
  EXPECT_EQ(Stored(L"ssh_user"), L"other");
}

// The dialog keeps its chosen paths in shared control values. Each opening starts with empty
// fields and a lowered flag, and OK raises the flag only if both shared files exist.
TEST_F(ControlDialogsTest, TheCertificateFlagNeedsBothFilesAndEveryOpeningLowersIt) {
  zel::test::Sandbox::Get().WriteConfig("[CONFIGURE]\nservertype=1\n");
  Open();
  const fs::path dir = zel::test::Sandbox::Get().Dir() / "certs";
  fs::create_directories(dir);
  std::ofstream(dir / "a.crt") << "c";
  std::ofstream(dir / "a.key") << "k";
  // Runs the dialog; `steps` inside it.
  Cert* shown = nullptr;
  const auto run = [&](const std::function<void()>& steps) {
    Cert dialog;
    shown = &dialog;
    // The steps run once the modal loop has started; RunModal blocks until one of them ends the
    // dialog and returns its code.
    driver_->WhileModal(steps);
    const INT_PTR code = dialog.RunModal(window_->m_hWnd);
    // A timeout means the steps never closed the dialog.
    EXPECT_FALSE(driver_->TimedOut());
    return code;
  };
  // Chooses `file` with the open-file dialog of a browse button. The handler is called as its
  // press would (a pumping click would run the chooser's steps before the chooser opens).
  const auto choose = [&](void (Cert::*browse)(), const fs::path& file) {
    driver_->WhileModal([&] {
      // The chooser is a common dialog; 305 is the id this test reads as its file name entry.
      EXPECT_EQ(driver_->Text(305), L"") << "the chooser's file name entry";
      driver_->Type(Wide(file));
      driver_->Key(VK_RETURN);
    });
    (shown->*browse)();
    driver_->Pump();
  };

  // OK returns 1 even though only the certificate was chosen.
  EXPECT_EQ(run([&] {
              choose(&Cert::OnBrowseCertificate, dir / "a.crt");
              EXPECT_EQ(driver_->Text(Cert::kCertificate), Wide(dir / "a.crt"));
              driver_->Click(Cert::kOk);
            }),
            1);
  // The key path in the shared values is still empty, so the flag stays down.
  EXPECT_EQ(control::certificateReplaced.Get(), 0) << "only one of the two files";
  // A new dialog is built each run, but the certificate chosen before is still held in the shared
  // values.
  EXPECT_EQ(run([&] {
              EXPECT_EQ(driver_->Text(Cert::kCertificate), L"") << "earlier choices are not shown";
              choose(&Cert::OnBrowseKey, dir / "a.key");
              EXPECT_EQ(driver_->Text(Cert::kKey), Wide(dir / "a.key"));
              driver_->Click(Cert::kOk);
            }),
            1);
  EXPECT_EQ(control::certificateReplaced.Get(), 1) << "the earlier choice counts";
  EXPECT_EQ(control::newCertificateFile.Get(), Wide(dir / "a.crt"));
  EXPECT_EQ(control::newKeyFile.Get(), Wide(dir / "a.key"));
  // Cancel returns 2 and lowers the flag that the earlier OK raised.
  EXPECT_EQ(run([&] { driver_->Click(Cert::kCancel); }), 2);
  EXPECT_EQ(control::certificateReplaced.Get(), 0) << "cancel after an earlier OK: no replacement";
  // With no browsing, OK checks the files already held in the shared values, and both still exist.
  EXPECT_EQ(run([&] { driver_->Click(Cert::kOk); }), 1);
  EXPECT_EQ(control::certificateReplaced.Get(), 1) << "OK without browsing: the earlier files still exist";
  fs::remove(dir / "a.key");
  // The held key path now names a missing file, so OK leaves the flag down.
  EXPECT_EQ(run([&] { driver_->Click(Cert::kOk); }), 1);
  EXPECT_EQ(control::certificateReplaced.Get(), 0) << "a chosen file that is gone";
}

}  // namespace
}  // namespace zeltest
