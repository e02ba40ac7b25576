/*
 * Checks the file back end from the logging calls down to the bytes on disk: line format,
 * rotation, links, name resolution and concurrent writers. A test tunes a channel to a file in its
 * own temporary folder, logs through that channel and reads the file. Rotation, by size or by day,
 * takes place after the record that triggers it: that record stays in the old file, which becomes
 * the .bak, and the next one starts the new file. Trouble with files goes to the debug output,
 * while the logging calls go on without an error.
 */
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "logging/backends/file_backends.h"
#include "logging/record/log.h"
#include "logging/record/program_info.h"
#include "support/clock_test_support.h"
#include "support/logging_test_support.h"
#include "support/scoped_environment.h"

namespace {

using namespace LoggingTest;

// The application's own set-up of its log.
void TuneApplicationChannel(const std::string& path) {
  // Appends, rotates at 0xA00000 bytes, which is 10 MiB, and has no daily rotation.
  Logging::FileConfig config(path, true, 0xA00000, false);
  config.level = Logging::DEBUG_TRACE;
  config.flags = 0x100094;
  // ToPublic hands over a structure that the caller has to release with free, which is done once
  // the channel has been tuned.
  Logging::_log_channel_config* structure = config.ToPublic();
  Logging::TuneChannel("file", structure);
  std::free(structure);
  // Makes this the channel for records logged with a null channel name, which the tests of the
  // application's log rely on.
  Logging::SetDefaultChannel("file");
}

// Passes the length explicitly, so the text is not measured by its terminator.
void Log(const std::string& text, const char* channel = nullptr, std::int32_t level = Logging::INFORMATION) {
  Logging::LogText(channel, level, text.data(), static_cast<std::uint32_t>(text.size()));
}

// The default size limit is the largest 32-bit value, which keeps size rotation out of tests about
// something else.
std::int32_t TuneFile(const char* channel, const std::string& file, std::uint32_t maxSize = 0xFFFFFFFF,
                      bool oneday = false, std::uint32_t flags = Logging::OF_NATIVE_EOL) {
  Logging::FileConfig config(file, true, maxSize, oneday);
  config.level = Logging::DEBUG_TRACE;
  config.flags = flags;
  return Manager().TuneChannel(channel, config);
}

// Sets the access time and the modification time to the same second.
void SetModificationTime(const std::string& path, std::int64_t seconds) {
  const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
  ::utimes(path.c_str(), times);
}

class FileBackendTest : public ManagerTest {
 protected:
  TempFolder dir;
};

TEST_F(FileBackendTest, ApplicationLinesHaveTheirExactForm) {
  const std::string path = dir.Path("bootstrapper.log");
  TuneApplicationChannel(path);
  EXPECT_TRUE(Logging::CheckLevel(nullptr, Logging::DEBUG_TRACE));
  Log("first line", nullptr, Logging::DEBUG_TRACE);
  Logging::LogMessage(nullptr, "second line");
  Logging::LogPrintf(Logging::CallerLocation::current(), Logging::INFORMATION, nullptr, "third %d", 3);
  // Milliseconds follow a colon and the zone offset ends the stamp. The match covers the whole
  // file, so an additional line would fail it as well.
  const std::regex form(
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d:\\d{3}[+-]\\d\\d:\\d\\d first line\r\n"
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d:\\d{3}[+-]\\d\\d:\\d\\d second line\r\n"
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d:\\d{3}[+-]\\d\\d:\\d\\d third 3\r\n");
  EXPECT_TRUE(std::regex_match(ReadFile(path), form)) << ReadFile(path);
}

TEST_F(FileBackendTest, ApplicationLinesCarryTheOffsetOfTheirZone) {
  struct Case {
    const char* zone;
    const char* expected;
  };
  // POSIX zone strings count westwards: "UTC-3" lies three hours east of Greenwich and prints
  // +03:00, while "EST5" prints -05:00.
  const Case cases[] = {
      {"UTC-3", "2024-03-07T14:05:09:042+03:00 Started.\r\n"},
      {"IST-5:30", "2024-03-07T14:05:09:042+05:30 Started.\r\n"},
      {"EST5", "2024-03-07T14:05:09:042-05:00 Started.\r\n"},
      {"UTC0", "2024-03-07T14:05:09:042+00:00 Started.\r\n"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Path(std::string("zone_") + c.zone + ".log");
    FixedTime time(c.zone, 2024, 3, 7, 14, 5, 9, 42);
    TuneApplicationChannel(path);
    Log("Started.");
    // Each pass tunes the same channel name to another file, so the channel is removed before its
    // file is read and the next zone begins.
    Manager().RemoveChannel("file");
    EXPECT_EQ(c.expected, ReadFile(path));
  }
}

TEST_F(FileBackendTest, AppendContinuesAnExistingFileOtherwiseItIsEmptied) {
  const std::string path = dir.Path("a.log");
  for (bool append : {true, false}) {
    // Written anew in each pass, so the second one also starts from old content.
    WriteFile(path, "old\r\n");
    Logging::FileConfig config(path, append, 0xFFFFFFFF, false);
    config.flags = Logging::OF_NATIVE_EOL;
    ASSERT_EQ(0, Manager().TuneChannel("a", config));
    Log("new", "a");
    Manager().RemoveChannel("a");
    EXPECT_EQ(append ? "old\r\nnew\r\n" : "new\r\n", ReadFile(path)) << append;
  }
}

TEST_F(FileBackendTest, SizeRotationKeepsOneBackupPastTenMebibytes) {
  const std::string path = dir.Path("bootstrapper.log");
  TuneApplicationChannel(path);
  // 159 blocks of 65536 bytes, each with a 30-character stamp and a two-byte line end, make
  // 10425312 bytes, below the limit of 10485760. The 160th record has 65576 bytes and brings the
  // file to 10490888.
  const std::string block(64 * 1024, 'x');
  // 159 blocks with their stamps stay below 10 MiB; the record that crosses
  // stays in the old file, which becomes the backup.
  for (int i = 0; i < 159; ++i) Log(block);
  EXPECT_FALSE(PathExists(path + ".bak"));
  Log(block + "crossing");
  ASSERT_TRUE(PathExists(path + ".bak"));
  const std::string backup = ReadFile(path + ".bak");
  EXPECT_GT(backup.size(), 0xA00000u);
  // "crossing" and its line end are ten bytes, so the backup ends with the whole record.
  EXPECT_EQ("crossing\r\n", backup.substr(backup.size() - 10));
  // The new file is there, empty, as soon as the rotation is done.
  EXPECT_EQ("", ReadFile(path));
  Log("after");
  EXPECT_NE(std::string::npos, ReadFile(path).find(" after\r\n"));
  // Enough for a second rotation, at the 160th block. The new backup has to replace the first one,
  // or there would be three files.
  for (int i = 0; i < 170; ++i) Log(block);
  int files = 0;
  Logging::EnumerateFiles(dir.Path(), nullptr, nullptr,
                          [](const std::string&, const std::string&, std::int64_t, void* count) {
                            ++*static_cast<int*>(count);
                            return true;
                          },
                          &files);
  EXPECT_EQ(2, files);
}

TEST_F(FileBackendTest, FailedRenameKeepsTheLogAndRotatesLater) {
  DebugOutputCapture reports;
  const std::string path = dir.Path("r.log");
  // With a limit of 10 bytes the first record, 14 bytes with its line end, already calls for a
  // rotation.
  ASSERT_EQ(0, TuneFile("r", path, 10));
  // A folder with content in the backup's place: neither removed nor replaced.
  ASSERT_EQ(0, ::mkdir((path + ".bak").c_str(), 0755));
  WriteFile(path + ".bak/keep", "x");
  Log("first record", "r");
  Log("second record", "r");
  // Both records are in the log: after a failed rename writing goes on in the same file.
  EXPECT_EQ("first record\r\nsecond record\r\n", ReadFile(path));
  EXPECT_NE(std::string::npos, reports.Text().find("FileBackend: unable to rename " + path + " to " + path + ".bak"));
  // With the obstacle gone the next record triggers the rotation again, and the backup receives
  // all three records.
  std::filesystem::remove_all(path + ".bak");
  Log("third record", "r");
  EXPECT_EQ("first record\r\nsecond record\r\nthird record\r\n", ReadFile(path + ".bak"));
  EXPECT_EQ("", ReadFile(path));
}

TEST_F(FileBackendTest, FileLastModifiedYesterdayRotatesAfterTheFirstRecordToday) {
  const std::string path = dir.Path("d.log");
  WriteFile(path, "yesterday\r\n");
  // 36 hours back is an earlier calendar day at whatever hour the test runs.
  SetModificationTime(path, time(nullptr) - 36 * 3600);
  ASSERT_EQ(0, TuneFile("d", path, 0xFFFFFFFF, true));
  Log("today", "d");
  // The old date of the file does not rotate it on opening: today's first record is still
  // appended, and then the file becomes the backup.
  EXPECT_EQ("yesterday\r\ntoday\r\n", ReadFile(path + ".bak"));
  Log("later", "d");
  EXPECT_EQ("later\r\n", ReadFile(path));
}

// The day ends while the file is open: the first record of the new day still
// goes to the file, which then becomes the backup; the next starts a new file.
TEST_F(FileBackendTest, DayEndingWhileTheFileIsOpenRotatesAfterTheFirstRecordOfTheNewDay) {
  // A zone where the real time is about noon: files made now carry a time of
  // the faked new day, whenever the test runs.
  const std::int64_t now = time(nullptr);
  // At 03:20 UTC this gives 9, so the zone string is "TST-9" and local time is 12:20. At 20:00 UTC
  // it gives -8, the string is "TST8" and it is noon again.
  const int eastHours = 12 - static_cast<int>(now % 86400 / 3600);
  TestSupport::ScopedTimeZone zone("TST" + std::to_string(-eastHours));
  // Takes off the seconds since local midnight: at 12:20 local time that is 44400.
  const std::int64_t midnight = now - (now + eastHours * 3600) % 86400;
  ClockTest::FakeClock clock;
  // The faked clock starts two seconds before midnight and is moved to one second after it further
  // down.
  clock.systemTimeNs = (midnight - 2) * 1000000000;
  const std::string path = dir.Path("daily.log");
  WriteFile(path, "");
  // Dates the file to the day the faked clock shows, so the first record finds a file of the same
  // day and does not rotate it.
  SetModificationTime(path, midnight - 5);
  ASSERT_EQ(0, TuneFile("daily", path, 0xFFFFFFFF, true));
  Log("before midnight", "daily");
  EXPECT_EQ("before midnight\r\n", ReadFile(path));
  clock.systemTimeNs = (midnight + 1) * 1000000000;
  Log("after midnight", "daily");
  Log("next day", "daily");
  EXPECT_EQ("before midnight\r\nafter midnight\r\n", ReadFile(path + ".bak"));
  EXPECT_EQ("next day\r\n", ReadFile(path));
}

TEST_F(FileBackendTest, SymbolicLinkAtTheLogNameIsReplacedAndItsTargetUntouched) {
  DebugOutputCapture reports;
  const std::string target = dir.Path("target.txt");
  const std::string path = dir.Path("linked.log");
  WriteFile(target, "secret");
  ASSERT_EQ(0, ::symlink(target.c_str(), path.c_str()));
  ASSERT_EQ(0, TuneFile("l", path));
  Log("record", "l");
  // The record went into a new regular file under the log's name, not through the link into its
  // target.
  EXPECT_EQ("secret", ReadFile(target));
  EXPECT_EQ("record\r\n", ReadFile(path));
  struct stat st;
  // lstat looks at the entry itself; stat would follow a link and report a regular file even if
  // the link were still there.
  ASSERT_EQ(0, ::lstat(path.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_NE(std::string::npos, reports.Text().find("Symlink found " + path));
}

TEST_F(FileBackendTest, SymbolicLinkAsTheLogFolderIsMadeARealFolder) {
  DebugOutputCapture reports;
  const std::string elsewhere = dir.Path("elsewhere");
  const std::string folder = dir.Path("logs");
  ASSERT_EQ(0, ::mkdir(elsewhere.c_str(), 0755));
  ASSERT_EQ(0, ::symlink(elsewhere.c_str(), folder.c_str()));
  ASSERT_EQ(0, TuneFile("l", folder + "/x.log"));
  Log("record", "l");
  struct stat st;
  ASSERT_EQ(0, ::lstat(folder.c_str(), &st));
  // The folder's name now belongs to a real directory, and the folder the link pointed to has
  // received nothing.
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ("record\r\n", ReadFile(folder + "/x.log"));
  EXPECT_FALSE(PathExists(elsewhere + "/x.log"));
  EXPECT_NE(std::string::npos, reports.Text().find("Symlink found " + folder));
}

TEST_F(FileBackendTest, UnopenableFileDropsRecordsAndReportsWithoutFailing) {
  DebugOutputCapture reports;
  const std::string path = dir.Path("missing/x.log");
  // Tuning succeeds although the folder is missing; the failure shows up as a report, and the
  // folder is not created.
  ASSERT_EQ(0, TuneFile("m", path));
  Log("lost", "m");
  EXPECT_FALSE(PathExists(path));
  EXPECT_NE(std::string::npos, reports.Text().find("FileIo(" + path + "): open failed. Error 3"));
}

TEST_F(FileBackendTest, FileNamesResolveAgainstTheHomeDirectory) {
  Manager().SetHomeDirectory(dir.Path());
  const std::string pid = std::to_string(getpid());
  struct Case {
    const char* channel;
    const char* file;
    std::string expected;
  };
  // An empty name becomes the channel name with .log, and relative names are put under the home
  // directory. {target} has no value here and is written as 0. Names with a drive letter or a
  // server share are taken as absolute and stay as they are.
  const Case cases[] = {
      {"setup", "", dir.Path("setup.log")},
      {"p", "{pname}_{pid}.log", dir.Path(Logging::GetProcessName() + "_" + pid + ".log")},
      {"t", "{target}.log", dir.Path("0.log")},
      {"abs", "C:\\logs\\a.log", "C:\\logs\\a.log"},
      {"unc", "\\\\server\\share\\a.log", "\\\\server\\share\\a.log"},
  };
  for (const Case& c : cases) {
    Logging::FileConfig config(c.file, true, 0xFFFFFFFF, false);
    config.enabled = false;  // names only: nothing is opened
    ASSERT_EQ(0, Manager().TuneChannel(c.channel, config));
    std::string value;
    EXPECT_EQ(0, Manager().GetProperty(c.channel, "log-file-0", value));
    EXPECT_EQ(c.expected, value) << c.channel;
  }
  // Tunes the same channel again, now enabled, to show that the resolved name is also the file
  // written to.
  ASSERT_EQ(0, TuneFile("setup", ""));
  Log("x", "setup");
  EXPECT_EQ("x\r\n", ReadFile(dir.Path("setup.log")));
}

TEST_F(FileBackendTest, Properties) {
  const std::string path = dir.Path("p.log");
  ASSERT_EQ(0, TuneFile("p", path, 0x100000));
  struct Case {
    const char* name;
    std::int32_t result;
    std::string value;
  };
  // The backup's name is reported before there is a backup. Index 2 lies past the two logs and
  // fails like the malformed index x. Numbers read as decimal, so the limit 0x100000 comes back as
  // 1048576.
  const Case cases[] = {
      {"log-file-0", 0, path},        {"log-file-1", 0, path + ".bak"}, {"log-file-2", 8, ""},
      {"log-file-x", 8, ""},          {"active", 0, "1"},               {"append", 0, "1"},
      {"oneday", 0, "0"},             {"maxSize", 0, "1048576"},        {"file", 0, path},
      {"number-of-logs", 0, "2"},
  };
  for (const Case& c : cases) {
    std::string value;
    EXPECT_EQ(c.result, Manager().GetProperty("p", c.name, value)) << c.name;
    EXPECT_EQ(c.value, value) << c.name;
  }
  // The file name cannot be changed through a property, while the size limit can, and it accepts
  // hexadecimal.
  EXPECT_EQ(Logging::LOGGING_RC_READ_ONLY, Manager().SetProp("p", "file", "other.log"));
  EXPECT_EQ(0, Manager().SetProp("p", "maxSize", "0x20"));
  std::uint32_t maxSize = 0;
  EXPECT_EQ(0, Manager().GetDWordProperty("p", "maxSize", maxSize));
  EXPECT_EQ(0x20u, maxSize);
}

TEST_F(FileBackendTest, EightThreadsWriteWholeLinesOnly) {
  const std::string path = dir.Path("threads.log");
  ASSERT_EQ(0, TuneFile("t", path, 0xFFFFFFFF, false, 0x100094));
  constexpr int kThreads = 8;
  constexpr int kLines = 100000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      const std::string text = "thread " + std::to_string(t) + " writes a line of some length";
      for (int i = 0; i < kLines; ++i) Log(text, "t");
    });
  }
  // The file is read after all the writers have finished.
  for (std::thread& thread : threads) thread.join();
  const std::string content = ReadFile(path);
  const std::regex line("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d:\\d{3}[+-]\\d\\d:\\d\\d thread [0-7] writes a line of some length");
  std::vector<int> perThread(kThreads);
  std::size_t at = 0;
  int bad = 0;
  while (at < content.size()) {
    const std::size_t end = content.find("\r\n", at);
    // A remainder without a line end would mean a torn record, and the loop could not go on from
    // there.
    ASSERT_NE(std::string::npos, end);
    const std::string text = content.substr(at, end - at);
    // The regular expression is costly: check a sample, count every line.
    if ((perThread[0] % 997 == 0) && !std::regex_match(text, line)) ++bad;
    // The part from " thread " on has a fixed length, so a line mixed with another or cut short is
    // counted as bad. sizeof counts the terminator, hence the 1 taken off.
    const std::size_t thread = text.find(" thread ");
    if (thread == std::string::npos || text.size() - thread != sizeof(" thread 0 writes a line of some length") - 1) {
      ++bad;
    } else {
      // " thread " has eight characters, so the digit after it tells which thread wrote the line.
      ++perThread[text[thread + 8] - '0'];
    }
    at = end + 2;
  }
  EXPECT_EQ(0, bad);
  // Each thread must have exactly its 100000 lines, so lost and doubled records show up as well as
  // broken ones.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(kLines, perThread[t]) << t;
}

}  // namespace
