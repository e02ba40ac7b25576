/*
 * Takes one installation from a package already read to its result code: Execute prepares and
 * plans, runs the sequenced actions, commits, and rolls back if the run has ended early. The steps
 * share outcome_, which leaves Running at most once, through a failure or a cancelling answer to a
 * message, and they test it before going on. Prepare must come first, because conditions, records
 * and messages read the properties and the plan it fills. File changes go through files_ and can
 * be undone until the records commit; from then on the run counts as a success and only clean-up
 * is left.
 */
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

// Progress is counted in bytes of copied files, so each action gets a fixed share on the same
// scale.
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

// The fallback text of an action: RunAction prefers the package's own. Empty for a name not
// listed, such as InstallInitialize.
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
  // Compared with a trailing backslash, so "C:" becomes "C:\", three characters, and counts as a
  // drive root. An empty path stays empty and passes the same size test, so WriteRecords does not
  // record it as a product folder.
  std::wstring withSlash = folder.empty() || folder.back() == L'\\' ? folder : folder + L'\\';
  for (const auto& standard : StandardFolders()) {
    if (EqualAsciiNoCase(standard.second, withSlash)) return true;
  }
  return withSlash.size() <= 3;  // a drive root
}

}  // namespace

// Later writes win: the machine's properties, then the package's, the command line's, and last
// those of the installed product. previous_ must therefore be read before this runs.
void InstallRun::SetProperties() {
  AddMachineProperties(properties_);
  properties_[L"Privileged"] = L"1";
  properties_[L"AdminUser"] = L"1";
  properties_[L"UILevel"] = std::to_wstring(CurrentUiSettings().internalLevel);
  for (const auto& [name, value] : package_.properties) properties_[name] = value;
  for (const auto& [name, value] : commandLine_) properties_[name] = value;
  // An installed product keeps its folders whatever a later command line says.
  if (previous_) AddInstalledProperties(*previous_, properties_);
  // Set last, so nothing above can replace it. InstallProduct puts the original path back into
  // hostPath after reading a transformed copy, so this names the package the caller gave.
  properties_[L"OriginalDatabase"] = Utf8ToUtf16Units(package_.hostPath);
}

// The callbacks hold this and read the run's properties and plan when they are called, so the
// context must not outlive the run.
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
      // '!' tells the state before the run, '&' the change it makes. A feature newly chosen gives
      // '!' absent and '&' local; one being removed gives '!' local and '&' absent; one that stays
      // local gives '!' local and '&' unknown.
      if (localAfter == localBefore) return Win32::INSTALLSTATE_UNKNOWN;  // no action
      return localAfter ? Win32::INSTALLSTATE_LOCAL : Win32::INSTALLSTATE_ABSENT;
    }
    const ComponentRow* component = package_.FindComponent(name);
    if (component == nullptr) return Win32::INSTALLSTATE_UNKNOWN;
    // Compares addresses, not names: componentsAfter must point at the rows held in package_,
    // which must not move once the plan is made.
    bool after =
        std::find(plan_.componentsAfter.begin(), plan_.componentsAfter.end(), component) != plan_.componentsAfter.end();
    return after ? Win32::INSTALLSTATE_LOCAL : Win32::INSTALLSTATE_ABSENT;
  };
  return context;
}

void InstallRun::Send(std::uint32_t type, const std::wstring& text) { Answer(messenger_.Send(type, text)); }

// Answers stop counting once the run has ended or Commit or Rollback has begun, so a late cancel
// cannot break off either. A cancel and an abort end differently: Finish answers the first with a
// user exit and the second with failure_.
void InstallRun::Answer(int answer) {
  if (!Running() || !cancellable_) return;
  if (answer == Win32::IDCANCEL) {
    outcome_ = Outcome::Cancelled;
    messenger_.Verbose(L"The user cancelled the installation.");
  } else if (answer == Win32::IDABORT) {
    Fail(L"The installation was aborted.");
  }
}

// The first reason wins: later calls neither change the outcome nor log. The outcome is set before
// the line is written, so losing the line cannot leave the run going.
void InstallRun::Fail(const std::wstring& reason) noexcept {
  if (!Running()) return;
  outcome_ = Outcome::Failed;
  LogQuietly(reason);
}

void InstallRun::LogQuietly(const std::wstring& line) noexcept {
  try {
    messenger_.Verbose(line);
  } catch (const std::exception&) {
    // The line is lost with the memory or the disk it needed; the run's
    // outcome is not.
  }
}

void InstallRun::LogError(const wchar_t* happened, const std::exception& error, const wchar_t* follows) noexcept {
  // LogQuietly guards only the sending. Joining the text needs memory too, and an exception
  // leaving a noexcept method would end the process.
  try {
    LogQuietly(happened + (L": " + Utf8ToUtf16Units(error.what())) + L". " + follows);
  } catch (const std::exception&) {
  }
}

// Prepare calls this on both of its ways out, after the hidden values are registered with the
// messenger.
void InstallRun::Begin() {
  Send(Win32::INSTALLMESSAGE_INITIALIZE, L"");
  std::wstring language = Property(L"ProductLanguage");
  Send(Win32::INSTALLMESSAGE_COMMONDATA, L"1: 0 2: " + (language.empty() ? L"1033" : language) + L" 3: 1252 ");
  Send(Win32::INSTALLMESSAGE_COMMONDATA, L"1: 1 2: " + Property(L"ProductName") + L" ");
  // Commit and Rollback send the same message with a final 0 when they stop taking cancels.
  Send(Win32::INSTALLMESSAGE_COMMONDATA, L"1: 2 2: 1 ");
}

void InstallRun::RunActions() {
  std::vector<ActionRow> actions;
  // Rows without a positive sequence number never run. The rest keep the order in which the
  // package holds them, as nothing is sorted here.
  for (const ActionRow& row : package_.executeSequence) {
    if (row.sequence > 0) actions.push_back(row);
  }
  // Tests the package's table, not the filtered list: a table whose rows are all switched off runs
  // no action instead of the default ones.
  if (package_.executeSequence.empty()) {
    int sequence = 0;
    for (const std::wstring& action : DefaultSequence()) actions.push_back({action, L"", ++sequence});
  }
  Send(Win32::INSTALLMESSAGE_ACTIONSTART, L"Action " + ClockText() + L": INSTALL. ");
  // Generating the script: one tick per action.
  if (Running()) Answer(progress_.Reset(actions.size(), true, true));
  for (std::size_t i = 0; i < actions.size() && Running(); ++i) Answer(progress_.Report(1));
  // The bytes are counted only when InstallFiles is in the sequence, since no other row would
  // report them. With the 16 default actions and 3,000,000 bytes the total is 16 * 1000 +
  // 3,000,000 = 3,016,000 ticks.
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
  // Evaluated at the action's turn, so it sees the properties and the plan as earlier actions left
  // them.
  MSICONDITION condition = EvaluateCondition(row.condition, Conditions());
  if (condition == Win32::MSICONDITION_ERROR) return Fail(L"The condition of " + row.action + L" is invalid.");
  // Only a plain false skips the action; MSICONDITION_NONE runs it.
  if (condition != Win32::MSICONDITION_FALSE) {
    DoAction(row.action);
  } else {
    messenger_.Verbose(L"Skipping action: " + row.action + L" (condition is false)");
  }
  // An action that ended the run reports no progress and no end line. A skipped one gets both,
  // which keeps the total set in RunActions right.
  if (!Running()) return;
  // The action's own share, and the bytes of files it did not copy.
  if (row.action == L"InstallFiles" && condition == Win32::MSICONDITION_FALSE) {
    Answer(progress_.Report(plan_.installBytes));
  }
  Answer(progress_.Report(kActionTicks));
  Send(Win32::INSTALLMESSAGE_INFO, L"Action ended " + ClockText() + L": " + row.action + L". Return value 1.");
  // The package's own messages for this action follow its end line. Each answer can end the run,
  // so the loop tests it before every send.
  for (const ScriptedMessage& message : package_.scriptedMessages) {
    if (message.action == row.action && Running()) Send(message.type, message.text);
  }
}

// Called before the record transaction, so no other process waits for the database while the
// package is copied.
std::wstring InstallRun::CachedPackage() {
  if (previous_) return previous_->localPackage;
  const std::wstring folder = L"C:\\Windows\\Installer\\";
  std::string hostFolder;
  std::error_code error;
  if (WindowsPathToHost(folder, hostFolder)) {
    fs::create_directories(hostFolder, error);  // the machine's, never the product's
    // Copied in the work folder, then placed like the product's files: a
    // run that does not commit takes it away again, however it ends.
    const std::string staged = work_ + "/package.msi";
    if (fs::copy_file(package_.hostPath, staged, fs::copy_options::overwrite_existing, error)) {
      // Only a name already taken leads to another try; a failed placement ends the loop and fails
      // the run.
      for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = RandomHex(4) + ".msi";
        // Eight hex digits and ".msi" make 12 characters; a name of another length is not used.
        if (name.size() != 12) break;
        const std::string target = hostFolder + "/" + name;
        // Looks at the entry itself without following links, so a dangling link also counts as
        // taken.
        if (fs::exists(fs::symlink_status(target, error))) continue;
        if (files_.Place(staged, target)) return folder + Utf8ToUtf16Units(name);
        break;
      }
    }
  }
  Fail(L"Cannot cache the package in " + folder);
  return {};
}

bool InstallRun::ReleasePackages() {
  std::vector<std::wstring> packages;
  // An uninstall plan needs an installed product: previous_ is used here without a test.
  if (plan_.uninstall) packages.push_back(previous_->localPackage);
  for (const InstalledProduct& old : replaced_) packages.push_back(old.localPackage);
  // releasedPackages_ holds upper-cased paths, so the lookup must upper-case too. A package
  // already set aside with its product's files must not be removed twice.
  std::erase_if(packages, [this](const std::wstring& package) {
    return package.empty() || releasedPackages_.count(UpperAscii(package)) != 0;
  });
  if (packages.empty()) return true;
  std::vector<std::string> hosts;
  // All removals are journaled before the first is made, so a run that dies between two of them
  // leaves a journal that covers both. hosts runs parallel to packages.
  if (!ExpectRemovals(packages, hosts)) return false;
  for (std::size_t i = 0; i < packages.size(); ++i) {
    if (!RemoveFile(packages[i], hosts[i])) return false;
  }
  return true;
}

// Builds the whole record anew from the properties and the plan, carrying over only what a
// reinstallation must keep. Runs inside RecordChanges' transaction.
bool InstallRun::WriteRecords(const std::wstring& cachedPackage) {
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
  product.localPackage = cachedPackage;
  // A product is not recorded without its package; the false makes RecordChanges fail the run.
  if (product.localPackage.empty()) return false;
  // Every feature is recorded, with those not installed marked as not local, so a later run can
  // tell the two apart.
  for (const FeatureRow& row : package_.features) {
    bool local = std::find(plan_.localAfter.begin(), plan_.localAfter.end(), row.name) != plan_.localAfter.end();
    product.features.push_back({row.name, row.parent, local});
  }
  for (const ComponentRow* component : plan_.componentsAfter) {
    if (!component->id.empty()) product.components.push_back({component->id, KeyPathOf(package_, plan_, *component)});
  }
  product.files = plan_.filesAfter;
  // Folders made by earlier runs are carried forward, as this run's MadeFolders does not name them
  // and a later CleanUp could not find them.
  if (previous_) product.folders = previous_->folders;
  // Folders a replaced product made now belong to its successor.
  for (const InstalledProduct& old : replaced_)
    product.folders.insert(product.folders.end(), old.folders.begin(), old.folders.end());
  for (const std::string& folder : files_.MadeFolders()) {
    std::wstring windows = HostPathToWindows(folder);
    if (!IsStandardFolder(windows)) product.folders.push_back(windows);
  }
  // The resolved folders are kept with the product, which lets a later run use the same ones.
  for (const auto& [directory, folder] : plan_.folders) product.properties.emplace_back(directory, folder);
  return WriteProduct(product);
}

// Only a database error is turned into a failure here. Others, such as RecordsUnreadable, pass on
// to Execute, where Stopped words them.
bool InstallRun::RecordChanges(const std::wstring& cachedPackage) {
  try {
    RequireCommitMarks();
    MachineTransaction transaction(MachineDb::ForThread());
    bool recorded = true;
    if (plan_.uninstall) {
      recorded = DeleteProduct(*previous_);
    } else if (changes_) {
      recorded = WriteRecords(cachedPackage);
    }
    // A replaced product whose records cannot all go fails the run: committed,
    // it would stay half recorded beside its successor.
    for (auto old = replaced_.begin(); recorded && old != replaced_.end(); ++old) recorded = DeleteProduct(*old);
    if (recorded) {
      // The mark is written inside the transaction, so it and the records stand or fall together.
      // A mark without records would make the next run keep changes that were never recorded.
      NoteRecordsCommitted(work_);
      transaction.Commit();
      // Set only once Commit has returned: from here Stopped no longer fails the run and Settled
      // looks at durable_.
      committed_ = true;
      return true;
    }
  } catch (const MachineDbError&) {
  }
  Fail(plan_.uninstall ? L"Cannot remove the product's records." : L"Cannot record the product.");
  return false;
}

// The order matters: old packages are set aside and the new one placed while both can still be
// undone, then the records commit, and only then is anything let go. A return before that leaves
// the run ended, and Execute rolls it back.
void InstallRun::Commit() {
  cancellable_ = false;
  Send(Win32::INSTALLMESSAGE_COMMONDATA, L"1: 2 2: 0 ");
  progress_.Reset(kCommitTicks, true);
  if (!ReleasePackages()) return;
  const std::wstring cachedPackage = changes_ && !plan_.uninstall ? CachedPackage() : std::wstring();
  if (!Running() || !RecordChanges(cachedPackage)) return;
  // What the commit lets go goes only once it stays: a power cut could take
  // back a commit that is not on disk yet.
  if (files_.SetsAside() && !MakeRecordsDurable()) {
    durable_ = false;
    LogQuietly(L"The installation is recorded, but its records could not be written through to the disk; what it "
               L"kept aside stays in its work folder for the next installation.");
  } else {
    CleanUp();
  }
  progress_.Finish();
}

// Runs only after the records commit, as it gives up the copies a rollback would need. A folder
// without a host path is passed over.
void InstallRun::CleanUp() {
  files_.Commit();
  std::vector<std::wstring> folders;
  if (previous_) folders = previous_->folders;
  for (const InstalledProduct& old : replaced_) folders.insert(folders.end(), old.folders.begin(), old.folders.end());
  std::vector<std::string> hostFolders;
  for (const std::wstring& folder : folders) {
    std::string host;
    if (WindowsPathToHost(folder, host)) hostFolders.push_back(host);
  }
  RemoveEmptyFolders(hostFolders);
}

void InstallRun::Rollback() {
  cancellable_ = false;
  Send(Win32::INSTALLMESSAGE_COMMONDATA, L"1: 2 2: 0 ");
  Send(Win32::INSTALLMESSAGE_ACTIONSTART, L"Action " + ClockText() + L": Rollback. " + StandardActionText(L"Rollback"));
  progress_.Reset(files_.Size(), false);
  // The answers to these reports are dropped: a rollback cannot be cancelled.
  files_.Rollback([this] { progress_.Report(1); });
  for (const KeptFile& file : files_.Kept()) messenger_.Verbose(KeptFileText(file));
  progress_.Finish();
}

void InstallRun::RollBackInRun() noexcept {
  try {
    Rollback();
    // A file that could not be put back keeps this false, as does an exception, so the work folder
    // stays for the next run.
    rolledBack_ = files_.Kept().empty();
  } catch (const std::exception& error) {
    LogError(L"The rollback stopped on an unexpected error", error, L"The next installation finishes it.");
  }
}

bool InstallRun::Settled() const { return committed_ ? durable_ : rolledBack_; }

// The result is fixed before the closing messages, which therefore cannot change it. A run whose
// clean-up threw after the commit is still Running here and answers success.
std::uint32_t InstallRun::Finish() noexcept {
  std::uint32_t result = Win32::ERROR_SUCCESS;
  if (outcome_ == Outcome::Running) {
    result = reboot_ ? Win32::ERROR_SUCCESS_REBOOT_REQUIRED : Win32::ERROR_SUCCESS;
  } else {
    result = outcome_ == Outcome::Cancelled ? Win32::ERROR_INSTALL_USEREXIT : failure_;
  }
  try {
    std::wstring name = Property(L"ProductName");
    Send(Win32::INSTALLMESSAGE_INFO, L"Product: " + name + L" -- " +
                                         (outcome_ != Outcome::Running ? L"Installation operation failed."
                                          : plan_.uninstall           ? L"Removal completed successfully."
                                                                      : L"Installation completed successfully."));
    Send(Win32::INSTALLMESSAGE_INFO, L"Windows Installer " + std::wstring(plan_.uninstall ? L"removed" : L"installed") +
                                         L" the product. Product Name: " + name + L". Product Version: " +
                                         Property(L"ProductVersion") + L". Product Language: " +
                                         Property(L"ProductLanguage") + L". Manufacturer: " +
                                         Property(L"Manufacturer") + L". Installation success or error status: " +
                                         std::to_wstring(result) + L".");
    messenger_.PropertyDump({properties_.begin(), properties_.end()});
    Send(Win32::INSTALLMESSAGE_TERMINATE, L"");
  } catch (const std::exception&) {
    // The answer stands whether or not the last messages could be sent.
  }
  return result;
}

void InstallRun::Prepare() {
  // Read from the package directly, because properties_ is still empty: SetProperties needs to
  // know the installed product first.
  std::wstring productCode = UpperAscii(package_.Property(L"ProductCode"));
  InstalledProduct installed;
  if (ReadProduct(productCode, installed)) previous_ = std::move(installed);
  SetProperties();
  // Read now, so that the answer at the run's end needs no memory.
  if (EqualAsciiNoCase(Property(L"REBOOT"), L"Force")) reboot_ = true;
  // Both the package and the command line may name hidden properties.
  std::wstring hidden = package_.Property(L"MsiHiddenProperties");
  // Both lists are joined: "A;B" in the package and "C" on the command line hide A, B and C. The
  // values are looked up after SetProperties and registered before the first line is logged, so
  // the command line below is not written with them in clear.
  for (const auto& [name, value] : commandLine_) {
    if (name == L"MsiHiddenProperties") hidden += L';' + value;
  }
  std::vector<std::wstring> hiddenValues;
  for (const std::wstring& name : SplitList(hidden, L';')) hiddenValues.push_back(Property(name));
  messenger_.HideProperties(hidden, hiddenValues);
  for (const std::wstring& line : recovered_) messenger_.Verbose(line);
  messenger_.Verbose(L"Command Line: " + FormatCommandLine(commandLine_, hidden));
  // Applies to the same product code only. With 1.2.0 installed and 1.3.0 in the package, the run
  // ends with ERROR_PRODUCT_VERSION and, as nothing has begun, without a rollback.
  if (previous_ && CompareVersions(previous_->version, Property(L"ProductVersion")) != 0) {
    Begin();
    // Fails before the message is shown, so the user's answer cannot turn the result into a
    // cancel.
    Fail(L"Version " + previous_->version + L" of the product is installed.");
    messenger_.Send(Win32::INSTALLMESSAGE_ERROR,
                    L"Another version of this product is already installed. Installation of this version cannot "
                    L"continue.");
    failure_ = Win32::ERROR_PRODUCT_VERSION;
    refused_ = true;
    return;
  }
  // Only a first installation looks for related products.
  if (!previous_) DetectRelatedProducts();
  std::wstring reason;
  bool planned = MakePlan(package_, properties_, previous_ ? &*previous_ : nullptr, migrated_, plan_, reason);
  // Conditions, and the install location in WriteRecords, then see the folders as planned instead
  // of as given.
  for (const auto& [directory, folder] : plan_.folders) properties_[directory] = folder;
  // False only when the product is not installed, the plan leaves no feature local and REMOVE is
  // set, as with REMOVE=ALL for an absent product. Commit then caches no package and writes no
  // product record.
  changes_ = previous_ || !plan_.localAfter.empty() || Property(L"REMOVE").empty();
  Begin();
  // Reported after Begin, so the opening messages come before the failure.
  if (!planned) Fail(reason);
}

void InstallRun::Stopped(const std::exception& error) noexcept {
  if (committed_) {
    // The records hold the run: what is left is clean-up, which the removal
    // of the work folder, or else the next run, finishes.
    LogError(L"The installation is recorded; its clean-up stopped on an unexpected error", error,
             L"The next installation finishes it.");
    return;
  }
  try {
    const std::wstring what = Utf8ToUtf16Units(error.what());
    if (dynamic_cast<const RecordsUnreadable*>(&error) != nullptr) {
      Fail(L"Windows Installer cannot read the machine's records of installed products. " + what);
    } else {
      Fail(L"The installation stopped on an unexpected error: " + what);
    }
  } catch (const std::exception&) {
    // Building the text can itself run out of memory before Fail is reached. Without this the
    // outcome would stay Running and Finish would answer success.
    if (Running()) outcome_ = Outcome::Failed;
  }
}

std::uint32_t InstallRun::Execute() {
  try {
    Prepare();
    if (Running()) RunActions();
    if (Running()) Commit();
  } catch (const std::exception& error) {
    Stopped(error);
  }
  // A committed run never gets here as ended, because Stopped leaves its outcome alone; rolling
  // back then would undo files the records name.
  if (!Running() && !refused_) RollBackInRun();
  return Finish();
}

}  // namespace Platform::MsiEngine
