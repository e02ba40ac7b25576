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

  // The result of MsiInstallProduct.
  std::uint32_t Execute();
  // Whether the work folder holds files the rollback could not put back.
  bool KeptFiles() const { return !files_.Kept().empty(); }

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
  void Fail(const std::wstring& reason);
  bool Running() const { return outcome_ == Outcome::Running; }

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
  bool RecordChanges(std::vector<std::wstring>& packages, std::vector<std::wstring>& folders);
  // Records the installed product; cachedPackage names the copy of the
  // package it made for a first installation.
  bool WriteRecords(std::wstring& cachedPackage);
  std::wstring CachePackage();
  // Removes the copy CachePackage made, when the records that name it are
  // not committed.
  static void RemoveCachedPackage(const std::wstring& cachedPackage);
  void Rollback();
  std::uint32_t Finish();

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
  MigratedFeatures migrated_;
  std::optional<std::set<std::wstring>> otherFiles_;  // OtherProductsFiles, once read
  Outcome outcome_ = Outcome::Running;
  bool cancellable_ = true;
  bool reboot_ = false;
  bool changes_ = true;    // false when the run has nothing to record
  bool committed_ = false;  // the records are committed: nothing is rolled back
  std::uint32_t failure_ = Win32::ERROR_INSTALL_FAILURE;
};

}  // namespace Platform::MsiEngine
