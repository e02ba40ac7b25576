/*
 * Loads an installer package's tables into plain structs through libmsi, and copies single streams
 * of the package out to files. Reading checks that the file opens, opens it as a read-only
 * database, runs one query per table, then sorts the rows that have an order. The open database is
 * handed to the caller, who can pass it on to extract streams. Both entry points hold the same
 * layer lock for their whole length, because they share libmsi with other users of that lock.
 */
#include "platform/linux/msi/engine/package.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <optional>

#include "platform/linux/msi/msi_handles.h"
#include "platform/machine/machine_text.h"
#include "platform/msi/msi_install.h"

namespace Platform::MsiEngine {

using MsiInternal::ErrorHolder;
using MsiInternal::FieldText;
using MsiInternal::GRef;

namespace {

// Bounds what a package may make the engine hold in memory.
constexpr std::size_t kMaxRows = 200000;

// Thrown out of a row loop and caught in ReadPackage, which reports the package as invalid. It
// carries no data.
struct TooLarge {};

int ToInt(const std::wstring& text, int fallback = 0) {
  // Eleven characters are enough for "-2147483648", the longest int.
  if (text.empty() || text.size() > 11) return fallback;
  try {
    // Text that does not start with a number, or is out of range, throws and gives the fallback.
    // Trailing text is ignored: "12ab" gives 12.
    return std::stoi(text);
  } catch (const std::exception&) {
    return fallback;
  }
}

// Calls row for each record of the query; false when the query cannot run
// (a table the package does not have).
template <class F>
bool ForEachRow(LibmsiDatabase* database, const char* sql, F&& row) {
  // Each libmsi call gets an error holder of its own, since GLib expects an empty error slot on
  // entry.
  ErrorHolder error;
  GRef<LibmsiQuery> query(libmsi_query_new(database, sql, &error.error));
  if (!query) return false;
  ErrorHolder runError;
  if (!libmsi_query_execute(query.Get(), nullptr, &runError.error)) return false;
  std::size_t count = 0;
  while (true) {
    ErrorHolder fetchError;
    GRef<LibmsiRecord> record(libmsi_query_fetch(query.Get(), &fetchError.error));
    if (!record) break;
    // The limit is per query: row 200001 throws before it is handed on. The query and record are
    // released as the exception unwinds.
    if (++count > kMaxRows) throw TooLarge{};
    row(record.Get());
  }
  libmsi_query_close(query.Get(), nullptr);
  return true;
}

std::wstring Text(LibmsiRecord* record, std::uint32_t field) { return FieldText(record, field); }

bool ReadTables(LibmsiDatabase* db, Package& package) {
  // These five tables must exist. The &= does not short-circuit, so each query runs even after one
  // has failed. A table that exists but has no rows passes.
  bool required = true;
  required &= ForEachRow(db, "SELECT `Property`, `Value` FROM `Property`",
                         [&](LibmsiRecord* r) { package.properties.emplace_back(Text(r, 1), Text(r, 2)); });
  required &=
      ForEachRow(db, "SELECT `Feature`, `Feature_Parent`, `Title`, `Level` FROM `Feature`", [&](LibmsiRecord* r) {
        package.features.push_back({Text(r, 1), Text(r, 2), Text(r, 3), ToInt(Text(r, 4))});
      });
  required &= ForEachRow(db, "SELECT `Component`, `ComponentId`, `Directory_`, `Condition`, `KeyPath` FROM `Component`",
                         [&](LibmsiRecord* r) {
                           package.components.push_back({Text(r, 1), Text(r, 2), Text(r, 3), Text(r, 4), Text(r, 5)});
                         });
  required &= ForEachRow(db, "SELECT `Feature_`, `Component_` FROM `FeatureComponents`",
                         [&](LibmsiRecord* r) { package.featureComponents.emplace_back(Text(r, 1), Text(r, 2)); });
  required &=
      ForEachRow(db, "SELECT `Directory`, `Directory_Parent`, `DefaultDir` FROM `Directory`", [&](LibmsiRecord* r) {
        package.directories.push_back({Text(r, 1), Text(r, 2), Text(r, 3)});
      });
  if (!required) return false;

  // From here on a missing table is accepted: the result is ignored and the matching list stays
  // empty.
  ForEachRow(db, "SELECT `File`, `Component_`, `FileName`, `FileSize`, `Sequence` FROM `File`", [&](LibmsiRecord* r) {
    // A negative size becomes 0 before the cast; otherwise -1 would turn into an enormous unsigned
    // size.
    int size = ToInt(Text(r, 4));
    package.files.push_back(
        {Text(r, 1), Text(r, 2), Text(r, 3), static_cast<std::uint64_t>(size < 0 ? 0 : size), ToInt(Text(r, 5))});
  });
  ForEachRow(db, "SELECT `DiskId`, `LastSequence`, `Cabinet` FROM `Media`", [&](LibmsiRecord* r) {
    package.media.push_back({ToInt(Text(r, 1)), ToInt(Text(r, 2)), Text(r, 3)});
  });
  ForEachRow(
      db,
      "SELECT `UpgradeCode`, `VersionMin`, `VersionMax`, `Language`, `Attributes`, `ActionProperty` "
      "FROM `Upgrade`",
      [&](LibmsiRecord* r) {
        package.upgrades.push_back({Text(r, 1), Text(r, 2), Text(r, 3), Text(r, 4), ToInt(Text(r, 5)), Text(r, 6)});
      });
  // An action without a readable sequence gets -1, which keeps it apart from a real 0 and sorts it
  // before that.
  ForEachRow(db, "SELECT `Action`, `Condition`, `Sequence` FROM `InstallExecuteSequence`", [&](LibmsiRecord* r) {
    package.executeSequence.push_back({Text(r, 1), Text(r, 2), ToInt(Text(r, 3), -1)});
  });
  ForEachRow(db, "SELECT `Condition`, `Description` FROM `LaunchCondition`", [&](LibmsiRecord* r) {
    package.launchConditions.push_back({Text(r, 1), Text(r, 2)});
  });
  // If an action occurs twice, the later row replaces the earlier one.
  ForEachRow(db, "SELECT `Action`, `Description` FROM `ActionText`",
             [&](LibmsiRecord* r) { package.actionTexts[Text(r, 1)] = Text(r, 2); });
  ForEachRow(db, "SELECT `Sequence`, `Action`, `Type`, `Text` FROM `OrvaScriptedMessage`", [&](LibmsiRecord* r) {
    package.scriptedMessages.push_back(
        {ToInt(Text(r, 1)), Text(r, 2), static_cast<std::uint32_t>(ToInt(Text(r, 3))), Text(r, 4)});
  });

  // The sorts are stable, so rows with equal numbers keep the order in which the query returned
  // them.
  auto bySequence = [](const auto& a, const auto& b) { return a.sequence < b.sequence; };
  std::stable_sort(package.files.begin(), package.files.end(), bySequence);
  std::stable_sort(package.executeSequence.begin(), package.executeSequence.end(), bySequence);
  std::stable_sort(package.scriptedMessages.begin(), package.scriptedMessages.end(), bySequence);
  std::stable_sort(package.media.begin(), package.media.end(),
                   [](const MediaRow& a, const MediaRow& b) { return a.diskId < b.diskId; });
  // The Property table may exist without a product code, and an installation cannot do without
  // one.
  return !package.Property(L"ProductCode").empty();
}

// Gives a null reference when libmsi cannot open the file; the error text is dropped, so the
// caller must test the result.
GRef<LibmsiDatabase> OpenReadOnly(const std::string& path) {
  ErrorHolder error;
  return GRef<LibmsiDatabase>(libmsi_database_new(path.c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, &error.error));
}

}  // namespace

// The name must match exactly, including case, and the first match in table order wins. A missing
// property and an empty one both give an empty string.
std::wstring Package::Property(const std::wstring& name) const {
  for (const auto& [key, value] : properties) {
    if (key == name) return value;
  }
  return std::wstring();
}

// The pointer goes into the components list, so it is valid only until that list changes or the
// package goes. Null when no name matches exactly.
const ComponentRow* Package::FindComponent(const std::wstring& name) const {
  for (const ComponentRow& row : components) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// As with components, the result points into the package's own list and must not outlive it.
const FeatureRow* Package::FindFeature(const std::wstring& name) const {
  for (const FeatureRow& row : features) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::uint32_t ReadPackage(const std::string& hostPath, Package& package, GRef<LibmsiDatabase>& opened) {
  package = Package();
  package.hostPath = hostPath;
  // A trial open of the file, closed again at once. It separates a file that cannot be opened from
  // one that opens but is no package, which get different error codes.
  if (std::ifstream(hostPath, std::ios::binary).fail()) return Win32::ERROR_INSTALL_PACKAGE_OPEN_FAILED;
  // Taken before the database is declared, so that on a failure the database is released while the
  // lock is still held.
  std::lock_guard<std::recursive_mutex> hold(MsiInternal::LayerLock());
  MsiInternal::BeginCall();
  GRef<LibmsiDatabase> database = OpenReadOnly(hostPath);
  if (!database) return Win32::ERROR_INSTALL_PACKAGE_INVALID;
  try {
    // On failure the package may hold the tables read so far, and opened still holds what it had
    // before. Callers must go by the return code.
    if (!ReadTables(database.Get(), package)) return Win32::ERROR_INSTALL_PACKAGE_INVALID;
  } catch (const TooLarge&) {
    return Win32::ERROR_INSTALL_PACKAGE_INVALID;
  }
  // Done last and under the lock, because the assignment also lets go of any database that opened
  // held earlier.
  opened = std::move(database);
  return Win32::ERROR_SUCCESS;
}

// Nothing touches the target until the stream has been found, so asking for an unknown stream
// leaves an existing file alone.
bool SaveStream(LibmsiDatabase* database, const std::wstring& stream, const std::string& target) {
  std::lock_guard<std::recursive_mutex> hold(MsiInternal::LayerLock());
  MsiInternal::BeginCall();
  if (database == nullptr) return false;
  ErrorHolder error;
  GRef<LibmsiQuery> query(
      libmsi_query_new(database, "SELECT `Data` FROM `_Streams` WHERE `Name` = ?", &error.error));
  if (!query) return false;
  GRef<LibmsiRecord> parameters(libmsi_record_new(1));
  // The name is bound as a parameter, so quotes in it cannot change the query.
  libmsi_record_set_string(parameters.Get(), 1, Utf16UnitsToUtf8(stream).c_str());
  if (!libmsi_query_execute(query.Get(), parameters.Get(), nullptr)) return false;
  GRef<LibmsiRecord> row(libmsi_query_fetch(query.Get(), nullptr));
  if (!row) return false;
  GRef<GInputStream> input(libmsi_record_get_stream(row.Get(), 1));
  if (!input) return false;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  // The stream is copied in pieces of 64 KiB, so a large cabinet is not held in memory whole.
  char buffer[65536];
  // A failed write clears the state tested here and ends the loop; the check after closing then
  // reports it.
  while (out) {
    gssize got = g_input_stream_read(input.Get(), buffer, sizeof buffer, nullptr, nullptr);
    // A read error leaves a partly written target behind, which the caller must not use.
    if (got < 0) return false;
    if (got == 0) break;
    out.write(buffer, got);
  }
  // Closing flushes the last buffered bytes, and a full disk may show up only then, so the state
  // is tested afterwards.
  out.close();
  return !out.fail();
}

}  // namespace Platform::MsiEngine
