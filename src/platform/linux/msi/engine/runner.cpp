#include "platform/linux/msi/engine/runner.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/files/drive_map.h"
#include "platform/linux/database/machine_db.h"
#include "platform/linux/msi/engine/directories.h"
#include "platform/linux/msi/engine/journal.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/machine/machine_text.h"

namespace Platform::MsiEngine {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kActionTicks = 1000;
constexpr std::uint64_t kCommitTicks = 1000;

const std::vector<std::wstring>& DefaultSequence() {
  static const std::vector<std::wstring> actions = {
      L"FindRelatedProducts", L"LaunchConditions",  L"CostInitialize",    L"FileCost",
      L"CostFinalize",        L"InstallValidate",   L"InstallInitialize", L"RemoveExistingProducts",
      L"ProcessComponents",   L"UnpublishFeatures", L"RemoveFiles",       L"InstallFiles",
      L"RegisterProduct",     L"PublishFeatures",   L"PublishProduct",    L"InstallFinalize"};
  return actions;
}

std::wstring StandardActionText(const std::wstring& action) {
  static const std::map<std::wstring, std::wstring> texts = {
      {L"FindRelatedProducts", L"Searching for related applications"},
      {L"LaunchConditions", L"Evaluating launch conditions"},
      {L"CostInitialize", L"Computing space requirements"},
      {L"FileCost", L"Computing space requirements"},
      {L"CostFinalize", L"Computing space requirements"},
      {L"MigrateFeatureStates", L"Migrating feature states from related applications"},
      {L"InstallValidate", L"Validating install"},
      {L"RemoveExistingProducts", L"Removing applications"},
      {L"ProcessComponents", L"Updating component registration"},
      {L"UnpublishFeatures", L"Unpublishing product features"},
      {L"RemoveFiles", L"Removing files"},
      {L"InstallFiles", L"Copying new files"},
      {L"RegisterUser", L"Registering user"},
      {L"RegisterProduct", L"Registering product"},
      {L"PublishFeatures", L"Publishing product features"},
      {L"PublishProduct", L"Publishing product information"},
      {L"Rollback", L"Rolling back action:"},
  };
  auto found = texts.find(action);
  return found == texts.end() ? std::wstring() : found->second;
}

// System folders stay even when an installation had to make them.
bool IsStandardFolder(const std::wstring& folder) {
  std::wstring withSlash = folder.empty() || folder.back() == L'\\' ? folder : folder + L'\\';
  for (const auto& standard : StandardFolders()) {
    if (EqualAsciiNoCase(standard.second, withSlash)) return true;
  }
  return withSlash.size() <= 3;  // a drive root
}

}  // namespace

void InstallRun::SetProperties() {
  AddMachineProperties(properties_);
  properties_[L"Privileged"] = L"1";
  properties_[L"AdminUser"] = L"1";
  properties_[L"UILevel"] = std::to_wstring(CurrentUiSettings().internalLevel);
  for (const auto& [name, value] : package_.properties) properties_[name] = value;
  for (const auto& [name, value] : commandLine_) properties_[name] = value;
  // An installed product keeps its folders whatever a later command line says.
  if (previous_) AddInstalledProperties(*previous_, properties_);
  properties_[L"OriginalDatabase"] = Utf8ToUtf16Units(package_.hostPath);
}

ConditionContext InstallRun::Conditions() const {
  ConditionContext context;
  context.property = [this](const std::wstring& name) { return Property(name); };
  context.state = [this](wchar_t kind, const std::wstring& name) -> INSTALLSTATE {
    if (kind == L'&' || kind == L'!') {
      if (package_.FindFeature(name) == nullptr) return Win32::INSTALLSTATE_UNKNOWN;
      const InstalledFeature* before = previous_ ? previous_->FindFeature(name) : nullptr;
      bool localBefore = before != nullptr && before->local;
      bool localAfter = std::find(plan_.localAfter.begin(), plan_.localAfter.end(), name) != plan_.localAfter.end();
      if (kind == L'!') return localBefore ? Win32::INSTALLSTATE_LOCAL : Win32::INSTALLSTATE_ABSENT;
      if (localAfter == localBefore) return Win32::INSTALLSTATE_UNKNOWN;  // no action
      return localAfter ? Win32::INSTALLSTATE_LOCAL : Win32::INSTALLSTATE_ABSENT;
    }
    const ComponentRow* component = package_.FindComponent(name);
    if (component == nullptr) return Win32::INSTALLSTATE_UNKNOWN;
    bool after =
        std::find(plan_.componentsAfter.begin(), plan_.componentsAfter.end(), component) != plan_.componentsAfter.end();
    return after ? Win32::INSTALLSTATE_LOCAL : Win32::INSTALLSTATE_ABSENT;
  };
  return context;
}

void InstallRun::Send(std::uint32_t type, const std::wstring& text) { Answer(messenger_.Send(type, text)); }

void InstallRun::Answer(int answer) {
  if (!Running() || !cancellable_) return;
  if (answer == Win32::IDCANCEL) {
    outcome_ = Outcome::Cancelled;
    messenger_.Verbose(L"The user cancelled the installation.");
  } else if (answer == Win32::IDABORT) {
    Fail(L"The installation was aborted.");
  }
}

void InstallRun::Fail(const std::wstring& reason) {
  if (!Running()) return;
  outcome_ = Outcome::Failed;
  messenger_.Verbose(reason);
}

void InstallRun::Begin() {
  Send(Win32::INSTALLMESSAGE_INITIALIZE, L"");
  std::wstring language = Property(L"ProductLanguage");
  Send(Win32::INSTALLMESSAGE_COMMONDATA, L"1: 0 2: " + (language.empty() ? L"1033" : language) + L" 3: 1252 ");
  Send(Win32::INSTALLMESSAGE_COMMONDATA, L"1: 1 2: " + Property(L"ProductName") + L" ");
  Send(Win32::INSTALLMESSAGE_COMMONDATA, L"1: 2 2: 1 ");
}

void InstallRun::RunActions() {
  std::vector<ActionRow> actions;
  for (const ActionRow& row : package_.executeSequence) {
    if (row.sequence > 0) actions.push_back(row);
  }
  if (package_.executeSequence.empty()) {
    int sequence = 0;
    for (const std::wstring& action : DefaultSequence()) actions.push_back({action, L"", ++sequence});
  }
  Send(Win32::INSTALLMESSAGE_ACTIONSTART, L"Action " + ClockText() + L": INSTALL. ");
  // Generating the script: one tick per action.
  if (Running()) Answer(progress_.Reset(actions.size(), true, true));
  for (std::size_t i = 0; i < actions.size() && Running(); ++i) Answer(progress_.Report(1));
  bool copies =
      std::any_of(actions.begin(), actions.end(), [](const ActionRow& row) { return row.action == L"InstallFiles"; });
  if (Running()) Answer(progress_.Reset(actions.size() * kActionTicks + (copies ? plan_.installBytes : 0), true));
  for (const ActionRow& row : actions) {
    if (!Running()) break;
    RunAction(row);
  }
}

void InstallRun::RunAction(const ActionRow& row) {
  std::wstring text = StandardActionText(row.action);
  if (auto found = package_.actionTexts.find(row.action); found != package_.actionTexts.end()) text = found->second;
  Send(Win32::INSTALLMESSAGE_ACTIONSTART, L"Action " + ClockText() + L": " + row.action + L". " + text);
  if (!Running()) return;
  MSICONDITION condition = EvaluateCondition(row.condition, Conditions());
  if (condition == Win32::MSICONDITION_ERROR) return Fail(L"The condition of " + row.action + L" is invalid.");
  if (condition != Win32::MSICONDITION_FALSE) {
    DoAction(row.action);
  } else {
    messenger_.Verbose(L"Skipping action: " + row.action + L" (condition is false)");
  }
  if (!Running()) return;
  // The action's own share, and the bytes of files it did not copy.
  if (row.action == L"InstallFiles" && condition == Win32::MSICONDITION_FALSE) {
    Answer(progress_.Report(plan_.installBytes));
  }
  Answer(progress_.Report(kActionTicks));
  Send(Win32::INSTALLMESSAGE_INFO, L"Action ended " + ClockText() + L": " + row.action + L". Return value 1.");
  for (const ScriptedMessage& message : package_.scriptedMessages) {
    if (message.action == row.action && Running()) Send(message.type, message.text);
  }
}

std::wstring InstallRun::CachePackage() {
  std::wstring folder = L"C:\\Windows\\Installer\\";
  std::string hostFolder;
  if (!WindowsPathToHost(folder, hostFolder)) return {};
  std::error_code error;
  fs::create_directories(hostFolder, error);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = RandomHex(4) + ".msi";
    if (name.size() != 12) return {};
    std::string target = hostFolder + "/" + name;
    if (fs::exists(target, error)) continue;
    if (!fs::copy_file(package_.hostPath, target, error)) return {};
    return folder + Utf8ToUtf16Units(name);
  }
  return {};
}

void InstallRun::RemoveCachedPackage(const std::wstring& cachedPackage) {
  std::string cached;
  std::error_code error;
  if (!cachedPackage.empty() && WindowsPathToHost(cachedPackage, cached)) fs::remove(cached, error);
}

bool InstallRun::WriteRecords(std::wstring& cachedPackage) {
  InstalledProduct product;
  product.productCode = UpperAscii(Property(L"ProductCode"));
  product.upgradeCode = UpperAscii(Property(L"UpgradeCode"));
  product.productName = Property(L"ProductName");
  product.version = Property(L"ProductVersion");
  product.publisher = Property(L"Manufacturer");
  product.language = Property(L"ProductLanguage");
  product.installDate = previous_ ? previous_->installDate : DateText();
  product.installLocation = Property(L"ARPINSTALLLOCATION");
  if (product.installLocation.empty()) product.installLocation = Property(L"INSTALLDIR");
  if (previous_) {
    product.localPackage = previous_->localPackage;
  } else {
    cachedPackage = CachePackage();
    product.localPackage = cachedPackage;
  }
  if (product.localPackage.empty()) return false;
  for (const FeatureRow& row : package_.features) {
    bool local = std::find(plan_.localAfter.begin(), plan_.localAfter.end(), row.name) != plan_.localAfter.end();
    product.features.push_back({row.name, row.parent, local});
  }
  for (const ComponentRow* component : plan_.componentsAfter) {
    if (!component->id.empty()) product.components.push_back({component->id, KeyPathOf(package_, plan_, *component)});
  }
  product.files = plan_.filesAfter;
  if (previous_) product.folders = previous_->folders;
  // Folders a replaced product made now belong to its successor.
  for (const InstalledProduct& old : replaced_)
    product.folders.insert(product.folders.end(), old.folders.begin(), old.folders.end());
  for (const std::string& folder : files_.MadeFolders()) {
    std::wstring windows = HostPathToWindows(folder);
    if (!IsStandardFolder(windows)) product.folders.push_back(windows);
  }
  for (const auto& [directory, folder] : plan_.folders) product.properties.emplace_back(directory, folder);
  return WriteProduct(product);
}

bool InstallRun::RecordChanges(std::vector<std::wstring>& packages, std::vector<std::wstring>& folders) {
  std::wstring cachedPackage;
  try {
    // What the commit lets go (earlier versions kept aside, the cached
    // packages of the products it removes) goes only once the commit stays.
    std::optional<DurableCommits> durable;
    if (files_.SetsAside() || plan_.uninstall || !replaced_.empty()) durable.emplace();
    MachineTransaction transaction(MachineDb::ForThread());
    bool recorded = true;
    if (plan_.uninstall) {
      recorded = DeleteProduct(*previous_);
      packages.push_back(previous_->localPackage);
      folders = previous_->folders;
    } else if (changes_) {
      recorded = WriteRecords(cachedPackage);
    }
    // A replaced product whose records cannot all go fails the run: committed,
    // it would stay half recorded beside its successor.
    for (auto old = replaced_.begin(); recorded && old != replaced_.end(); ++old) {
      recorded = DeleteProduct(*old);
      packages.push_back(old->localPackage);
      folders.insert(folders.end(), old->folders.begin(), old->folders.end());
    }
    if (recorded) {
      NoteRecordsCommitted(work_);
      transaction.Commit();
      committed_ = true;
      return true;
    }
  } catch (const MachineDbError&) {
  } catch (...) {
    RemoveCachedPackage(cachedPackage);
    throw;
  }
  RemoveCachedPackage(cachedPackage);
  Fail(plan_.uninstall ? L"Cannot remove the product's records." : L"Cannot record the product.");
  return false;
}

void InstallRun::Commit() {
  cancellable_ = false;
  Send(Win32::INSTALLMESSAGE_COMMONDATA, L"1: 2 2: 0 ");
  progress_.Reset(kCommitTicks, true);
  std::vector<std::wstring> packages;
  std::vector<std::wstring> folders;
  if (!RecordChanges(packages, folders)) return;
  files_.Commit();
  for (const std::wstring& package : packages) {
    std::string host;
    std::error_code error;
    if (!package.empty() && WindowsPathToHost(package, host)) fs::remove(host, error);
  }
  if (previous_ && !plan_.uninstall)
    folders.insert(folders.end(), previous_->folders.begin(), previous_->folders.end());
  std::vector<std::string> hostFolders;
  for (const std::wstring& folder : folders) {
    std::string host;
    if (WindowsPathToHost(folder, host)) hostFolders.push_back(host);
  }
  RemoveEmptyFolders(hostFolders);
  progress_.Finish();
}

void InstallRun::Rollback() {
  cancellable_ = false;
  Send(Win32::INSTALLMESSAGE_COMMONDATA, L"1: 2 2: 0 ");
  Send(Win32::INSTALLMESSAGE_ACTIONSTART, L"Action " + ClockText() + L": Rollback. " + StandardActionText(L"Rollback"));
  progress_.Reset(files_.Size(), false);
  files_.Rollback([this] { progress_.Report(1); });
  for (const KeptFile& file : files_.Kept()) messenger_.Verbose(KeptFileText(file));
  progress_.Finish();
}

std::uint32_t InstallRun::Finish() {
  std::wstring name = Property(L"ProductName");
  std::uint32_t result = Win32::ERROR_SUCCESS;
  if (outcome_ == Outcome::Running) {
    result = reboot_ || EqualAsciiNoCase(Property(L"REBOOT"), L"Force") ? Win32::ERROR_SUCCESS_REBOOT_REQUIRED : 0;
    Send(Win32::INSTALLMESSAGE_INFO, L"Product: " + name + L" -- " + (plan_.uninstall ? L"Removal" : L"Installation") +
                                         L" completed successfully.");
  } else {
    result = outcome_ == Outcome::Cancelled ? Win32::ERROR_INSTALL_USEREXIT : failure_;
    Send(Win32::INSTALLMESSAGE_INFO, L"Product: " + name + L" -- Installation operation failed.");
  }
  Send(Win32::INSTALLMESSAGE_INFO, L"Windows Installer " + std::wstring(plan_.uninstall ? L"removed" : L"installed") +
                                       L" the product. Product Name: " + name + L". Product Version: " +
                                       Property(L"ProductVersion") + L". Product Language: " +
                                       Property(L"ProductLanguage") + L". Manufacturer: " + Property(L"Manufacturer") +
                                       L". Installation success or error status: " + std::to_wstring(result) + L".");
  messenger_.PropertyDump({properties_.begin(), properties_.end()});
  Send(Win32::INSTALLMESSAGE_TERMINATE, L"");
  return result;
}

std::uint32_t InstallRun::Execute() {
  std::wstring productCode = UpperAscii(package_.Property(L"ProductCode"));
  InstalledProduct installed;
  if (ReadProduct(productCode, installed)) previous_ = std::move(installed);
  SetProperties();
  // Both the package and the command line may name hidden properties.
  std::wstring hidden = package_.Property(L"MsiHiddenProperties");
  for (const auto& [name, value] : commandLine_) {
    if (name == L"MsiHiddenProperties") hidden += L';' + value;
  }
  std::vector<std::wstring> hiddenValues;
  for (const std::wstring& name : SplitList(hidden, L';')) hiddenValues.push_back(Property(name));
  messenger_.HideProperties(hidden, hiddenValues);
  for (const std::wstring& line : recovered_) messenger_.Verbose(line);
  messenger_.Verbose(L"Command Line: " + FormatCommandLine(commandLine_, hidden));
  if (previous_ && CompareVersions(previous_->version, Property(L"ProductVersion")) != 0) {
    Begin();
    Fail(L"Version " + previous_->version + L" of the product is installed.");
    messenger_.Send(Win32::INSTALLMESSAGE_ERROR,
                    L"Another version of this product is already installed. Installation of this version cannot "
                    L"continue.");
    failure_ = Win32::ERROR_PRODUCT_VERSION;
    return Finish();
  }
  // Only a first installation looks for related products.
  if (!previous_) DetectRelatedProducts();
  std::wstring reason;
  bool planned = MakePlan(package_, properties_, previous_ ? &*previous_ : nullptr, migrated_, plan_, reason);
  for (const auto& [directory, folder] : plan_.folders) properties_[directory] = folder;
  changes_ = previous_ || !plan_.localAfter.empty() || Property(L"REMOVE").empty();
  Begin();
  if (!planned) Fail(reason);
  try {
    if (Running()) RunActions();
    if (Running()) Commit();
  } catch (const std::exception& error) {
    // Committed, the records hold the run: what is left is clean-up, which
    // the next run finishes from the work folder.
    if (committed_) throw;
    Fail(L"The installation stopped on an unexpected error: " + Utf8ToUtf16Units(error.what()));
  }
  // A rollback cut short by another exception leaves the work folder whole
  // for the next run.
  if (!Running()) Rollback();
  return Finish();
}

}  // namespace Platform::MsiEngine
