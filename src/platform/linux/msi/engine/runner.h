#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/msi/engine/cabinet.h"
#include "platform/linux/msi/engine/command_line.h"
#include "platform/linux/msi/engine/condition.h"
#include "platform/linux/msi/engine/files.h"
#include "platform/linux/msi/engine/package.h"
#include "platform/linux/msi/engine/plan.h"
#include "platform/linux/msi/engine/progress.h"
#include "platform/linux/msi/engine/records.h"
#include "platform/linux/msi/engine/ui.h"

// One installation run over a package that has been read: properties,
// the plan, the actions of its InstallExecuteSequence, then commit or
// rollback. Private to the engine.
namespace Platform::MsiEngine {

enum class Outcome { Running, Cancelled, Failed };

class InstallRun {
 public:
  // database: the package's, open for its streams while the run lasts.
  // recovered: lines for the log about the work folders of dead runs.
  InstallRun(Package package, LibmsiDatabase* database, PropertyList commandLine, std::string workFolder,
             std::vector<std::wstring> recovered)
      : package_(std::move(package)),
        database_(database),
        commandLine_(std::move(commandLine)),
        messenger_(CurrentUiSettings()),
        progress_(messenger_),
        work_(std::move(workFolder)),
        files_(work_),
        recovered_(std::move(recovered)) {}

  // The result of MsiInstallProduct. Before the records commit, any failure
  // (an exception too) rolls the run back and answers a failure; once they
  // have, the run has succeeded, and a failure in the clean-up that follows
  // is logged and left to the next run.
  std::uint32_t Execute();
  // Whether nothing in the work folder is needed any more: the changes are
  // committed and durable, or wholly rolled back. Otherwise the next run
  // finishes them from the folder's journal.
  bool Settled() const;

 private:
  void SetProperties();
  std::wstring Property(const std::wstring& name) const {
    auto found = properties_.find(name);
    return found == properties_.end() ? std::wstring() : found->second;
  }
  ConditionContext Conditions() const;

  // Sends a message and acts on the answer.
  void Send(std::uint32_t type, const std::wstring& text);
  void Answer(int answer);
  // Fails the run and logs why.
  void Fail(const std::wstring& reason) noexcept;
  bool Running() const { return outcome_ == Outcome::Running; }
  // A line for the log that memory or the disk cannot take is lost, never
  // thrown: it must not change how the run ends.
  void LogQuietly(const std::wstring& line) noexcept;
  // The same for "<happened>: <the error's text>. <follows>".
  void LogError(const wchar_t* happened, const std::exception& error, const wchar_t* follows) noexcept;

  // Reads what the run decides on (the installed product, the related ones)
  // and plans; a version of the product other than the package's fails it.
  void Prepare();
  // An exception that ended the run's actions or its commit.
  void Stopped(const std::exception& error) noexcept;
  void Begin();
  void RunActions();
  void RunAction(const ActionRow& row);
  void DoAction(const std::wstring& action);
  void DetectRelatedProducts();
  void FindRelatedProducts();
  void CheckLaunchConditions();
  void RemoveExistingProducts();
  void RemoveFiles();
  void InstallFiles();
  bool ExtractFiles(std::vector<StagedFile>& staged);
  // Journals the removal of the files (hosts: their host paths, empty for a
  // file that stays); false, with the run failed, when it cannot.
  bool ExpectRemovals(const std::vector<std::wstring>& paths, std::vector<std::string>& hosts);
  bool RemoveFile(const std::wstring& windowsPath, const std::string& host);
  // Sets aside the cached packages of the products the run removes that no
  // action has set aside with their files, so the commit lets them go with
  // the rest and a rollback brings them back.
  bool ReleasePackages();
  // The package cached with the product's records: the one cached before,
  // or a new copy placed as a change of the run. Empty, with the run
  // failed, when it cannot be made.
  std::wstring CachedPackage();
  // The upper-cased files that products other than this one and those it
  // replaced hold; read at first need, and again once RemoveExistingProducts
  // has changed what is replaced.
  const std::set<std::wstring>& OtherProductsFiles();
  void Commit();
  // Every record change of the run (the product's records, the removal of
  // those it replaces) in one machine-database transaction, so a run that
  // fails or dies here leaves each product's records whole or absent. Runs
  // no message, action or child process: other threads and processes wait
  // for the machine's write lock only as long as the writes take. The
  // transaction also says which work folder's run committed (its journal's
  // truth), and is on disk when it returns. False, with the run failed,
  // when the records are left as they were.
  bool RecordChanges(const std::wstring& cachedPackage);
  // Records the installed product with its cached package.
  bool WriteRecords(const std::wstring& cachedPackage);
  // What the commit leaves behind: the copies kept aside, empty folders.
  void CleanUp();
  // Rolls back in the run; a rollback cut short by an exception leaves the
  // work folder whole for the next run.
  void RollBackInRun() noexcept;
  void Rollback();
  std::uint32_t Finish() noexcept;

  Package package_;
  LibmsiDatabase* database_;
  PropertyList commandLine_;
  RunMessenger messenger_;
  ProgressReporter progress_;
  std::string work_;
  FileTransaction files_;
  std::vector<std::wstring> recovered_;
  Properties properties_;
  std::optional<InstalledProduct> previous_;
  Plan plan_;
  std::vector<std::pair<std::wstring, std::wstring>> related_;  // action property, product code
  std::vector<InstalledProduct> replaceable_;                   // related products RemoveExistingProducts removes
  std::vector<InstalledProduct> replaced_;                      // those it removed: gone at the commit
  std::set<std::wstring> releasedPackages_;                     // cached packages set aside
  MigratedFeatures migrated_;
  std::optional<std::set<std::wstring>> otherFiles_;  // OtherProductsFiles, once read
  Outcome outcome_ = Outcome::Running;
  bool cancellable_ = true;
  bool reboot_ = false;
  bool changes_ = true;    // false when the run has nothing to record
  bool committed_ = false;  // the records are committed: nothing is rolled back
  bool durable_ = true;     // and on disk, so what was kept aside may go
  bool rolledBack_ = false;  // wholly, in the run
  bool refused_ = false;     // another version is installed: nothing began
  std::uint32_t failure_ = Win32::ERROR_INSTALL_FAILURE;
};

}  // namespace Platform::MsiEngine
