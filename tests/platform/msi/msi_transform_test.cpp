/*
 * Makes a small reference database, edits a copy of it, generates a transform from the pair and
 * checks that applying it to the reference gives the edited copy again. The fixture keeps them as
 * reference.msi, working.msi and change.mst in one temporary folder, so MakeReference,
 * MakeWorkingCopy and Generate have to run in that order. Databases are compared as in-memory
 * snapshots of their tables, streams and storages. Further tests read the transform through
 * libmsi, check its summary information, and give damaged transforms to the reader and unfit names
 * to the writer.
 */
#include <gtest/gtest.h>
#include <libmsi.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/msi/msi_handles.h"
#include "platform/linux/msi/transform/compound_writer.h"
#include "platform/linux/msi/transform/database_snapshot.h"
#include "platform/linux/msi/transform/snapshot_writer.h"
#include "platform/linux/msi/transform/stream_names.h"
#include "platform/linux/msi/transform/transform_reader.h"
#include "platform/msi/msi_database.h"
#include "support/temp_folder.h"

namespace {

using namespace Platform;
using Platform::MsiInternal::DatabaseSnapshot;

// Each char becomes one wchar_t without decoding, so this holds for ASCII text only.
std::wstring WideText(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Runs sql on an open database with text parameters ("@file:" + path loads a
// stream).
void RunSql(MSIHANDLE database, const std::string& sql, const std::vector<std::string>& values = {}) {
  // A failed ASSERT leaves only this function, and the caller runs on. Tests therefore wrap the
  // helpers that use it in ASSERT_NO_FATAL_FAILURE.
  MSIHANDLE view = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiDatabaseOpenView(database, WideText(sql), view)) << sql;
  // Without values the record handle stays 0, which runs the statement with no parameters.
  MSIHANDLE parameters = values.empty() ? 0 : MsiCreateRecord(static_cast<std::uint32_t>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Record fields count from 1: values[0] goes to field 1 and fills the first question mark.
    const auto field = static_cast<std::uint32_t>(i + 1);
    if (values[i].rfind("@file:", 0) == 0) {
      // Drops the six characters of the prefix: "@file:/tmp/a" leaves "/tmp/a".
      ASSERT_EQ(Win32::ERROR_SUCCESS, MsiRecordSetStream(parameters, field, WideText(values[i].substr(6))));
    } else {
      ASSERT_EQ(Win32::ERROR_SUCCESS, MsiRecordSetString(parameters, field, WideText(values[i]).c_str()));
    }
  }
  EXPECT_EQ(Win32::ERROR_SUCCESS, MsiViewExecute(view, parameters)) << sql;
  MsiCloseHandle(parameters);
  MsiCloseHandle(view);
}

using Edit = std::function<void(MSIHANDLE database, const TestSupport::TempFolder& folder)>;

class MsiTransformTest : public ::testing::Test {
 protected:
  // A test that stops at a failed ASSERT before closing its handles fails here as well, so look at
  // the earlier failure first.
  void TearDown() override { EXPECT_EQ(0u, MsiCloseAllHandles()) << "a handle was left open"; }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a query loads it by the returned path.
    std::ofstream(folder_.Path(name), std::ios::binary) << bytes;
    return folder_.Path(name);
  }

  // A small package: a Property table, a Binary table with one stream and a
  // table with integer columns of both widths and a two-column key.
  void MakeReference() {
    MSIHANDLE database = 0;
    ASSERT_EQ(Win32::ERROR_SUCCESS, MsiOpenDatabase(folder_.WidePath("reference.msi"), Win32::MSIDBOPEN_CREATE, database));
    RunSql(database, "CREATE TABLE `Property` (`Property` CHAR(72) NOT NULL, `Value` LONGCHAR NOT NULL LOCALIZABLE "
                  "PRIMARY KEY `Property`)");
    RunSql(database, "CREATE TABLE `Binary` (`Name` CHAR(72) NOT NULL, `Data` OBJECT NOT NULL PRIMARY KEY `Name`)");
    RunSql(database, "CREATE TABLE `Counter` (`Group` CHAR(32) NOT NULL, `Id` SHORT NOT NULL, `Total` LONG, "
                  "`Label` CHAR(64) PRIMARY KEY `Group`, `Id`)");
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"ProductName", "Sample"}, {"ProductVersion", "1.0.0"}, {"ALLUSERS", "1"}, {"Manufacturer", "Us"}}) {
      RunSql(database, "INSERT INTO `Property` (`Property`, `Value`) VALUES (?, ?)", {name, value});
    }
    // This stream of 5000 bytes and the 7000 of core.cab below both lie above the 4096-byte
    // mini-stream cutoff of a compound file. The ChangedStream case later takes Logo below it.
    RunSql(database, "INSERT INTO `Binary` (`Name`, `Data`) VALUES (?, ?)",
        {"Logo", "@file:" + WriteFile("logo.bin", std::string(5000, 'L'))});
    // A loose stream: it is inserted by name alone, and no row of another table refers to it.
    RunSql(database, "INSERT INTO `_Streams` (`Name`, `Data`) VALUES (?, ?)",
           {"core.cab", "@file:" + WriteFile("core.bin", std::string(7000, 'C'))});
    // 100000 does not fit in 16 bits, so Total needs its wide column. Both rows share the group
    // 'a', so only the whole key of Group and Id tells them apart, and the next row adds a
    // negative number.
    RunSql(database, "INSERT INTO `Counter` (`Group`, `Id`, `Total`, `Label`) VALUES ('a', 1, 100000, 'one')");
    RunSql(database, "INSERT INTO `Counter` (`Group`, `Id`, `Total`, `Label`) VALUES ('a', 2, -5, 'two')");
    ASSERT_EQ(Win32::ERROR_SUCCESS, MsiDatabaseCommit(database));
    MsiCloseHandle(database);
  }

  // Starting from a copy means that the edit is the only source of differences. The copy fails if
  // working.msi is already there, so call this once in a test, after MakeReference.
  void MakeWorkingCopy(const Edit& edit) {
    std::filesystem::copy_file(folder_.Path("reference.msi"), folder_.Path("working.msi"));
    MSIHANDLE database = 0;
    ASSERT_EQ(Win32::ERROR_SUCCESS, MsiOpenDatabase(folder_.WidePath("working.msi"), Win32::MSIDBOPEN_TRANSACT, database));
    edit(database, folder_);
    // A database opened for transactions keeps its edits to itself until the commit; without it
    // Generate would compare two equal files.
    ASSERT_EQ(Win32::ERROR_SUCCESS, MsiDatabaseCommit(database));
    MsiCloseHandle(database);
  }

  // Returns the code instead of asserting success, since some tests expect no data or a refusal.
  // Opening failures use EXPECT because ASSERT needs a function that returns void.
  std::uint32_t Generate() {
    MSIHANDLE working = 0;
    MSIHANDLE reference = 0;
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiOpenDatabase(folder_.WidePath("working.msi"), Win32::MSIDBOPEN_READONLY, working));
    EXPECT_EQ(Win32::ERROR_SUCCESS,
              MsiOpenDatabase(folder_.WidePath("reference.msi"), Win32::MSIDBOPEN_READONLY, reference));
    // The working copy comes first and the reference second: the transform leads from the second
    // to the first.
    const std::uint32_t result =
        MsiDatabaseGenerateTransform(working, reference, folder_.WidePath("change.mst").c_str(), 0, 0);
    MsiCloseHandle(working);
    MsiCloseHandle(reference);
    return result;
  }

  // Reads a database through libmsi, apart from the handle functions under test. If it cannot be
  // opened, the failure is recorded and an empty snapshot returned, so the caller's comparison
  // still runs. It takes a full path, while ReadFile takes a name within the folder.
  static DatabaseSnapshot Snapshot(const std::string& path) {
    DatabaseSnapshot snapshot;
    GError* error = nullptr;
    LibmsiDatabase* database = libmsi_database_new(path.c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, &error);
    EXPECT_NE(nullptr, database) << path;
    if (database == nullptr) return snapshot;
    EXPECT_TRUE(MsiInternal::TakeSnapshot(database, path, snapshot, &error)) << path;
    if (error != nullptr) g_error_free(error);
    g_object_unref(database);
    return snapshot;
  }

  // A file that is missing reads as an empty string; nothing is reported here.
  std::string ReadFile(const std::string& name) {
    std::ifstream in(folder_.Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The reference with the transform applied by our reader.
  DatabaseSnapshot Applied() {
    // The transform changes this snapshot in memory, and reference.msi on disk stays as it was.
    DatabaseSnapshot snapshot = Snapshot(folder_.Path("reference.msi"));
    std::string problem;
    EXPECT_TRUE(MsiInternal::ApplyTransform(ReadFile("change.mst"), snapshot, problem)) << problem;
    return snapshot;
  }

  TestSupport::TempFolder folder_{"msi-transform"};
};

// The name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores and must differ from case to case.
struct TransformCase {
  const char* name;
  Edit edit;
};

class MsiTransformCaseTest : public MsiTransformTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(MsiTransformCaseTest, ApplyingTheTransformToTheReferenceGivesTheWorkingCopy) {
  ASSERT_NO_FATAL_FAILURE(MakeReference());
  ASSERT_NO_FATAL_FAILURE(MakeWorkingCopy(GetParam().edit));
  ASSERT_EQ(Win32::ERROR_SUCCESS, Generate());
  const DatabaseSnapshot expected = Snapshot(folder_.Path("working.msi"));
  const DatabaseSnapshot applied = Applied();
  // Equal sizes together with every expected name being found prove that the two sets of names are
  // the same. Without the size check, a table the transform failed to drop would go unnoticed.
  ASSERT_EQ(expected.tables.size(), applied.tables.size());
  for (const auto& [name, table] : expected.tables) {
    ASSERT_TRUE(applied.tables.contains(name)) << name;
    EXPECT_EQ(table.columns, applied.tables.at(name).columns) << name;
    EXPECT_TRUE(table.rows == applied.tables.at(name).rows) << name;
  }
  ASSERT_EQ(expected.streams.size(), applied.streams.size());
  for (const auto& [name, stream] : expected.streams) {
    // Comes before at(), which would throw on a missing name instead of reporting which one it
    // was.
    ASSERT_TRUE(applied.streams.contains(name)) << name;
    EXPECT_TRUE(stream.SameContent(applied.streams.at(name))) << name;
  }
  EXPECT_TRUE(expected.storages == applied.storages);

  // Written into a copy of the reference, as the engine installs from it:
  // the same tables and streams (sub-storages are not written).
  std::filesystem::copy_file(folder_.Path("reference.msi"), folder_.Path("written.msi"));
  GError* error = nullptr;
  LibmsiDatabase* copy = libmsi_database_new(folder_.Path("written.msi").c_str(), LIBMSI_DB_FLAGS_TRANSACT, nullptr, &error);
  ASSERT_NE(nullptr, copy);
  std::string problem;
  // The reference's snapshot is the state before and the applied one the state after. The copy on
  // disk is still equal to the former, so writing the changes has to bring it to the latter.
  EXPECT_TRUE(MsiInternal::WriteSnapshotChanges(copy, Snapshot(folder_.Path("reference.msi")), applied, problem)) << problem;
  // Commit and release come before the snapshot below, which opens the file anew and so sees only
  // what reached the disk.
  EXPECT_TRUE(libmsi_database_commit(copy, &error));
  g_object_unref(copy);
  const DatabaseSnapshot written = Snapshot(folder_.Path("written.msi"));
  EXPECT_TRUE(expected.tables == written.tables);
  ASSERT_EQ(expected.streams.size(), written.streams.size());
  for (const auto& [name, stream] : expected.streams) {
    // The && keeps at() from being called for a stream that is missing.
    EXPECT_TRUE(written.streams.contains(name) && stream.SameContent(written.streams.at(name))) << name;
  }
}

// A small compound file of its own, for a sub-storage. Its streams stay
// under the mini-stream cutoff: libmsi 0.101 writes a database whose
// sub-storage holds a larger stream as a damaged file.
std::string StorageFile(const TestSupport::TempFolder& folder, const std::string& name, const std::string& content) {
  MsiInternal::CompoundStorage root;
  root.clsid[0] = 0x42;
  root.streams.push_back({u"Inner", content});
  MsiInternal::CompoundStorage nested;
  nested.name = u"Nested";
  nested.streams.push_back({u"Deep", std::string(300, 'D')});
  // push_back stores a copy, so the nested storage must have its stream before this line; anything
  // added to it later would not reach the file.
  root.storages.push_back(nested);
  std::string bytes;
  EXPECT_TRUE(MsiInternal::BuildCompoundFile(root, bytes));
  std::ofstream(folder.Path(name), std::ios::binary) << bytes;
  return folder.Path(name);
}

// Each case makes one kind of difference, and its edit runs on the working copy inside
// MakeWorkingCopy. To cover another kind, add a case here; the test body compares whole databases
// and needs no change.
INSTANTIATE_TEST_SUITE_P(
    Differences, MsiTransformCaseTest,
    ::testing::Values(
        TransformCase{"RowAdded",
                      [](MSIHANDLE db, const TestSupport::TempFolder&) {
                        RunSql(db, "INSERT INTO `Property` (`Property`, `Value`) VALUES (?, ?)", {"SERVICE_PASSWORD", "s3cret"});
                      }},
        TransformCase{"RowChanged",
                      [](MSIHANDLE db, const TestSupport::TempFolder&) {
                        RunSql(db, "UPDATE `Property` SET `Value` = ? WHERE `Property` = ?", {"2.0.0", "ProductVersion"});
                        // Changes two fields of one row, found by both key columns: Total goes
                        // from -5 to 7 and Label from 'two' to 'seven'. The row with Id 1 must
                        // stay as it is.
                        RunSql(db, "UPDATE `Counter` SET `Total` = 7, `Label` = 'seven' WHERE `Group` = 'a' AND `Id` = 2");
                      }},
        TransformCase{"RowDeleted",
                      [](MSIHANDLE db, const TestSupport::TempFolder&) {
                        RunSql(db, "DELETE FROM `Property` WHERE `Property` = ?", {"ALLUSERS"});
                        // Leaves the row ('a', 2), so a deletion that matched by Group alone would
                        // take one row too many.
                        RunSql(db, "DELETE FROM `Counter` WHERE `Group` = 'a' AND `Id` = 1");
                      }},
        TransformCase{"NullField",
                      [](MSIHANDLE db, const TestSupport::TempFolder&) {
                        // The row is deleted and inserted again without Total. Its key and label
                        // come back the same, so the net difference is one field that goes from
                        // 100000 to null.
                        RunSql(db, "DELETE FROM `Counter` WHERE `Group` = 'a' AND `Id` = 1");
                        RunSql(db, "INSERT INTO `Counter` (`Group`, `Id`, `Label`) VALUES ('a', 1, 'one')");
                      }},
        TransformCase{"NewStream",
                      [](MSIHANDLE db, const TestSupport::TempFolder& folder) {
                        const std::string script = folder.Path("register.cmd");
                        std::ofstream(script, std::ios::binary) << "echo register\r\n";
                        // Adds two things at once: a row in the table and the stream that holds
                        // its data, which is named Binary.RegScript.
                        RunSql(db, "INSERT INTO `Binary` (`Name`, `Data`) VALUES (?, ?)", {"RegScript", "@file:" + script});
                      }},
        TransformCase{"ChangedStream",
                      [](MSIHANDLE db, const TestSupport::TempFolder& folder) {
                        const std::string logo = folder.Path("logo2.bin");
                        std::ofstream(logo, std::ios::binary) << std::string(300, 'N');
                        // The row returns under the same key, so the difference lies in the
                        // stream's content: 5000 bytes of 'L' become 300 of 'N'.
                        RunSql(db, "DELETE FROM `Binary` WHERE `Name` = 'Logo'");
                        RunSql(db, "INSERT INTO `Binary` (`Name`, `Data`) VALUES (?, ?)", {"Logo", "@file:" + logo});
                      }},
        TransformCase{"NewLooseStream",
                      [](MSIHANDLE db, const TestSupport::TempFolder& folder) {
                        const std::string data = folder.Path("extra.bin");
                        std::ofstream(data, std::ios::binary) << "loose stream";
                        // Unlike NewStream, no table row goes with this one, so the transform has
                        // to carry the stream on its own account.
                        RunSql(db, "INSERT INTO `_Streams` (`Name`, `Data`) VALUES (?, ?)", {"extra.cab", "@file:" + data});
                      }},
        TransformCase{"ChangedLooseStream",
                      [](MSIHANDLE db, const TestSupport::TempFolder& folder) {
                        const std::string data = folder.Path("core2.bin");
                        std::ofstream(data, std::ios::binary) << std::string(9000, 'K');
                        // The name stays and the content changes, from 7000 bytes of 'C' to 9000
                        // of 'K'.
                        RunSql(db, "DELETE FROM `_Streams` WHERE `Name` = 'core.cab'");
                        RunSql(db, "INSERT INTO `_Streams` (`Name`, `Data`) VALUES (?, ?)", {"core.cab", "@file:" + data});
                      }},
        TransformCase{"NewStorage",
                      [](MSIHANDLE db, const TestSupport::TempFolder& folder) {
                        // Only the in-memory comparison covers this storage, as the writer leaves
                        // sub-storages out.
                        RunSql(db, "INSERT INTO `_Storages` (`Name`, `Data`) VALUES (?, ?)",
                               {"Instance1", "@file:" + StorageFile(folder, "instance.stg", "first")});
                      }},
        TransformCase{"DroppedTable",
                      [](MSIHANDLE db, const TestSupport::TempFolder&) { RunSql(db, "DROP TABLE `Counter`"); }},
        TransformCase{"NewTable",
                      [](MSIHANDLE db, const TestSupport::TempFolder&) {
                        // The reference lacks this table, so the transform must bring its columns
                        // as well as its rows. The second row leaves Note null and has a negative
                        // Weight.
                        RunSql(db, "CREATE TABLE `Extra` (`Key` CHAR(40) NOT NULL, `Weight` SHORT, `Note` LONGCHAR "
                                "PRIMARY KEY `Key`)");
                        RunSql(db, "INSERT INTO `Extra` (`Key`, `Weight`, `Note`) VALUES ('k1', 3, 'first')");
                        RunSql(db, "INSERT INTO `Extra` (`Key`, `Weight`) VALUES ('k2', -3)");
                      }}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return info.param.name; });

// libmsi (through libgsf) reads our container, its string pool and the
// streams beside the tables. Its own apply cannot check the tables: it looks
// table streams up under a mangled name.
TEST_F(MsiTransformTest, LibmsiReadsTheTransformsContainerAndStreams) {
  ASSERT_NO_FATAL_FAILURE(MakeReference());
  const std::string script(6000, 'S');  // beyond the mini-stream cutoff
  ASSERT_NO_FATAL_FAILURE(MakeWorkingCopy([&](MSIHANDLE db, const TestSupport::TempFolder&) {
    RunSql(db, "INSERT INTO `Binary` (`Name`, `Data`) VALUES (?, ?)", {"RegScript", "@file:" + WriteFile("s.cmd", script)});
    // Four bytes, far below the cutoff, beside the 6000 of RegScript: libmsi has to find both the
    // small and the large kind of stream in our container.
    RunSql(db, "INSERT INTO `Binary` (`Name`, `Data`) VALUES (?, ?)", {"Tiny", "@file:" + WriteFile("t.cmd", "tiny")});
    RunSql(db, "INSERT INTO `_Streams` (`Name`, `Data`) VALUES (?, ?)", {"extra.cab", "@file:" + WriteFile("x.cab", "cab")});
    RunSql(db, "INSERT INTO `_Storages` (`Name`, `Data`) VALUES (?, ?)",
           {"Instance1", "@file:" + StorageFile(folder_, "instance.stg", "first")});
  }));
  ASSERT_EQ(Win32::ERROR_SUCCESS, Generate());
  GError* error = nullptr;
  LibmsiDatabase* transform =
      libmsi_database_new(folder_.Path("change.mst").c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, &error);
  ASSERT_NE(nullptr, transform) << (error != nullptr ? error->message : "");
  LibmsiQuery* query = libmsi_query_new(transform, "SELECT `Name`, `Data` FROM `_Streams`", &error);
  ASSERT_NE(nullptr, query);
  ASSERT_TRUE(libmsi_query_execute(query, nullptr, &error));
  std::map<std::string, std::string> streams;
  // The loop ends when fetch returns null. Each row, and the name and stream taken from it,
  // belongs to the caller and is released in the same pass.
  while (LibmsiRecord* row = libmsi_query_fetch(query, nullptr)) {
    gchar* name = libmsi_record_get_string(row, 1);
    GInputStream* input = libmsi_record_get_stream(row, 2);
    std::string bytes;
    char buffer[4096];
    // Reads pieces of at most 4096 bytes, so the 6000-byte script takes more than one. Zero means
    // the end and a negative count an error; both stop the loop, and bytes lost to an error show
    // up in the comparisons below.
    for (gssize read; (read = g_input_stream_read(input, buffer, sizeof buffer, nullptr, nullptr)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(read));
    }
    streams[name] = bytes;
    g_free(name);
    g_object_unref(input);
    g_object_unref(row);
  }
  // The variable is used again for the second query, so the first must be released here.
  g_object_unref(query);
  std::vector<std::string> storages;
  query = libmsi_query_new(transform, "SELECT `Name` FROM `_Storages`", &error);
  ASSERT_NE(nullptr, query);
  ASSERT_TRUE(libmsi_query_execute(query, nullptr, &error));
  while (LibmsiRecord* row = libmsi_query_fetch(query, nullptr)) {
    gchar* name = libmsi_record_get_string(row, 1);
    storages.emplace_back(name);
    g_free(name);
    g_object_unref(row);
  }
  g_object_unref(query);
  g_object_unref(transform);
  // Looking up a missing name gives an empty string, so a lost stream fails the comparison. Only
  // these three are checked; the listing may hold others.
  EXPECT_EQ(script, streams["Binary.RegScript"]);
  EXPECT_EQ("tiny", streams["Binary.Tiny"]);
  EXPECT_EQ("cab", streams["extra.cab"]);
  EXPECT_EQ(std::vector<std::string>{"Instance1"}, storages);
}

// Sets the summary's platform and language and installer version with libmsi.
void SetSummary(const std::string& path, const char* platformAndLanguage, int installerVersion) {
  GError* error = nullptr;
  LibmsiDatabase* database = libmsi_database_new(path.c_str(), LIBMSI_DB_FLAGS_TRANSACT, nullptr, &error);
  ASSERT_NE(nullptr, database);
  // The 4 is the number of property changes the object may take; two are made below.
  LibmsiSummaryInfo* summary = libmsi_summary_info_new(database, 4, &error);
  ASSERT_NE(nullptr, summary);
  EXPECT_TRUE(libmsi_summary_info_set_string(summary, LIBMSI_PROPERTY_TEMPLATE, platformAndLanguage, &error));
  EXPECT_TRUE(libmsi_summary_info_set_int(summary, LIBMSI_PROPERTY_VERSION, installerVersion, &error));
  // Persist puts the properties into the database and the commit puts the database into the file.
  // Both are needed before the path is opened again.
  EXPECT_TRUE(libmsi_summary_info_persist(summary, &error));
  EXPECT_TRUE(libmsi_database_commit(database, &error));
  g_object_unref(summary);
  g_object_unref(database);
}

std::wstring SummaryText(MSIHANDLE summary, std::uint32_t id) {
  wchar_t buffer[256];
  // Goes in as the buffer's size and comes back as the text's length without its terminator, so
  // the result is built from exactly that many characters.
  std::uint32_t length = 256;
  std::uint32_t type = 0;
  EXPECT_EQ(Win32::ERROR_SUCCESS, MsiSummaryInfoGetProperty(summary, id, &type, nullptr, nullptr, buffer, &length));
  EXPECT_EQ(Win32::VT_LPSTR, type) << id;
  return std::wstring(buffer, length);
}

// The number arrives through the value pointer, so no text buffer is passed. The type is checked
// too, as a property stored as text would leave the value at 0.
int SummaryInteger(MSIHANDLE summary, std::uint32_t id) {
  int value = 0;
  std::uint32_t type = 0;
  EXPECT_EQ(Win32::ERROR_SUCCESS, MsiSummaryInfoGetProperty(summary, id, &type, &value, nullptr, nullptr, nullptr));
  EXPECT_EQ(Win32::VT_I4, type) << id;
  return value;
}

TEST_F(MsiTransformTest, SummaryInformationNamesBothProductsAndTheChecks) {
  ASSERT_NO_FATAL_FAILURE(MakeReference());
  ASSERT_NO_FATAL_FAILURE(MakeWorkingCopy([](MSIHANDLE db, const TestSupport::TempFolder& folder) {
    // The reference has neither a ProductCode nor an UpgradeCode, so in the summary both can only
    // come from the working copy.
    RunSql(db, "INSERT INTO `Property` (`Property`, `Value`) VALUES ('ProductCode', '{AAAA}')");
    RunSql(db, "INSERT INTO `Property` (`Property`, `Value`) VALUES ('UpgradeCode', '{CCCC}')");
    RunSql(db, "UPDATE `Property` SET `Value` = '2.0.0' WHERE `Property` = 'ProductVersion'");
    RunSql(db, "INSERT INTO `_Storages` (`Name`, `Data`) VALUES (?, ?)",
           {"Instance1", "@file:" + StorageFile(folder, "instance.stg", "kept")});
  }));
  // The files get different platforms and versions, so the checks below tell which of them each
  // field was taken from. This has to follow MakeWorkingCopy, whose copy would otherwise start
  // with the reference's values.
  ASSERT_NO_FATAL_FAILURE(SetSummary(folder_.Path("reference.msi"), "Intel;1033", 200));
  ASSERT_NO_FATAL_FAILURE(SetSummary(folder_.Path("working.msi"), "x64;1033", 500));
  ASSERT_EQ(Win32::ERROR_SUCCESS, Generate());
  MSIHANDLE working = 0;
  MSIHANDLE reference = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiOpenDatabase(folder_.WidePath("working.msi"), Win32::MSIDBOPEN_READONLY, working));
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiOpenDatabase(folder_.WidePath("reference.msi"), Win32::MSIDBOPEN_READONLY, reference));
  const std::wstring transform = folder_.WidePath("change.mst");
  EXPECT_EQ(Win32::ERROR_SUCCESS, MsiCreateTransformSummaryInfo(working, reference, transform.c_str(), 0x1F, 0x0922));
  // The function adds to a transform that exists and does not make one, so Generate has to run
  // first.
  EXPECT_EQ(Win32::ERROR_FILE_NOT_FOUND,
            MsiCreateTransformSummaryInfo(working, reference, folder_.WidePath("none.mst").c_str(), 0, 0));
  MsiCloseHandle(working);
  MsiCloseHandle(reference);

  MSIHANDLE summary = 0;
  // With 0 for the database, the summary is read from the file at the given path.
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiGetSummaryInformation(0, transform.c_str(), 0, summary));
  EXPECT_EQ(L"Intel;1033", SummaryText(summary, Win32::PID_TEMPLATE));
  EXPECT_EQ(L"x64;1033", SummaryText(summary, Win32::PID_LASTAUTHOR));
  // Two products and an upgrade code, parted by semicolons. The reference has no product code, so
  // its part is just 1.0.0; the working copy gives {AAAA}2.0.0, and {CCCC} ends the text.
  EXPECT_EQ(L"1.0.0;{AAAA}2.0.0;{CCCC}", SummaryText(summary, Win32::PID_REVNUMBER));
  // The working copy's 500, which is also the higher of the two versions, and not the reference's
  // 200.
  EXPECT_EQ(500, SummaryInteger(summary, Win32::PID_PAGECOUNT));
  // Both flag arguments share one number: 0x0922 in the upper 16 bits and 0x1F in the lower give
  // 0x0922001F.
  EXPECT_EQ(0x0922001F, SummaryInteger(summary, Win32::PID_CHARCOUNT));
  MsiCloseHandle(summary);
  // The tables' changes and the sub-storage are still there.
  std::string problem;
  DatabaseSnapshot applied = Snapshot(folder_.Path("reference.msi"));
  EXPECT_TRUE(MsiInternal::ApplyTransform(ReadFile("change.mst"), applied, problem)) << problem;
  const DatabaseSnapshot expected = Snapshot(folder_.Path("working.msi"));
  EXPECT_TRUE(expected.tables == applied.tables);
  // Without this count, two snapshots that both missed the storage would pass as equal.
  ASSERT_EQ(1u, applied.storages.size());
  EXPECT_TRUE(expected.storages == applied.storages);
}

// Builds a transform of the given streams (named as tables) around a pool
// of the texts "Key" and "Value".
std::string HandMadeTransform(const std::vector<std::pair<std::string, std::string>>& tables,
                              const MsiInternal::ClassId& rootClass) {
  using namespace MsiInternal;
  // The explicit length of 12 is needed because the bytes contain zeros: built from the literal
  // alone, the string would end at the first one and be empty. The table bytes passed in by the
  // tests carry their lengths for the same reason.
  std::vector<CompoundStream> streams{
      {TableStreamName("_StringPool"), std::string("\0\0\0\0\3\0\1\0\5\0\1\0", 12)},
      {TableStreamName("_StringData"), "KeyValue"}};
  for (const auto& [name, bytes] : tables) streams.push_back({TableStreamName(name), bytes});
  std::string file;
  EXPECT_TRUE(BuildCompoundFile(streams, rootClass, file));
  return file;
}

TEST(MsiTransformReaderTest, DamagedTransformsAreRefusedWithAReason) {
  const MsiInternal::ClassId transformClass = MsiInternal::kTransformClass;
  // The well-formed transform that the damaged ones vary. The text id case has \x63, which is 99,
  // where this has \2, in a pool of only two texts; the short row keeps just the first three of
  // the six bytes.
  const std::string good = HandMadeTransform({{"Property", std::string("\x02\0\1\0\2\0", 6)}}, transformClass);
  struct Case {
    const char* name;
    std::string file;
    const char* problem;
  };
  // The third field is a fragment looked for within the reported reason, so the full message may
  // say more. It ensures that each file is refused for its own defect and not for some other.
  const std::vector<Case> cases{
      {"not a compound file", "plain text", "not a compound file"},
      {"cut short", good.substr(0, good.size() / 2), "not a compound file"},
      {"database class", HandMadeTransform({}, {}), "not a transform"},
      {"text id past the pool", HandMadeTransform({{"Property", std::string("\x02\0\1\0\x63\0", 6)}}, transformClass),
       "a text the pool lacks"},
      {"row cut short", HandMadeTransform({{"Property", std::string("\x02\0\1", 3)}}, transformClass), "cut short"},
      {"too many columns", HandMadeTransform({{"Property", std::string("\x01\x09\1\0", 4)}}, transformClass),
       "too many columns"},
      {"unknown table", HandMadeTransform({{"Missing", std::string("\0\0\1\0", 4)}}, transformClass),
       "lacks: Missing"},
  };
  for (const Case& c : cases) {
    // Each case starts from a new snapshot, so nothing an earlier refusal left behind can affect
    // it. Property is the only table declared, which is what makes Missing unknown.
    DatabaseSnapshot snapshot;
    snapshot.tables["Property"].columns = {{"Property", 11592}, {"Value", 3840}};
    std::string problem;
    EXPECT_FALSE(MsiInternal::ApplyTransform(c.file, snapshot, problem)) << c.name;
    EXPECT_NE(std::string::npos, problem.find(c.problem)) << c.name << ": " << problem;
  }
  // The well-formed one sets Key = Value.
  DatabaseSnapshot snapshot;
  snapshot.tables["Property"].columns = {{"Property", 11592}, {"Value", 3840}};
  std::string problem;
  ASSERT_TRUE(MsiInternal::ApplyTransform(good, snapshot, problem)) << problem;
  ASSERT_EQ(1u, snapshot.tables["Property"].rows.size());
  // Index 1 is the second column, Value.
  EXPECT_EQ("Value", snapshot.tables["Property"].rows.begin()->second[1]->bytes);
}

TEST_F(MsiTransformTest, IdenticalDatabasesGiveNoDataAndNoFile) {
  ASSERT_NO_FATAL_FAILURE(MakeReference());
  // The edit is empty, yet the copy is still opened and committed, so a commit alone must not
  // count as a difference.
  ASSERT_NO_FATAL_FAILURE(MakeWorkingCopy([](MSIHANDLE, const TestSupport::TempFolder&) {}));
  EXPECT_EQ(Win32::ERROR_NO_DATA, Generate());
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("change.mst")));
}

TEST_F(MsiTransformTest, ChangedColumnsOfATableAreRefused) {
  ASSERT_NO_FATAL_FAILURE(MakeReference());
  ASSERT_NO_FATAL_FAILURE(MakeWorkingCopy([](MSIHANDLE db, const TestSupport::TempFolder&) {
    // A table on both sides must keep its columns. Whole tables may come and go, as the NewTable
    // and DroppedTable cases show, but a column added to an existing one makes Generate fail and
    // leave no file.
    RunSql(db, "ALTER TABLE `Counter` ADD `Extra` SHORT");
  }));
  EXPECT_EQ(Win32::ERROR_FUNCTION_FAILED, Generate());
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("change.mst")));
}

TEST_F(MsiTransformTest, WrongHandlesAndReservedValuesAreRefused) {
  ASSERT_NO_FATAL_FAILURE(MakeReference());
  MSIHANDLE reference = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiOpenDatabase(folder_.WidePath("reference.msi"), Win32::MSIDBOPEN_READONLY, reference));
  EXPECT_EQ(Win32::ERROR_INVALID_HANDLE, MsiDatabaseGenerateTransform(reference, 0, nullptr, 0, 0));
  // The same call with 0 for the reserved value is the next one, and it gets as far as comparing.
  // So it is the 1 alone that is refused here.
  EXPECT_EQ(Win32::ERROR_INVALID_PARAMETER, MsiDatabaseGenerateTransform(reference, reference, nullptr, 1, 0));
  // A null path asks only whether the databases differ; one compared with itself has no
  // differences.
  EXPECT_EQ(Win32::ERROR_NO_DATA, MsiDatabaseGenerateTransform(reference, reference, nullptr, 0, 0));
  MsiCloseHandle(reference);
}

}  // namespace

namespace {

// Names in a transform are outside input: only plain identifiers reach a
// query's text.
TEST_F(MsiTransformTest, TheWriterRefusesNamesThatAreNoPlainIdentifiers) {
  ASSERT_NO_FATAL_FAILURE(MakeReference());
  const DatabaseSnapshot before = Snapshot(folder_.Path("reference.msi"));
  struct Case {
    const char* table;
    const char* column;
  };
  // The first table name would close its backtick quote and complete the CREATE TABLE statement by
  // itself, and the column in the second case would turn into two. The third has no table name at
  // all.
  for (const Case& c : {Case{"Bad` (`x` SHORT PRIMARY KEY `x`)", "Key"}, Case{"Fine", "Key`, `Other"}, Case{"", "Key"}}) {
    DatabaseSnapshot after = before;
    // One table that the reference lacks is the only difference, so the writer has to create it
    // and thereby use both names.
    after.tables[c.table].columns = {{c.column, MsiInternal::kColumnKey | MsiInternal::kColumnValid | 2}};
    GError* error = nullptr;
    LibmsiDatabase* database =
        libmsi_database_new(folder_.Path("reference.msi").c_str(), LIBMSI_DB_FLAGS_TRANSACT, nullptr, &error);
    ASSERT_NE(nullptr, database);
    std::string problem;
    EXPECT_FALSE(MsiInternal::WriteSnapshotChanges(database, before, after, problem)) << c.table;
    // Checking the reason shows that the name was refused before libmsi could reject the statement
    // for its syntax.
    EXPECT_NE(std::string::npos, problem.find("not a plain identifier")) << c.table << ": " << problem;
    // Released without a commit, so the reference file serves the next case unchanged.
    g_object_unref(database);
    EXPECT_EQ(before.tables.size(), Snapshot(folder_.Path("reference.msi")).tables.size());
  }
}

}  // namespace
