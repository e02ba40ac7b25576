/*
 * Runs WebFile against a scripted server and checks it from both ends: the size, bytes and error
 * chain the caller gets, and the requests the server saw. A test scripts the replies in a lambda,
 * opens the file with a retry policy, then reads it in pieces or downloads it into a target. An
 * ordinary opening asks for the first 65536 bytes at once, while one made with kToDownload waits
 * for the download. Failures stay on the file as a chain of causes, but a cancel is thrown.
 * Request counts matter as much as content, since an extra request would otherwise go unnoticed.
 */
#include "installer/domain/web/web_file.h"

#include <gtest/gtest.h>


#include "core/fileobj/memory_file.h"
#include "core/system/md5.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/domain/web/fake_progress.h"
#include "installer/domain/web/download_sink.h"
#include "installer/domain/web/fake_retry.h"
#include "installer/domain/web/refusing_target.h"
#include "installer/domain/web/whole_md5.h"
#include "support/script_server.h"
#include "support/thread_state.h"
#include "installer/domain/web/web_progress.h"

namespace {

using EnterpriseInstaller::WebFile;
using WebTest::Reply;
using WebTest::Request;
using WebTest::ScriptServer;

// Lists the codes from the outermost error down to its root cause. The error is taken by value
// because the loop overwrites it with each cause; an unset error gives an empty list.
std::vector<std::uint32_t> Chain(Common::Error error) {
  std::vector<std::uint32_t> codes;
  for (; error.IsSet(); error = error.GetCause()) codes.push_back(error.GetCode());
  return codes;
}

// Text in which a lost, repeated or misplaced piece shows up. Within 26 bytes each letter comes
// once, as 7 and 26 share no factor, and i / 26 shifts the next run by one: index 0 gives 'a',
// index 1 'h', index 26 'b'. The whole repeats only after 676 bytes.
std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return text;
}

// Reads until a call gives no bytes. A failed read also gives none, so a short result can mean an
// error as well as the end. The piece size decides which ranges the file has to request.
std::string ReadAll(WebFile& file, std::size_t piece) {
  std::string out;
  std::vector<char> buffer(piece);
  for (std::size_t n = 0;;) {
    file.Read(buffer.data(), piece, n);
    if (n == 0) return out;
    out.append(buffer.data(), n);
  }
}

// Downloads with the file's own size as the total, so the size must be known before the transfer
// starts. Nothing sets the cancel event here. A failure isn't reported by the return value;
// callers look at the file's error or at copied.
std::string Download(WebFile& file, std::int64_t& copied, WebTest::FakeProgress& progress) {
  auto target = Common::MemoryFile::Create();
  Common::Event cancel(true, false);
  file.Download(progress, L"f.bin", *target, static_cast<std::int64_t>(file.Size()), copied, cancel);
  return std::string(reinterpret_cast<const char*>(target->GetData()), target->Size());
}

// The policy grants nothing, so it is asked once, with the URL as key, and the opening fails for
// good. The middle error of the chain carries the URL and the innermost one the response code.
TEST(WebFile, NotFoundLeavesTheFullChainAfterOneRequest) {
  ScriptServer server([](const Request&) { return Reply{404, {}, "missing", -1}; });
  auto retry = std::make_shared<WebTest::FakeRetry>();
  WebFile file(server.Url("/gone.msi"), "", retry);
  const Common::Error error = file.GetLastError();
  EXPECT_EQ(Chain(error), (std::vector<std::uint32_t>{0x40001, 0x0176001C, 0x0176001D}));
  EXPECT_EQ(error.GetCause().GetCause().GetText(), L"The server has returned response code '404'.");
  const auto* node = error.GetCause().GetNode();
  EXPECT_STREQ(node->type->GetTextParamA(node, "Url"), server.Url("/gone.msi").c_str());
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(retry->keys, std::vector<std::string>{server.Url("/gone.msi")});
  char byte;
  // Starts at a value other than zero, so the check below proves that a read on a failed file
  // clears the count itself, without a new request.
  std::size_t read = 7;
  file.Read(&byte, 1, read);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(server.Requests().size(), 1u);
}

// The length of an encoded reply isn't the size of the file, so the size has to come from
// elsewhere. Three requests result: the opening one, a range of a single byte whose reply tells
// the full size, and the download of the whole file.
TEST(WebFile, EncodedBodyCostsAOneByteRangeForTheSize) {
  const std::string content = Pattern(5000);
  ScriptServer server([&](const Request& request) {
    // The opening reply ignores the range and announces a compressed body
    // (empty here, so nothing needs decoding).
    if (request.Header("range") == "bytes=0-65535") return Reply{200, {{"Content-Encoding", "gzip"}}, "", -1};
    return WebTest::ServeContent(request, content);
  });
  WebFile file(server.Url("/big.cab"), "", std::make_shared<WebTest::FakeRetry>());
  ASSERT_FALSE(file.HasError());
  EXPECT_EQ(file.Size(), 5000u);
  // Begins above zero to show that a download adds to the caller's count instead of setting it: 10
  // + 5000 = 5010.
  std::int64_t copied = 10;
  WebTest::FakeProgress progress;
  EXPECT_EQ(Download(file, copied, progress), content);
  EXPECT_EQ(copied, 5010);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].Header("accept-encoding"), "identity");
  EXPECT_EQ(requests[1].Header("range"), "bytes=0-0");
  EXPECT_EQ(requests[2].Header("range"), "") << "the size's range must not stay on the handle";
}

TEST(WebFile, HeaderNamesInCapitalsAndBlanksAroundValues) {
  // In the partial reply the size is the number after the slash, 1234, not the four bytes sent. In
  // the full reply it is the content length, 4.
  const std::vector<Reply> replies = {{206, {{"CONTENT-RANGE", "  bytes 0-3/1234  "}}, "abcd", -1},
                                      {200, {{"CONTENT-LENGTH", "  4  "}}, "abcd", -1}};
  const std::uint64_t sizes[] = {1234, 4};
  for (std::size_t i = 0; i < replies.size(); ++i) {
    ScriptServer server([&](const Request&) { return replies[i]; });
    WebFile file(server.Url("/x"), "", std::make_shared<WebTest::FakeRetry>());
    EXPECT_FALSE(file.HasError()) << i;
    EXPECT_EQ(file.Size(), sizes[i]) << i;
  }
}

// Opened to be downloaded, a file makes no request until the download,
// whose reply tells the size.
TEST(WebFile, DownloadTellsTheSizeWithoutAHeaderRequest) {
  const std::string content = Pattern(3000);
  ScriptServer server([&](const Request& request) { return WebTest::ServeContent(request, content); });
  WebFile file(server.Url("/pkg.msi"), "", std::make_shared<WebTest::FakeRetry>(), WebFile::Opening::kToDownload);
  EXPECT_TRUE(server.Requests().empty());
  std::int64_t copied = 0;
  WebTest::FakeProgress progress;
  auto target = Common::MemoryFile::Create();
  Common::Event cancel(true, false);
  Common::Md5 digest;
  file.Download(progress, L"pkg.msi", *target, 3000, copied, cancel, &digest);
  EXPECT_EQ(copied, 3000);
  // Asked before the requests are counted, so the single request below also proves that the size
  // came from the download's reply.
  EXPECT_EQ(file.Size(), 3000u);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].Header("range"), "");
}

// A transfer cut short is tried again from the start: the digest restarts
// with the file and covers only the bytes it holds, whether the cut came
// inside the first piece handed to the hashing thread or after whole pieces
// had been digested, and whether the caller gave a total or not.
TEST(WebFile, RetriedDownloadRestartsTheDigest) {
  constexpr std::size_t kPiece = EnterpriseInstaller::DownloadSink::kPieceSize;
  struct Case {
    std::size_t size, cut;
    std::int64_t total;
  };
  // The cuts fall inside the first piece (1500 and kPiece / 3), 100 bytes into the second, and 5
  // bytes into the seventh, after six whole ones. A total of 0 stands for a caller that gave none.
  for (const Case& c : {Case{4000, 1500, 4000}, Case{9 * kPiece + 11, kPiece / 3, 0},
                        Case{9 * kPiece + 11, kPiece + 100, 0}, Case{9 * kPiece + 11, 6 * kPiece + 5, 0}}) {
    const std::string content = Pattern(c.size);
    int attempt = 0;
    ScriptServer server([&](const Request& request) {
      if (attempt++ == 0) {
        // Announces the full length but ends early, so the client can tell that the transfer was
        // cut. The seven bytes of "garbage" lie where real content belongs: a retry that carried
        // on from there, or a digest not restarted, would fail the comparisons below.
        return Reply{200, {{"Content-Length", std::to_string(content.size())}}, content.substr(0, c.cut) + "garbage", -1};
      }
      return WebTest::ServeContent(request, content);
    });
    WebFile file(server.Url("/cut.cab"), "", std::make_shared<WebTest::FakeRetry>(1), WebFile::Opening::kToDownload);
    std::int64_t copied = 0;
    WebTest::FakeProgress progress;
    auto target = Common::MemoryFile::Create();
    Common::Event cancel(true, false);
    Common::Md5 digest;
    file.Download(progress, L"cut.cab", *target, c.total, copied, cancel, &digest);
    ASSERT_FALSE(file.HasError()) << c.cut;
    EXPECT_EQ(server.Requests().size(), 2u) << c.cut;
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(target->GetData()), target->Size()) == content) << c.cut;
    std::uint8_t got[Common::Md5::kDigestSize];
    digest.Final(got);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), sizeof got), WebTest::WholeMd5(content)) << c.cut;
  }
}

// A target that refuses a write ends the transfer as a failed request, also
// when it refuses only the last bytes after the reply has ended, and the
// hashing thread is gone with the download.
TEST(WebFile, ARefusedWriteFailsTheDownloadAndEndsTheHashing) {
  constexpr std::size_t kPiece = EnterpriseInstaller::DownloadSink::kPieceSize;
  struct Case {
    const char* what;
    std::size_t size;
    std::uint64_t room;
  };
  // In the first case the room ends one byte into the third piece, with more of the reply still to
  // come. In the second the body never fills a piece, so it is written only at the end, where 1000
  // bytes of room are too few.
  const Case cases[] = {
      {"while bytes arrive", 8 * kPiece, 2 * kPiece + 1},
      {"the last bytes", kPiece / 2, 1000},
  };
  for (const Case& c : cases) {
    const std::string content = Pattern(c.size);
    ScriptServer server([&](const Request& request) { return WebTest::ServeContent(request, content); });
    auto retry = std::make_shared<WebTest::FakeRetry>(0);
    WebFile file(server.Url("/big.cab"), "", retry, WebFile::Opening::kToDownload);
    // Counted once the server and the file exist and before the download, so that a thread left
    // over from the download would show as a rise.
    const std::size_t before = TestSupport::ThreadsOfThisProcess();
    WebTest::RefusingTarget target(c.room);
    std::int64_t copied = 0;
    WebTest::FakeProgress progress;
    Common::Event cancel(true, false);
    Common::Md5 digest;
    file.Download(progress, L"big.cab", target, 0, copied, cancel, &digest);
    EXPECT_TRUE(TestSupport::ThreadsComeDownTo(before)) << c.what;
    ASSERT_TRUE(file.HasError()) << c.what;
    const std::vector<std::uint32_t> chain = Chain(file.TakeLastError());
    // The two outer codes are read by index below, so the chain must hold at least two. Deeper
    // causes are left open.
    ASSERT_GE(chain.size(), 2u) << c.what;
    EXPECT_EQ(chain[0], 0x40001u) << c.what;
    EXPECT_EQ(chain[1], 0x0176001Cu) << c.what;
    // One question to the policy, answered with no, means that the refused write was handled like
    // any failed request and not repeated.
    EXPECT_EQ(retry->keys.size(), 1u) << c.what;
    EXPECT_LE(target.Written(), c.room) << c.what;
    EXPECT_EQ(copied, 0) << c.what;
  }
}

TEST(WebFile, RedirectsLetTheFinalResponseDecide) {
  const std::string content = Pattern(300);
  ScriptServer server([&](const Request& request) {
    // The redirect has a body and a length of its own. Neither may leak into the file: its size
    // must be 300, not 5, and "moved" must not appear in what is read.
    if (request.path == "/old") return Reply{302, {{"Location", "/new"}, {"Content-Length", "5"}}, "moved", -1};
    if (request.path == "/new") return WebTest::ServeContent(request, content);
    return Reply{404, {}, "", -1};
  });
  WebFile moved(server.Url("/old"), "", std::make_shared<WebTest::FakeRetry>());
  EXPECT_EQ(moved.Size(), 300u);
  EXPECT_EQ(ReadAll(moved, 128), content);

  // When the target of the redirect is missing, the error must name the address that failed,
  // /lost, and not the one the file was opened with.
  ScriptServer broken([](const Request& request) {
    if (request.path == "/old") return Reply{302, {{"Location", "/lost"}}, "", -1};
    return Reply{404, {}, "", -1};
  });
  WebFile lost(broken.Url("/old"), "", std::make_shared<WebTest::FakeRetry>());
  const auto* node = lost.GetLastError().GetCause().GetNode();
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->type->GetTextParamA(node, "Url"), broken.Url("/lost").c_str());
}

// The opening range is larger than the file, so its reply already holds all 40 bytes. Both reads,
// including the one at the end that gives nothing, are served from it without another request.
TEST(WebFile, ASmallFileIsReadFromTheOpeningPiece) {
  const std::string content = Pattern(40);
  ScriptServer server([&](const Request& request) { return WebTest::ServeContent(request, content); });
  WebFile file(server.Url("/small"), "", std::make_shared<WebTest::FakeRetry>());
  EXPECT_EQ(file.Size(), 40u);
  char buffer[100];
  std::size_t read = 0;
  file.Read(buffer, 100, read);
  EXPECT_EQ(std::string(buffer, read), content);
  file.Read(buffer, 100, read);
  EXPECT_EQ(read, 0u);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].Header("range"), "bytes=0-65535");
}

TEST(WebFile, ReadsBeyondTheOpeningPieceMakeOneRangeEachAndRewindStartsOver) {
  const std::string content = Pattern(300000);
  ScriptServer server([&](const Request& request) { return WebTest::ServeContent(request, content); });
  WebFile file(server.Url("/pieces"), "", std::make_shared<WebTest::FakeRetry>());
  // Four reads: the first takes 65536 bytes from the opening piece and requests only the missing
  // 34464, the next two request 100000 each, and the last, at the end of the file, requests
  // nothing.
  EXPECT_EQ(ReadAll(file, 100000), content);
  file.Rewind();
  char first[1000];
  std::size_t read = 0;
  // After the rewind even the first bytes are requested again, as exactly the 1000 asked for; the
  // opening piece no longer serves them.
  file.Read(first, sizeof first, read);
  EXPECT_EQ(std::string(first, read), content.substr(0, 1000));
  std::vector<std::string> ranges;
  for (const Request& request : server.Requests()) ranges.push_back(request.Header("range"));
  EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-65535", "bytes=65536-99999", "bytes=100000-199999",
                                              "bytes=200000-299999", "bytes=0-999"}))
      << "the opening piece serves the first read's start";
}

TEST(WebFile, ServerIgnoringRangesIsServedFromTheWholeBody) {
  struct Case {
    std::size_t size;
    std::size_t requests;  // a body beyond the opening piece is cut there, then fetched whole once
  };
  for (const Case& c : {Case{777, 1}, Case{300000, 2}}) {
    const std::string content = Pattern(c.size);
    ScriptServer server([&](const Request& request) {
      // Dropping the range from a copy of the request makes the helper answer with the whole body,
      // as a server without range support would.
      Request plain = request;
      plain.headers.erase("range");
      return WebTest::ServeContent(plain, content);
    });
    WebFile file(server.Url("/whole"), "", std::make_shared<WebTest::FakeRetry>());
    EXPECT_EQ(file.Size(), c.size);
    EXPECT_EQ(ReadAll(file, 100000), content) << c.size;
    EXPECT_EQ(server.Requests().size(), c.requests) << c.size << ": later reads come from the kept body";
  }
}

// No range can be satisfied in an empty file, so a server may answer the opening request with 416.
// The total after the slash, 0, makes this a valid size and not an error.
TEST(WebFile, AnEmptyFileOpensWithSizeZero) {
  ScriptServer server([](const Request&) { return Reply{416, {{"Content-Range", "bytes */0"}}, "", -1}; });
  WebFile file(server.Url("/empty"), "", std::make_shared<WebTest::FakeRetry>());
  EXPECT_FALSE(file.HasError());
  EXPECT_EQ(file.Size(), 0u);
}

TEST(WebFile, RetriesCountAgainstTheFailingUrl) {
  struct Case {
    int grants;
    std::size_t requests;
    bool healthy;
  };
  // The server refuses the first three requests. No grant ends after one request; two grants give
  // three requests, all refused; with five, the fourth request succeeds and two grants stay
  // unused.
  for (const Case& c : {Case{0, 1, false}, Case{2, 3, false}, Case{5, 4, true}}) {
    int failures = 3;
    ScriptServer server([&](const Request& request) {
      if (failures-- > 0) return Reply{503, {}, "busy", -1};
      return WebTest::ServeContent(request, "data");
    });
    auto retry = std::make_shared<WebTest::FakeRetry>(c.grants);
    WebFile file(server.Url("/flaky"), "", retry);
    EXPECT_EQ(server.Requests().size(), c.requests) << c.grants;
    EXPECT_EQ(file.HasError(), !c.healthy) << c.grants;
    // The policy is asked once after each failure: grants + 1 times when it ends by refusing, but
    // never more than the three failures there are. That gives 1, 3 and 3 questions.
    EXPECT_EQ(retry->keys, std::vector<std::string>(std::min(c.grants + 1, 3), server.Url("/flaky")));
  }
}

TEST(WebFile, UnattendedAndNullPoliciesBoundTheTries) {
  struct Case {
    const char* what;
    std::shared_ptr<EnterpriseInstaller::QueryRetry> retry;
    std::size_t requests;
    bool healthy;
  };
  // Stands in for the wait between tries, so the retries follow each other at once.
  const auto noPause = [](std::uint32_t) {};
  // A limit of n allows n retries after the first try, hence n + 1 requests at most: 1 for 0 and 3
  // for 2. A limit of 10 stops at 4, because the fourth request succeeds.
  const Case cases[] = {
      {"null", std::make_shared<EnterpriseInstaller::NullRetry>(), 1, false},
      {"unattended 0", std::make_shared<EnterpriseInstaller::UnattendedRetry>(0, 1000, noPause), 1, false},
      {"unattended 2", std::make_shared<EnterpriseInstaller::UnattendedRetry>(2, 1000, noPause), 3, false},
      {"unattended 10", std::make_shared<EnterpriseInstaller::UnattendedRetry>(10, 1000, noPause), 4, true},
  };
  for (const Case& c : cases) {
    int failures = 3;
    ScriptServer server([&](const Request& request) {
      if (failures-- > 0) return Reply{503, {}, "busy", -1};
      return WebTest::ServeContent(request, "data");
    });
    WebFile file(server.Url("/flaky"), "", c.retry);
    EXPECT_EQ(server.Requests().size(), c.requests) << c.what;
    EXPECT_EQ(file.HasError(), !c.healthy) << c.what;
  }
}

// The hashing thread runs while the transfer does and is gone once a cancel
// has stopped it.
TEST(WebFile, CancelMidDownloadLeavesNoHashingThread) {
  const std::string content = Pattern(4 << 20);
  ScriptServer server([&](const Request& request) { return WebTest::ServeContent(request, content); });
  WebFile file(server.Url("/long"), "", std::make_shared<WebTest::FakeRetry>(5), WebFile::Opening::kToDownload);
  auto target = Common::MemoryFile::Create();
  Common::Event cancel(true, false);
  WebTest::FakeProgress progress;
  const std::size_t before = TestSupport::ThreadsOfThisProcess();
  std::size_t during = 0;
  // Runs inside the download, at a progress report. The threads must be counted before the cancel
  // is set, while the hashing is still going on.
  progress.onReport = [&] {
    during = TestSupport::ThreadsOfThisProcess();
    cancel.Set();
  };
  std::int64_t copied = 0;
  Common::Md5 digest;
  // A cancel leaves the download as an exception, unlike a failed request, which is kept as the
  // file's last error.
  EXPECT_THROW(file.Download(progress, L"long", *target, 4 << 20, copied, cancel, &digest), Common::Error);
  EXPECT_EQ(during, before + 1);
  EXPECT_TRUE(TestSupport::ThreadsComeDownTo(before));
}

TEST(WebFile, CancelStopsTheDownloadWithoutAskingThePolicy) {
  const std::string content = Pattern(4 << 20);
  ScriptServer server([&](const Request& request) { return WebTest::ServeContent(request, content); });
  // With five grants at hand, a cancel mistaken for a failed request would be retried; the empty
  // list of keys below shows that the policy wasn't even asked.
  auto retry = std::make_shared<WebTest::FakeRetry>(5);
  WebFile file(server.Url("/long"), "", retry);
  auto target = Common::MemoryFile::Create();
  Common::Event cancel(true, false);
  WebTest::FakeProgress progress;
  progress.onReport = [&] { cancel.Set(); };
  std::int64_t copied = 0;
  try {
    file.Download(progress, L"long", *target, 4 << 20, copied, cancel);
    FAIL() << "no cancellation";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x01760006u);
    EXPECT_EQ(error.GetText(), L"The file operation has been canceled by user.");
  }
  EXPECT_TRUE(retry->keys.empty());
  // Bytes had arrived before the cancel, yet a download that didn't finish adds nothing to the
  // caller's count.
  EXPECT_EQ(copied, 0);
}

TEST(WebFile, DownloadReportsProgressAgainstTheCallersTotal) {
  const std::string content = Pattern(64 << 10);
  ScriptServer server([&](const Request& request) { return WebTest::ServeContent(request, content); });
  WebFile file(server.Url("/p"), "", std::make_shared<WebTest::FakeRetry>());
  auto target = Common::MemoryFile::Create();
  Common::Event cancel(true, false);
  WebTest::FakeProgress progress;
  // Half of the caller's total, 65536 of 131072, counts as done by earlier files. The first report
  // must therefore be at 50 percent or more, and the last at 100.
  std::int64_t copied = 64 << 10;
  file.Download(progress, L"p.msi", *target, 128 << 10, copied, cancel);
  ASSERT_FALSE(progress.percents.empty());
  EXPECT_EQ(progress.percents.back(), 100u);
  EXPECT_GE(progress.percents.front(), 50u);
  EXPECT_EQ(progress.texts.front(), L"p.msi");
  EXPECT_EQ(copied, 128 << 10);
}

TEST(WebFile, StalledTransferFailsAfterTheLowSpeedTime) {
  // The limit is static and so shared by all files in the process. It is put back right after the
  // download, before the checks, so that later tests don't run with the short one.
  WebFile::SetLowSpeedTimeForTesting(1);
  const std::string content = Pattern(1000);
  ScriptServer server([&](const Request& request) {
    Reply reply = WebTest::ServeContent(request, content);
    // Sends 10 of the 1000 bytes and then goes quiet. The opening request is a GET too, so it
    // meets the stall as well; with no retries granted, the test stays short.
    if (request.method == "GET") reply.stallAfter = 10;
    return reply;
  });
  WebFile file(server.Url("/stall"), "", std::make_shared<WebTest::FakeRetry>());
  std::int64_t copied = 0;
  WebTest::FakeProgress progress;
  Download(file, copied, progress);
  WebFile::SetLowSpeedTimeForTesting(20);
  EXPECT_EQ(Chain(file.GetLastError()), (std::vector<std::uint32_t>{0x40001, 0x0176001C, 0x01760005}));
  EXPECT_EQ(copied, 0);
}

TEST(WebFile, ProgressPercentTruncatesAndTreatsNoTotalAsDone) {
  struct Case {
    std::int64_t done, total;
    std::uint32_t percent;
  };
  // 2 of 3 is 66.6 percent and gives 66, not 67. One byte short of 2^40 must still give 99, so
  // that 100 means finished; those numbers also need more than 32 bits. Without a total there is
  // nothing to divide by, and the answer is 100 whatever was done.
  for (const Case& c : {Case{0, 0, 100}, Case{5, 0, 100}, Case{1, 3, 33}, Case{2, 3, 66}, Case{3, 3, 100},
                        Case{0, 10, 0}, Case{(1LL << 40) - 1, 1LL << 40, 99}}) {
    EXPECT_EQ(EnterpriseInstaller::ProgressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
  }
}

}  // namespace
