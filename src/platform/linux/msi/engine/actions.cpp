// The standard actions whose behaviour the engine carries out.
#include <algorithm>
#include <filesystem>

#include "platform/files/drive_map.h"
#include "platform/linux/msi/engine/cabinet.h"
#include "platform/linux/msi/engine/directories.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/linux/msi/engine/runner.h"
#include "platform/machine/machine_text.h"

namespace Platform::MsiEngine {
namespace {

namespace fs = std::filesystem;

// Each constant is one bit of a row's attributes, so a row can combine them: 769 is 512 + 256 + 1,
// both bounds inclusive with features migrated.
constexpr int kUpgradeMigrateFeatures = 1;
constexpr int kUpgradeOnlyDetect = 2;
constexpr int kUpgradeMinInclusive = 256;
constexpr int kUpgradeMaxInclusive = 512;
constexpr int kUpgradeLanguagesExclusive = 1024;

// An empty bound leaves its side open. A version equal to a bound counts as outside unless that
// bound's inclusive bit is set: with 1.0 to 2.0 and attributes 256, version 1.0 is in range and
// 2.0 is not.
bool InVersionRange(const UpgradeRow& row, const std::wstring& version) {
  if (!row.versionMin.empty()) {
    int order = CompareVersions(version, row.versionMin);
    if (order < 0 || (order == 0 && (row.attributes & kUpgradeMinInclusive) == 0)) return false;
  }
  if (!row.versionMax.empty()) {
    int order = CompareVersions(version, row.versionMax);
    if (order > 0 || (order == 0 && (row.attributes & kUpgradeMaxInclusive) == 0)) return false;
  }
  return true;
}

// An empty list accepts every language, whatever the exclusive bit says. Otherwise that bit turns
// the list around: for "1033,1031" a product of language 1033 matches without the bit and is
// refused with it.
bool LanguageMatches(const UpgradeRow& row, const std::wstring& language) {
  if (row.language.empty()) return true;
  std::vector<std::wstring> languages = SplitList(row.language, L',');
  bool listed = std::find(languages.begin(), languages.end(), language) != languages.end();
  return (row.attributes & kUpgradeLanguagesExclusive) != 0 ? !listed : listed;
}
}  // namespace

// Names are compared exactly, case included, and an unlisted name does nothing and is no error.
// Nothing is returned: the actions report failure through Fail, so a caller has to look at the
// run's state afterwards.
void InstallRun::DoAction(const std::wstring& action) {
  if (action == L"FindRelatedProducts") {
    FindRelatedProducts();
  } else if (action == L"LaunchConditions") {
    CheckLaunchConditions();
  } else if (action == L"RemoveExistingProducts") {
    RemoveExistingProducts();
  } else if (action == L"RemoveFiles") {
    RemoveFiles();
  } else if (action == L"InstallFiles") {
    InstallFiles();
  } else if (action == L"ScheduleReboot" || action == L"ForceReboot") {
    reboot_ = true;
  }
}

// Fills related_, which FindRelatedProducts publishes, and replaceable_, which
// RemoveExistingProducts takes over, so it has to run before both. It changes nothing that is
// installed.
void InstallRun::DetectRelatedProducts() {
  std::wstring own = Property(L"ProductCode");
  for (const UpgradeRow& row : package_.upgrades) {
    for (const std::wstring& code : RelatedProducts(row.upgradeCode)) {
      InstalledProduct product;
      // The product's own code must not count as related, or a run could replace itself. A code
      // whose record cannot be read is passed over without failing the run.
      if (EqualAsciiNoCase(code, own) || !ReadProduct(code, product)) continue;
      if (!InVersionRange(row, product.version) || !LanguageMatches(row, product.language)) continue;
      // Recorded before the detect-only test below, so products that are merely detected still
      // reach their row's property. A product matched by two rows is recorded once for each.
      related_.push_back({row.actionProperty, code});
      bool listed = std::any_of(replaceable_.begin(), replaceable_.end(),
                                [&](const InstalledProduct& p) { return EqualAsciiNoCase(p.productCode, code); });
      // A product must enter replaceable_ once, or its files would be removed twice. The first row
      // that would replace it therefore also decides whether its features migrate.
      if ((row.attributes & kUpgradeOnlyDetect) != 0 || listed) continue;
      if ((row.attributes & kUpgradeMigrateFeatures) != 0) {
        // With several old products, a feature ends up true when at least one of them had it
        // local, and one that was never local is still recorded, as false.
        for (const InstalledFeature& feature : product.features) migrated_[feature.name] |= feature.local;
      }
      replaceable_.push_back(std::move(product));
    }
  }
}

// Joins the codes found for one property with semicolons, so {A} and then {B} give "{A};{B}". A
// code the property already holds is not added again, though its message is still sent.
void InstallRun::FindRelatedProducts() {
  for (const auto& [property, code] : related_) {
    std::wstring& found = properties_[property];
    if (found.find(code) == std::wstring::npos) found += (found.empty() ? L"" : L";") + code;
    Send(Win32::INSTALLMESSAGE_ACTIONDATA, L"Product: " + code);
  }
}

// Rows are checked in table order, and the first one that is false or malformed ends the check
// with a failure. A blank condition evaluates to MSICONDITION_NONE and passes like a true one.
void InstallRun::CheckLaunchConditions() {
  for (const LaunchConditionRow& row : package_.launchConditions) {
    MSICONDITION result = EvaluateCondition(row.condition, Conditions());
    if (result == Win32::MSICONDITION_FALSE) {
      // The run fails whatever the answer to the message is.
      Fail(L"Launch condition failed: " + row.condition);
      messenger_.Send(Win32::INSTALLMESSAGE_ERROR, row.description);
      return;
    }
    if (result == Win32::MSICONDITION_ERROR) return Fail(L"Launch condition invalid: " + row.condition);
  }
}

// Fills hosts in step with paths and journals the removals as one batch, which has to succeed
// before RemoveFile is called for any of them. An empty hosts[i] means that paths[i] is to be left
// alone.
bool InstallRun::ExpectRemovals(const std::vector<std::wstring>& paths, std::vector<std::string>& hosts) {
  hosts.assign(paths.size(), std::string());
  std::vector<std::string> removed;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (OtherProductsFiles().count(UpperAscii(paths[i])) != 0) continue;  // another product still uses it
    if (!WindowsPathToHost(paths[i], hosts[i])) {
      hosts[i].clear();  // its drive is gone: nothing to remove
      continue;
    }
    removed.push_back(hosts[i]);
  }
  if (files_.ExpectRemovals(removed)) return true;
  Fail(L"Cannot journal the files to remove.");
  return false;
}

// An empty host is a path that ExpectRemovals decided to skip, so it counts as success. The
// Windows path serves the failure message alone.
bool InstallRun::RemoveFile(const std::wstring& windowsPath, const std::string& host) {
  if (host.empty() || files_.Remove(host)) return true;
  Fail(L"Cannot remove " + windowsPath);
  return false;
}

// Built on first use and then kept, because ExpectRemovals asks for it once per path. This product
// and the replaced ones are left out as owners, so a file that they alone share can still be
// removed.
const std::set<std::wstring>& InstallRun::OtherProductsFiles() {
  if (!otherFiles_) {
    std::vector<std::wstring> owners = {UpperAscii(package_.Property(L"ProductCode"))};
    for (const InstalledProduct& old : replaced_) owners.push_back(old.productCode);
    otherFiles_ = FilesOfOtherProducts(owners);
  }
  return *otherFiles_;
}

// Only this action replaces the related products: without it they stay
// installed beside this one, each with its files and records.
void InstallRun::RemoveExistingProducts() {
  // The set of other products' files depends on replaced_, so it is dropped as soon as that
  // changes. A set built earlier would still count the old products as users of their files and
  // keep those files in place.
  replaced_ = std::move(replaceable_);
  otherFiles_.reset();
  // Files the new installation will have at the same path must survive the old product's removal.
  // Both sides are upper-cased, so C:\App\a.dll and c:\app\A.DLL are one file.
  std::set<std::wstring> kept;
  for (const std::wstring& path : plan_.filesAfter) kept.insert(UpperAscii(path));
  for (const InstalledProduct& old : replaced_) {
    Send(Win32::INSTALLMESSAGE_ACTIONDATA, L"Product: " + old.productCode);
    std::vector<std::wstring> paths;
    for (const std::wstring& path : old.files) {
      if (kept.count(UpperAscii(path)) == 0) paths.push_back(path);
    }
    // Its cached package goes aside with its files, in the same batch.
    if (!old.localPackage.empty()) paths.push_back(old.localPackage);
    std::vector<std::string> hosts;
    // Each old product is journalled as a batch of its own before its first file goes. Returning
    // here or in the loop below leaves the remaining products untouched.
    if (!Running() || !ExpectRemovals(paths, hosts)) return;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (!Running() || !RemoveFile(paths[i], hosts[i])) return;
    }
    // Reached once every path of this product was removed or skipped, so a failed removal does not
    // release the package.
    if (!old.localPackage.empty()) releasedPackages_.insert(UpperAscii(old.localPackage));
  }
}

// Removes the files the plan lists and, when uninstalling, the cached package as well. previous_
// has to be set whenever plan_.uninstall is.
void InstallRun::RemoveFiles() {
  std::vector<std::wstring> paths = plan_.remove;
  // A removal's cached package goes aside with the product's files.
  const std::wstring package = plan_.uninstall ? previous_->localPackage : std::wstring();
  // The package goes last, so hosts lines up with plan_.remove by index and hosts.back() is the
  // package's entry.
  if (!package.empty()) paths.push_back(package);
  std::vector<std::string> hosts;
  if (!ExpectRemovals(paths, hosts)) return;
  for (std::size_t i = 0; i < plan_.remove.size(); ++i) {
    if (!Running()) return;
    const std::wstring& path = plan_.remove[i];
    // C:\App\a.txt is reported as file a.txt in directory C:\App\. Without a backslash, npos + 1
    // wraps to 0, so the whole path is the file name and the directory is empty.
    std::size_t slash = path.find_last_of(L'\\');
    Send(Win32::INSTALLMESSAGE_ACTIONDATA,
         L"File: " + path.substr(slash + 1) + L", Directory: " + path.substr(0, slash + 1));
    if (Running() && !RemoveFile(path, hosts[i])) return;
  }
  if (package.empty() || !Running() || !RemoveFile(package, hosts.back())) return;
  releasedPackages_.insert(UpperAscii(package));
}

// Groups the planned files by cabinet first, so each cabinet is opened once however many files it
// holds. staged[i] always belongs to plan_.install[i], which InstallFiles relies on.
bool InstallRun::ExtractFiles(std::vector<StagedFile>& staged) {
  staged.assign(plan_.install.size(), StagedFile());
  std::map<int, std::map<std::string, std::size_t>> byMedia;  // DiskId -> entry -> index
  // One allowance serves all cabinets of the run: after one with 20 MiB of wanted files, 12 MiB
  // are left, and a next one with 15 MiB goes to the work folder.
  std::uint64_t memoryLeft = kStagedInMemory;
  for (std::size_t i = 0; i < plan_.install.size(); ++i) {
    const FileRow& file = *plan_.install[i].row;
    // Takes the first media row whose last sequence reaches the file's, which needs the rows in
    // ascending order. With last sequences 10 and 25, file 10 is in the first, 11 in the second,
    // and 26 in none.
    auto media = std::find_if(package_.media.begin(), package_.media.end(),
                              [&](const MediaRow& row) { return row.lastSequence >= file.sequence; });
    if (media == package_.media.end() || media->cabinet.empty()) {
      Fail(L"No cabinet holds file " + file.key);
      return false;
    }
    byMedia[media->diskId][Utf16UnitsToUtf8(file.key)] = i;
  }
  for (const auto& [diskId, names] : byMedia) {
    // The result is used without a check because every DiskId in byMedia was taken from a row of
    // this same table.
    const MediaRow& media = *std::find_if(package_.media.begin(), package_.media.end(),
                                          [id = diskId](const MediaRow& row) { return row.diskId == id; });
    std::string cabinet;
    // A leading # means the cabinet is a stream inside the package. It is saved to the work folder
    // first, since ExtractCabinet opens its cabinet by path.
    if (media.cabinet.front() == L'#') {
      cabinet = work_ + "/cabinet-" + std::to_string(diskId) + ".cab";
      if (!SaveStream(database_, media.cabinet.substr(1), cabinet)) {
        Fail(L"The package lacks its cabinet " + media.cabinet);
        return false;
      }
    } else {
      // This name becomes part of a host path beside the package, so it is checked before it is
      // joined.
      if (!IsSafeName(media.cabinet)) {
        Fail(L"Invalid cabinet name " + media.cabinet);
        return false;
      }
      cabinet = fs::path(package_.hostPath).parent_path().string() + "/" + Utf16UnitsToUtf8(media.cabinet);
    }
    std::string error;
    if (!ExtractCabinet(cabinet, names, work_, memoryLeft, staged, error)) {
      Fail(L"Cannot extract " + media.cabinet + L": " + Utf8ToUtf16Units(error));
      return false;
    }
  }
  return true;
}

// Works in three passes: extract everything, journal every placement, then place file by file. A
// damaged or missing cabinet thus ends the action before any destination is written.
void InstallRun::InstallFiles() {
  if (plan_.install.empty()) return;
  std::vector<StagedFile> staged;
  if (!ExtractFiles(staged)) return;
  std::vector<Placement> placements;
  placements.reserve(plan_.install.size());
  for (std::size_t i = 0; i < plan_.install.size(); ++i) {
    const StagedFile& source = staged[i];
    // The identity is taken from the staged content, wherever it is held, so the journal knows
    // what each destination is going to contain.
    placements.push_back({plan_.install[i].hostPath,
                          source.path.empty() ? BytesIdentity(source.bytes) : FileIdentity(source.path)});
  }
  if (!files_.ExpectPlacements(placements)) {
    const std::string& folder = files_.UnmadeFolder();
    return Fail(folder.empty() ? L"Cannot journal the files to install."
                               : L"Cannot create the folder " + HostPathToWindows(folder));
  }
  // A failed write does not leave the loop by itself; the Running() test here decides whether
  // another file follows.
  for (std::size_t i = 0; i < plan_.install.size() && Running(); ++i) {
    const PlannedFile& file = plan_.install[i];
    // The reply to the progress message may end the run, so Running() is asked before the file's
    // size is counted as done.
    Answer(progress_.AnnounceTicks(file.row->size));
    if (!Running()) return;
    progress_.CountAnnounced(file.row->size);
    Send(Win32::INSTALLMESSAGE_ACTIONDATA, L"File: " + LongName(file.row->name) + L", Directory: " + file.folder +
                                               L", Size: " + std::to_wstring(file.row->size));
    if (!Running()) return;
    const StagedFile& source = staged[i];
    // An empty path means the content is in memory. That covers a file of zero bytes too, which is
    // written as an empty file.
    bool placed =
        source.path.empty() ? files_.Write(source.bytes, file.hostPath) : files_.Place(source.path, file.hostPath);
    if (!placed) Fail(L"Cannot write " + file.windowsPath);
  }
}

}  // namespace Platform::MsiEngine
