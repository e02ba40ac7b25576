/*
 * Answers questions about an installer package by building SQL queries on its tables and turning
 * cursor rows into value objects. Single-value getters go through GetOneValueFromQuery, which
 * throws when no row matches, while the Has methods only test whether a row exists. Listing
 * methods pair an executed cursor with a row factory in an iterator, so the factory's column
 * indexes must match the select list of its query. Media ranges are not read directly but derived
 * by MediaFactory from ordered rows, and a component's root folder is found by climbing the
 * Directory table one query at a time.
 */
#include "msi/package/sqlite_package.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <set>
#include <utility>

#include "core/strings/format.h"
#include "core/strings/number_parsing.h"
#include "core/strings/text_conversion.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller::Msi {
namespace {

using SimpleDB::Cursor;
using SimpleDB::Query;

// The 28 standard folder properties at which the climb to a file's root
// folder stops.
constexpr std::array<const wchar_t*, 28> kStandardDirectories = {
    L"TARGETDIR",          L"AdminToolsFolder",  L"AppDataFolder",       L"CommonAppDataFolder",
    L"CommonFiles64Folder", L"CommonFilesFolder", L"DesktopFolder",       L"FavoritesFolder",
    L"FontsFolder",        L"LocalAppDataFolder", L"MyPicturesFolder",   L"NetHoodFolder",
    L"PersonalFolder",     L"PrintHoodFolder",   L"ProgramFiles64Folder", L"ProgramFilesFolder",
    L"ProgramMenuFolder",  L"RecentFolder",      L"SendToFolder",        L"StartMenuFolder",
    L"StartupFolder",      L"System16Folder",    L"System64Folder",      L"SystemFolder",
    L"TempFolder",         L"TemplateFolder",    L"WindowsFolder",       L"WindowsVolume",
};

bool IsStandardDirectory(const std::wstring& directory) {
  for (const wchar_t* standard : kStandardDirectories) {
    if (directory == standard) return true;
  }
  return false;
}

// A number stored as text; what does not parse gives what the parser kept.
std::uint64_t ParseNumber(const std::wstring& text) {
  std::uint64_t value = 0;
  Common::ParseUInt64(value, text, 10);
  return value;
}

// The length is passed along explicitly, so the result has as many chars as the text has wide
// characters and does not depend on a terminator.
std::string LowBytes(const std::wstring& text) {
  std::unique_ptr<char[]> narrow(Common::WideToAsciiArray(text.c_str(), text.size()));
  return std::string(narrow.get(), text.size());
}

// A null whereColumn or orderColumn leaves that clause out, and value counts only together with
// whereColumn. The order of columns fixes the indexes by which the cursor is read later.
std::unique_ptr<Query> Select(SimpleDB::QueriesFactory& factory, const std::wstring& table,
                              std::initializer_list<const wchar_t*> columns, const wchar_t* whereColumn = nullptr,
                              const std::wstring& value = std::wstring(), const wchar_t* orderColumn = nullptr) {
  auto builder = factory.CreateSelectQueryBuilder(table);
  for (const wchar_t* column : columns) builder->AddColumn(column);
  if (whereColumn != nullptr) builder->Where(whereColumn, value);
  if (orderColumn != nullptr) builder->OrderBy(orderColumn);
  return builder->GetQuery();
}

// Rejects a missing query or cursor only. A cursor without rows is returned as it is, which lets
// HasFeature and HasProperty answer false instead of throwing.
std::unique_ptr<Cursor> OpenCursorOrThrow(const std::unique_ptr<Query>& query) {
  if (!query) throw MakeInternalError(COMMON_ERROR_LOCATION);
  auto cursor = query->OpenCursor();
  if (!cursor) throw MakeInternalError(COMMON_ERROR_LOCATION);
  return cursor;
}

// Column 0 of the first row; no row fails.
std::wstring GetOneValueFromQuery(const std::unique_ptr<Query>& query) {
  // Rows after the first are ignored, so callers filter on a column that they expect to identify
  // one row.
  auto cursor = OpenCursorOrThrow(query);
  if (!cursor->IsValid()) throw MakeInternalError(COMMON_ERROR_LOCATION);
  return cursor->GetTextValue(0);
}

// Unlike OpenCursorOrThrow, this executes the query first. An empty result still passes, and
// callers then simply see no rows.
std::unique_ptr<Cursor> GetValidCursorOrThrow(const std::unique_ptr<Query>& query) {
  if (!query) throw MakeInternalError(COMMON_ERROR_LOCATION);
  query->Execute();
  return OpenCursorOrThrow(query);
}

Feature FeatureFromCursor(const Cursor& cursor) {
  return Feature{cursor.GetTextValue(0), cursor.GetTextValue(1),
                 static_cast<std::int32_t>(ParseNumber(cursor.GetTextValue(2)))};
}

// GetMajorUpgrades names no columns, so these indexes rely on the Upgrade table's own order: code,
// minimum, maximum, language, attributes.
MajorUpgrade MajorUpgradeFromCursor(const Cursor& cursor) {
  MajorUpgrade upgrade;
  upgrade.attributes = static_cast<std::uint32_t>(ParseNumber(cursor.GetTextValue(4)));
  upgrade.language = cursor.GetTextValue(3);
  upgrade.versionMax = Common::Version::FromWideString(cursor.GetTextValue(2));
  upgrade.versionMin = Common::Version::FromWideString(cursor.GetTextValue(1));
  upgrade.upgradeCode = cursor.GetTextValue(0);
  return upgrade;
}

// The query in GetRestrictedProducts puts VersionMax at index 1 and VersionMin at index 2. The
// initializer is positional, so the select list and the struct's fields must change together.
RestrictedProduct RestrictedProductFromCursor(const Cursor& cursor) {
  return RestrictedProduct{cursor.GetTextValue(0), Common::Version::FromWideString(cursor.GetTextValue(1)),
                           Common::Version::FromWideString(cursor.GetTextValue(2))};
}

// Makes media of the rows of the media query: each covers the sequences after
// the previous one's last, up to its own LastSequence.
class MediaFactory {
 public:
  Media operator()(const Cursor& cursor) {
    std::uint64_t last = ParseNumber(cursor.GetTextValue(0));
    // Rows must come in strictly ascending LastSequence. After a row ending at 10, next_ is 11, so
    // a second 10 or anything lower throws rather than giving an empty or reversed range.
    if (last < next_) throw MakeInternalError(COMMON_ERROR_LOCATION);
    // With LastSequence values 10 and 25 the ranges are 0 to 10 and 11 to 25: no gaps and no
    // overlaps.
    Media media{cursor.GetTextValue(1), next_, last};
    next_ = last + 1;
    return media;
  }

 private:
  // First sequence of the next medium. This state belongs to one pass over the rows, so every pass
  // needs a fresh factory.
  std::uint64_t next_ = 0;
};

// The first standard folder on the way up from the directory. A chain that
// comes back to a directory already passed fails instead of looping; so the
// climb never takes more steps than the table has rows.
std::wstring ResolveRootDirectory(Package& package, std::wstring directory) {
  std::set<std::wstring> passed;
  while (!IsStandardDirectory(directory)) {
    // The insert fails when the directory was seen before, which means that the parents form a
    // cycle.
    if (!passed.insert(directory).second) throw MakeInternalError(COMMON_ERROR_LOCATION);
    // One query per level; a directory without a row in the table throws here. A directory that is
    // already standard never gets this far.
    directory = package.GetParentDirectory(directory);
  }
  return directory;
}

// Reads the columns in the order of the select in GetComponents: 1 size, 2 directory, 3 component
// id, 4 sequence. Column 0, the file key, is not used here. Resolving the root runs further
// queries while the outer cursor is still open.
Component ComponentFromCursor(Package& package, const Cursor& cursor) {
  return Component{LowBytes(cursor.GetTextValue(3)), ResolveRootDirectory(package, cursor.GetTextValue(2)),
                   ParseNumber(cursor.GetTextValue(1)), ParseNumber(cursor.GetTextValue(4))};
}

template <class T, class Factory>
std::unique_ptr<Iterator<T>> Rows(std::unique_ptr<Cursor> cursor, Factory factory) {
  return std::make_unique<DbCursorIterator<T, Cursor, Factory>>(std::move(cursor), std::move(factory));
}

}  // namespace

// Each query dereferences the factory without a check, so it must not be null.
SqlitePackage::SqlitePackage(std::wstring name, std::shared_ptr<SimpleDB::QueriesFactory> factory)
    : name_(std::move(name)), factory_(std::move(factory)) {}

std::unique_ptr<Query> SqlitePackage::PropertyQuery(const std::wstring& property) {
  return Select(*factory_, L"Property", {L"Value"}, L"Property", property);
}

std::unique_ptr<Query> SqlitePackage::FeatureQuery(const std::wstring& feature) {
  return Select(*factory_, L"Feature", {L"Title", L"Display"}, L"Feature", feature);
}

std::unique_ptr<Query> SqlitePackage::MediaQuery() {
  // The order by LastSequence is required by MediaFactory, which derives each start from the row
  // before.
  return Select(*factory_, L"Media", {L"LastSequence", L"Cabinet"}, nullptr, std::wstring(), L"LastSequence");
}

std::wstring SqlitePackage::GetProductCode() { return GetOneValueFromQuery(PropertyQuery(L"ProductCode")); }

std::wstring SqlitePackage::GetName() { return name_; }

std::wstring SqlitePackage::GetProductLanguage() { return GetOneValueFromQuery(PropertyQuery(L"ProductLanguage")); }

Common::Version SqlitePackage::GetProductVersion() {
  return Common::Version::FromWideString(GetOneValueFromQuery(PropertyQuery(L"ProductVersion")));
}

std::string SqlitePackage::GetWizardDataMd5() {
  return LowBytes(GetOneValueFromQuery(Select(*factory_, L"QuorbelInstallWizardData", {L"value"}, L"name", L"md5")));
}

bool SqlitePackage::HasFeature(const std::wstring& feature) { return OpenCursorOrThrow(FeatureQuery(feature))->IsValid(); }

Feature SqlitePackage::GetFeature(const std::wstring& feature) {
  auto cursor = OpenCursorOrThrow(FeatureQuery(feature));
  if (!cursor->IsValid()) {
    throw MakeInternalError(COMMON_ERROR_LOCATION, Common::Format(L"GetFeature for {0} is failed", feature));
  }
  // The select in FeatureQuery leaves out the feature's key, so title and display sit at 0 and 1
  // here, not at 1 and 2 as in FeatureFromCursor. The key is taken from the argument.
  return Feature{feature, cursor->GetTextValue(0), static_cast<std::int32_t>(ParseNumber(cursor->GetTextValue(1)))};
}

std::unique_ptr<Iterator<Feature>> SqlitePackage::GetFeatures() {
  return Rows<Feature>(GetValidCursorOrThrow(Select(*factory_, L"Feature", {L"Feature", L"Title", L"Display"})),
                       &FeatureFromCursor);
}

std::unique_ptr<Iterator<MajorUpgrade>> SqlitePackage::GetMajorUpgrades() {
  return Rows<MajorUpgrade>(GetValidCursorOrThrow(Select(*factory_, L"Upgrade", {})), &MajorUpgradeFromCursor);
}

std::unique_ptr<Iterator<RestrictedProduct>> SqlitePackage::GetRestrictedProducts() {
  auto query = Select(*factory_, L"RestrictedProducts", {L"UpgradeCode", L"VersionMax", L"VersionMin"});
  return Rows<RestrictedProduct>(GetValidCursorOrThrow(query), &RestrictedProductFromCursor);
}

std::unique_ptr<Iterator<Component>> SqlitePackage::GetComponents(const std::set<std::wstring>& features) {
  SimpleDB::Statement statement;
  std::wstring markers;
  // Builds one marker per feature, "?,?,?" for three, and adds the parameters in the same order.
  // The names are bound and never become part of the SQL text. An empty set gives IN(), which
  // SQLite accepts and which matches nothing.
  for (const std::wstring& feature : features) {
    markers += markers.empty() ? L"?" : L",?";
    statement.parameters.push_back(feature);
  }
  // DISTINCT matters because a component can belong to several of the chosen features, and the
  // join would then return its files once for each.
  statement.sql =
      L"SELECT DISTINCT File, FileSize, Directory_, ComponentId, Sequence FROM File "
      L"INNER JOIN Component ON File.Component_ = Component.Component "
      L"INNER JOIN FeatureComponents ON Component.Component = FeatureComponents.Component_ WHERE Feature_ IN(" +
      markers + L") ORDER BY FileName;";
  // The lambda keeps a plain pointer to this package for the parent lookups, so the returned
  // iterator must not be used after the package is destroyed.
  std::function<Component(const Cursor&)> factory = [this](const Cursor& cursor) {
    return ComponentFromCursor(*this, cursor);
  };
  return Rows<Component>(GetValidCursorOrThrow(factory_->CreateQuery(statement)), std::move(factory));
}

// Works in two steps, since ModuleComponents is searched by the component's key and not by its id.
// An id unknown to the Component table throws; a known one without a module row gives false.
bool SqlitePackage::IsModuleComponent(const std::string& componentId) {
  auto keyQuery = factory_->CreateSelectQueryBuilder(L"Component");
  keyQuery->AddColumn(L"Component");
  keyQuery->Where(L"ComponentId", componentId);  // widened byte by byte
  std::wstring key = GetOneValueFromQuery(keyQuery->GetQuery());
  return OpenCursorOrThrow(Select(*factory_, L"ModuleComponents", {}, L"Component", key))->IsValid();
}

std::wstring SqlitePackage::GetParentDirectory(const std::wstring& directory) {
  return GetOneValueFromQuery(Select(*factory_, L"Directory", {L"Directory_Parent"}, L"Directory", directory));
}

std::unique_ptr<Iterator<Media>> SqlitePackage::GetMedia() {
  return Rows<Media>(GetValidCursorOrThrow(MediaQuery()), MediaFactory());
}

Media SqlitePackage::GetMediaFor(const Component& component) {
  auto cursor = GetValidCursorOrThrow(MediaQuery());
  MediaFactory factory;
  // The factory has to see the rows from the first one on, because each range starts where the
  // last ended. As ranges do not overlap, the first match is the only one: with ends 10 and 25,
  // sequence 12 falls in the second medium. A sequence past the last end throws.
  for (; cursor->IsValid(); cursor->Next()) {
    Media media = factory(*cursor);
    if (media.firstSequence <= component.sequence && component.sequence <= media.lastSequence) return media;
  }
  throw MakeInternalError(COMMON_ERROR_LOCATION);
}

std::unique_ptr<Iterator<Media>> SqlitePackage::GetMediaForFeature(const std::wstring& feature) {
  SimpleDB::Statement sequenceQuery{
      L"SELECT Sequence FROM FeatureComponents as fc INNER JOIN File ON File.Component_ = fc.Component_  "
      L"WHERE Feature_ = ? ORDER BY Sequence",
      {feature}};
  // Sorted, so that the lower_bound search below works. A feature without files leaves the set
  // empty, and the result is then empty too rather than an error.
  std::set<std::uint64_t> sequences;
  for (auto cursor = GetValidCursorOrThrow(factory_->CreateQuery(sequenceQuery)); cursor->IsValid(); cursor->Next()) {
    sequences.insert(static_cast<std::uint64_t>(cursor->GetInteger(0)));
  }
  auto media = std::make_shared<std::set<Media>>();
  auto cursor = GetValidCursorOrThrow(MediaQuery());
  MediaFactory factory;
  for (; cursor->IsValid(); cursor->Next()) {
    Media next = factory(*cursor);
    // Finds the smallest sequence not before the medium's start; the medium is needed if that one
    // is also within its end. With sequences 5 and 30 and media 0-10, 11-25 and 26-40, the middle
    // one is skipped because the search from 11 yields 30.
    auto found = sequences.lower_bound(next.firstSequence);
    if (found != sequences.end() && *found <= next.lastSequence) media->insert(next);
  }
  // The iterator takes over the shared set, so this result no longer depends on the cursor or the
  // package.
  return std::make_unique<StlContainerIterator<std::set<Media>>>(std::move(media));
}

bool SqlitePackage::HasProperty(const std::wstring& property) {
  return OpenCursorOrThrow(PropertyQuery(property))->IsValid();
}

std::wstring SqlitePackage::GetPropertyValue(const std::wstring& property) {
  // Throws when the property has no row; call HasProperty first where absence is acceptable.
  return GetOneValueFromQuery(PropertyQuery(property));
}

std::wstring SqlitePackage::GetUpgradeCode() { return GetPropertyValue(L"UpgradeCode"); }

}  // namespace EnterpriseInstaller::Msi
