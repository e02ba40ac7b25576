/*
 * Runs the web installation source against a real nginx over HTTPS and judges it by the bytes that
 * land in the target folder, the chain of error codes and the exact requests in the server's log.
 * A typical test puts files under the web root, builds a source on that folder, calls Extract,
 * Open or CopyTo, and then takes the logged requests. The server and its read position in the log
 * are shared by the suite, so a count covers only what was logged since the previous take. Extract
 * asks for the file and then for the same name with ".md5" added, while Open and CopyTo ask for no
 * sum.
 */
#include "installer/domain/web/web_installation_files.h"

#include <gtest/gtest.h>

#include <set>

#include <filesystem>
#include <fstream>
#include <stop_token>

#include "core/registry/registry_functions.h"
#include "core/strings/text_conversion.h"
#include "core/threading/call_cancellation.h"
#include "files/paths/file_system_root.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/files/web_installation_files_factory.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/domain/text/installer_text.h"
#include "installer/domain/web/download_sink.h"
#include "installer/domain/web/fake_progress.h"
#include "installer/domain/web/web_server_test.h"
#include "installer/domain/web/whole_md5.h"
#include "platform/security/cert_store.h"
#include "platform/files/drive_map.h"
#include "platform/registry/registry.h"
#include "support/build_paths.h"
#include "support/machine_fixture.h"
#include "support/pem_file.h"

namespace {

using EnterpriseInstaller::InstallationFiles;
using EnterpriseInstaller::UnattendedRetry;
using WebTest::QuickRetry;
using WebFiles = WebTest::WebServerTest;
using EnterpriseInstaller::WebInstallationFiles;

// Flattens an error and its causes into codes, outermost first, so that one comparison covers the
// whole chain. An unset error gives an empty list.
std::vector<std::uint32_t> Chain(Common::Error error) {
  std::vector<std::uint32_t> codes;
  for (; error.IsSet(); error = error.GetCause()) codes.push_back(error.GetCode());
  return codes;
}

// The download's reply tells the size and the sum's first piece holds it
// whole: no request asks for headers only.
TEST_F(WebFiles, ExtractDownloadsAndChecksTheSumInTwoRequests) {
  const std::wstring path = Source()->Extract(L"AgentCore.msi", target_.get());
  EXPECT_EQ(Host(path), NetTest::ReadFile(TestSupport::SamplesDir() + "/files/AgentCore.msi"));
  // The log keeps the order of the requests. The file is asked for without a range, shown as "-",
  // and the sum with a range of 65536 bytes, which is why its status is 206 and not 200.
  EXPECT_EQ(nginx_->TakeRequests(2), (std::vector<std::string>{"GET /AgentCore.msi \"-\" 200",
                                                               "GET /AgentCore.msi.md5 \"bytes=0-65535\" 206"}));
}

// Every transfer of a run to one host rides one connection: one handshake.
TEST_F(WebFiles, FilesOfOneHostShareOneConnection) {
  // TakeRequests does not consume the connection log, which still holds the requests of earlier
  // tests, so the new lines are counted from here.
  const std::size_t before = nginx_->ConnectionLog().size();
  auto source = Source();
  for (const wchar_t* name : {L"AgentCore.msi", L"TrayMonitor.msi", L"resource.xml"}) source->Extract(name, target_.get());
  std::unique_ptr<si_file> opened = source->Open(L"AgentForWindows.cab");
  EXPECT_GT(opened->Size(), 0u);
  // Three Extract calls make two requests each and Open makes one: 3 * 2 + 1 = 7. Taking them here
  // waits for nginx to log them, since ConnectionLog reads its file once without waiting.
  nginx_->TakeRequests(7);
  const std::vector<std::string> lines = nginx_->ConnectionLog();
  ASSERT_EQ(lines.size(), before + 7);
  std::set<std::string> connections;
  // The text before the first blank names the connection, so requests that share one collapse into
  // a single entry of the set.
  for (std::size_t i = before; i < lines.size(); ++i) connections.insert(lines[i].substr(0, lines[i].find(' ')));
  EXPECT_EQ(connections.size(), 1u) << "one connection, one handshake";
}

// Only a complete sum that differs from the content is an error. A sum file that is absent, or one
// with 31 digits instead of 32, counts as no sum, and the case of the hex digits does not matter.
TEST_F(WebFiles, SumFilesDecideWhetherTheFileIsKept) {
  const std::string content = "the payload of a file";
  struct Case {
    const char* what;
    const char* sum;  // null: no sum file
    bool mismatch;
    std::vector<std::string> sumRequests;
  };
  const std::string get = "GET /sums/f.bin.md5 \"bytes=0-65535\" ";
  const Case cases[] = {
      {"lower case", "96e0e2caee9061a5c830dcb1dae82c5e  f.bin\n", false, {get + "206"}},
      {"upper case", "96E0E2CAEE9061A5C830DCB1DAE82C5E", false, {get + "206"}},
      {"another file's", "96e0e2caee9061a5c830dcb1dae82c5f  f.bin\n", true, {get + "206"}},
      {"missing, asked once", nullptr, false, {get + "404"}},
      {"one digit short", "96e0e2caee9061a5c830dcb1dae82c5", false, {get + "206"}},
  };
  for (const Case& c : cases) {
    nginx_->Put("sums/f.bin", content);
    // Drops the sum of the previous case, so that a case with a null sum really gets a 404.
    std::filesystem::remove(nginx_->Www() + "/sums/f.bin.md5");
    if (c.sum != nullptr) nginx_->Put("sums/f.bin.md5", c.sum);
    // Discards the lines logged so far without waiting, so that the expected list starts with this
    // case's download.
    nginx_->TakeRequests(0);
    // Without this the content check below could pass on the copy left by the previous case.
    std::filesystem::remove(machine_.Folder() + "/f.bin");
    Common::Error error;
    try {
      // Ten retries are allowed, yet the missing sum is expected in the log just once, so a 404
      // for a sum must not be retried.
      Source("/sums", QuickRetry(10))->Extract(L"f.bin", target_.get());
    } catch (const Common::Error& raised) {
      error = raised;
    }
    EXPECT_EQ(error.GetCode(), c.mismatch ? 0x0176001Bu : 0u) << c.what;
    // The mismatch is raised bare, unlike a failed download, whose error carries the transfer's
    // codes as causes.
    EXPECT_FALSE(error.GetCause().IsSet()) << c.what;
    EXPECT_EQ(NetTest::ReadFile(machine_.Folder() + "/f.bin"), content) << c.what << ": the file stays";
    std::vector<std::string> expected = {"GET /sums/f.bin \"-\" 200"};
    expected.insert(expected.end(), c.sumRequests.begin(), c.sumRequests.end());
    // Both requests are expected in each case, even where the sum does not match, because the file
    // is downloaded before its sum is known.
    EXPECT_EQ(nginx_->TakeRequests(expected.size()), expected) << c.what;
  }
}

// The download itself cannot be cancelled, the request for its sum can: a
// cancelled call never leaves a file unverified as if it had no sum.
TEST_F(WebFiles, ACancelledCallEndsExtractWithoutTheSumUnchecked) {
  std::stop_source cancellation;
  cancellation.request_stop();
  // The token is already stopped when Extract starts, and the scope has to live until Extract has
  // returned.
  const Common::CallCancellationScope scope(cancellation.get_token());
  Common::Error error;
  try {
    Source()->Extract(L"AgentCore.msi", target_.get());
  } catch (const Common::Error& raised) {
    error = raised;
  }
  // A chain of one code: the cancellation is reported by itself and not wrapped as a failed
  // download.
  EXPECT_EQ(Chain(error), std::vector<std::uint32_t>{EnterpriseInstaller::kFilesCanceled});
}

// The sum is checked over every byte whether the file ends inside a piece of
// the download, on its edge, or after more pieces than may be in flight.
TEST_F(WebFiles, TheSumHoldsOverEveryByteWhateverTheSize) {
  constexpr std::size_t kPiece = EnterpriseInstaller::DownloadSink::kPieceSize;
  // Covers the empty file, both sides of a piece's edge, the edge itself, and a tenth piece of
  // only 7 bytes after nine full ones.
  const std::size_t sizes[] = {0, 1, kPiece - 1, kPiece, kPiece + 1, 9 * kPiece + 7};
  for (const std::size_t size : sizes) {
    std::string content(size, '\0');
    // Seeding with the size gives each length its own bytes, and the pseudo-random sequence makes
    // a lost, repeated or swapped piece change the sum. The top byte is used because the low bits
    // of such a generator repeat after a short period.
    std::uint32_t state = static_cast<std::uint32_t>(size) + 1;
    for (char& c : content) {
      state = state * 1664525u + 1013904223u;
      c = static_cast<char>(state >> 24);
    }
    nginx_->Put("sized/f.bin", content);
    nginx_->Put("sized/f.bin.md5", WebTest::WholeMd5Hex(content) + "  f.bin\n");
    std::filesystem::remove(machine_.Folder() + "/f.bin");
    std::wstring path;
    // A sum that missed or reordered bytes would surface here as an exception, since the sum file
    // is made from the same content in one pass.
    EXPECT_NO_THROW(path = Source("/sized")->Extract(L"f.bin", target_.get())) << size;
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole content.
    EXPECT_TRUE(NetTest::ReadFile(machine_.Folder() + "/f.bin") == content) << size;
  }
}

TEST_F(WebFiles, MissingFileIsRetriedThenNamed) {
  struct Case {
    std::uint32_t attempts;
    std::size_t requests;
  };
  // The retry count comes on top of the first try: 0 retries make one request, 2 retries make
  // three.
  for (const Case& c : {Case{0, 1}, Case{2, 3}}) {
    auto source = Source("/", QuickRetry(c.attempts));
    Common::Error error;
    try {
      source->Open(L"Missing.msi");
    } catch (const Common::Error& raised) {
      error = raised;
    }
    // The outermost code is the one a sum mismatch also raises, so only the causes behind it tell
    // the two failures apart. The chain is the same however many attempts were made.
    EXPECT_EQ(Chain(error), (std::vector<std::uint32_t>{0x0176001B, 0x40001, 0x0176001C, 0x0176001D}));
    EXPECT_EQ(error.GetText(), L"Failed to download installation file 'Missing.msi' from the server.");
    // Open starts with a ranged request for the first piece, and each retry repeats that same
    // request.
    EXPECT_EQ(nginx_->TakeRequests(c.requests), std::vector<std::string>(c.requests, "GET /Missing.msi \"bytes=0-65535\" 404"));
  }
}

TEST_F(WebFiles, PlaceholdersAndTheDebugBaseChooseTheFolder) {
  const std::string version = EnterpriseInstaller::GetProductVersion();
  nginx_->Put(version + "/x64/f.txt", "versioned");
  // This base has no slash at its end, so one has to be added before the file name. {bitness}
  // becomes x64, the folder the file was put in above.
  auto fromUrl = EnterpriseInstaller::CreateWebInstallationFiles(
      Common::Utf8ToWString(nginx_->HttpsUrl() + "/{version}/{bitness}"), nginx_->CaPath(), QuickRetry(0));
  EXPECT_EQ(Host(fromUrl->Extract(L"f.txt", target_.get())), "versioned");
  EXPECT_EQ(fromUrl->GetLocation(L"f.txt"), Common::Utf8ToWString(nginx_->HttpsUrl() + "/" + version + "/x64/f.txt"));
  EXPECT_EQ(fromUrl->GetLocationType(L"f.txt"), 4);
  EXPECT_FALSE(fromUrl->IsEmbedded(L"f.txt"));

  // The same base, now with a slash at its end, goes into the registry value that is used when the
  // factory gets an empty base.
  Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Installer\\Debug",
                             L"WebInstallationFiles",
                             Common::Utf8ToWString(nginx_->HttpsUrl() + "/{version}/{bitness}/"));
  auto byDefault = EnterpriseInstaller::CreateWebInstallationFiles(L"", nginx_->CaPath(), QuickRetry(0));
  EXPECT_EQ(Host(byDefault->Extract(L"f.txt", target_.get())), "versioned");
  // An empty name gives the filled-in base itself, with its trailing slash kept.
  EXPECT_EQ(byDefault->GetLocation(L""), Common::Utf8ToWString(nginx_->HttpsUrl() + "/" + version + "/x64/"));
  // The location text joins base and name with a slash of its own and so shows two in a row, while
  // the request checked below has one.
  EXPECT_EQ(byDefault->GetLocation(L"f.txt"),
            Common::Utf8ToWString(nginx_->HttpsUrl() + "/" + version + "/x64//f.txt"));
  // Each of the two Extract calls logs a file and then its sum, so index 2 is the second source's
  // download.
  EXPECT_EQ(nginx_->TakeRequests(4)[2], "GET /" + version + "/x64/f.txt \"-\" 200") << "no double slash";
}

TEST_F(WebFiles, NamesLeavingTheTargetAreRefusedBeforeAnyRequest) {
  auto source = Source();
  Common::Event cancel(true, false);
  WebTest::FakeProgress progress;
  // One name climbs to the parent, one is absolute, one names a drive, and one holds a null
  // character. The last needs the explicit length 3, as a plain literal would end at "a".
  for (const std::wstring& name : {std::wstring(L"../AgentCore.msi"), std::wstring(L"/AgentCore.msi"),
                                   std::wstring(L"C:AgentCore.msi"), std::wstring(L"a\0b", 3)}) {
    std::int64_t copied = 0;
    // Call 0 goes through Extract and call 1 through CopyTo, so both entry points must refuse the
    // name with the same code.
    for (int call = 0; call < 2; ++call) {
      try {
        if (call == 0)
          source->Extract(name, target_.get());
        else
          source->CopyTo(progress, name, target_.get(), 100, copied, cancel);
        ADD_FAILURE() << "accepted";
      } catch (const Common::Error& error) {
        EXPECT_EQ(error.GetCode(), 0x01760022u);
      }
    }
  }
  EXPECT_EQ(nginx_->TakeRequests(0), std::vector<std::string>{});
  // This is where "../AgentCore.msi" would have landed, one level above the target folder.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(machine_.Folder()).parent_path() / "AgentCore.msi"));
}

TEST_F(WebFiles, CopyToReportsProgressAndChecksNoSum) {
  nginx_->Put("copy/f.bin", std::string(300000, 'x'));
  // A sum file is present, so the single request expected below shows that CopyTo did not ask for
  // it, not that there was none.
  nginx_->Put("copy/f.bin.md5", "00000000000000000000000000000000");
  auto source = Source("/copy");
  Common::Event cancel(true, false);
  WebTest::FakeProgress progress;
  // The counter runs across several files: it starts as if 300000 of 600000 bytes were already
  // copied, and this file's 300000 bring it to 600000, hence a last report of 100 percent.
  std::int64_t copied = 300000;
  source->CopyTo(progress, L"f.bin", target_.get(), 600000, copied, cancel);
  EXPECT_EQ(copied, 600000);
  EXPECT_EQ(NetTest::ReadFile(machine_.Folder() + "/f.bin").size(), 300000u);
  ASSERT_FALSE(progress.percents.empty());
  EXPECT_EQ(progress.percents.back(), 100u);
  EXPECT_EQ(nginx_->TakeRequests(1), std::vector<std::string>{"GET /copy/f.bin \"-\" 200"}) << "no sum asked";

  // The event is set before the second copy begins, so that call has to end with the cancellation
  // code instead of finishing.
  cancel.Set();
  try {
    source->CopyTo(progress, L"f.bin", target_.get(), 600000, copied, cancel);
    ADD_FAILURE() << "not canceled";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x01760006u);
  }
}

TEST_F(WebFiles, HttpsIsNeverRedirectedToPlainHttp) {
  auto source = Source("/to-http", QuickRetry(0));
  try {
    source->Open(L"AgentCore.msi");
    ADD_FAILURE() << "followed the redirect to http";
  } catch (const Common::Error& error) {
    // The chain differs from that of a missing file only in its innermost code, 0x01760005 in
    // place of 0x0176001D.
    EXPECT_EQ(Chain(error), (std::vector<std::uint32_t>{0x0176001B, 0x40001, 0x0176001C, 0x01760005}));
  }
  EXPECT_EQ(nginx_->TakeRequests(1), std::vector<std::string>{"GET /to-http/AgentCore.msi \"bytes=0-65535\" 302"});
}

TEST_F(WebFiles, EmptyCaPathAcceptsTheServerAndAWrongCaRejectsIt) {
  const std::string url = nginx_->HttpsUrl() + "/web-setup.xml";
  // WebFile keeps a failure in the object instead of throwing it, so each result is read through
  // HasError or GetLastError right after construction.
  EnterpriseInstaller::WebFile unverified(url, "", QuickRetry(0));
  EXPECT_FALSE(unverified.HasError());
  EnterpriseInstaller::WebFile wrongCa(url, TestSupport::SamplesDir() + "/ca/signer.pem", QuickRetry(0));
  // The chain starts at 0x40001, without the outer 0x0176001B that the installation source puts in
  // front when it reports a failed file.
  EXPECT_EQ(Chain(wrongCa.GetLastError()), (std::vector<std::uint32_t>{0x40001, 0x0176001C, 0x01760005}));
}

// The program's bundle lies on the machine and pins no certificate: the
// machine's ROOT store alone decides.
TEST_F(WebFiles, ABundleOnTheMachineWithoutCertificatesLeavesTheMachinesRoots) {
  const std::string url = nginx_->HttpsUrl() + "/web-setup.xml";
  // The temporary stream is closed at the end of this statement, so the bundle is complete on disk
  // before a WebFile reads it.
  std::ofstream(machine_.Folder() + "/bundle.pem") << "# no certificates pinned\n";
  const std::string bundle = Common::WideToUtf8String(Platform::HostPathToWindows(machine_.Folder() + "/bundle.pem"));
  EnterpriseInstaller::WebFile untrusted(url, bundle, QuickRetry(0));
  // With nothing pinned and the server's CA not yet in the ROOT store, the connection fails with
  // the same chain as under a wrong CA.
  EXPECT_EQ(Chain(untrusted.GetLastError()), (std::vector<std::uint32_t>{0x40001, 0x0176001C, 0x01760005}));

  // Only the store changes between the two attempts; address and bundle stay the same. The second
  // result would mean nothing if the certificate were not added, hence the assertion.
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", TestSupport::PemFileToDer(nginx_->CaPath()), std::nullopt));
  EnterpriseInstaller::WebFile trusted(url, bundle, QuickRetry(0));
  EXPECT_FALSE(trusted.HasError()) << Common::Error::GetFullTextUtf8(trusted.GetLastError());
}

// Each placeholder is replaced once, at its first occurrence and whichever comes first in the
// text, so the second {bitness} and {version} stay literal. A base without placeholders comes back
// unchanged.
TEST(WebBase, OnlyTheFirstPlaceholdersAreFilled) {
  const std::wstring version = Common::Utf8ToWString(EnterpriseInstaller::GetProductVersion());
  EXPECT_EQ(EnterpriseInstaller::SubstituteBasePlaceholders(L"https://h/{bitness}/{version}/{bitness}/{version}"),
            L"https://h/x64/" + version + L"/{bitness}/{version}");
  EXPECT_EQ(EnterpriseInstaller::SubstituteBasePlaceholders(L"https://h/files"), L"https://h/files");
}

}  // namespace
