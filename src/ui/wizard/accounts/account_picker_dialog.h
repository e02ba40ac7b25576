#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "discovery/ldap/ldap_factory.h"
#include "installer/framework/accounts/select_users.h"
#include "ui/wizard/dialogs/list_dialog.h"
#include "ui/wizard/workers/worker_run.h"

// The installer's own account picker, a modal list dialog: the accounts of
// this machine at once, and on a machine joined to a domain also the users
// (and groups, when asked) of the domain's directory, read on a worker thread
// while a note under the list says so; a failed read leaves the machine's
// accounts with a note that the domain's could not be read (the error goes
// to the log). A press on a row chooses that account and names it in the
// line over the list; OK (kConfirmCommand) ends the dialog with it and is
// disabled until one is chosen; Cancel (kCancelCommand) and closing the
// window end it without a choice. One account is chosen at a time. The read
// is a WorkerRun: however the dialog ends while the directory is read, the
// read's call is stopped, which ends its LDAP connect or request at once, and
// its result is dropped; nothing waits for the directory. UI thread only.
namespace OrvaInstaller {

// Where the picker finds its accounts. The defaults are this machine's.
struct AccountPickerSources {
  std::function<std::vector<EnterpriseInstaller::DirectoryPickerItem>(bool groups)> machine;
  // The domain the machine is joined to; empty: no directory is read.
  std::wstring domain;
  // The domain's directory, opened on the worker thread.
  std::function<std::shared_ptr<DedIzeriz::LdapFactory>()> directory;

  static AccountPickerSources ThisMachine();
};

class AccountPickerDialog : public ListDialog {
 public:
  AccountPickerDialog(bool groups, AccountPickerSources sources);

  const std::optional<EnterpriseInstaller::DirectoryPickerItem>& GetChosen() const { return chosen_; }
  // Whether the directory is still being read.
  bool IsReadingDirectory() const { return reading_; }

 protected:
  void OnRowPressed(std::size_t index) override;
  // Starts reading the directory once the window is there.
  std::intptr_t OnInitDialog() override;

 private:
  struct DirectoryAccounts {
    std::vector<EnterpriseInstaller::DirectoryPickerItem> items;
    bool more = false;
  };

  void ShowItems(const std::wstring& note);
  void DirectoryRead(CheckOutcome outcome, const Common::Error& error);

  bool groups_;
  AccountPickerSources sources_;
  std::vector<EnterpriseInstaller::DirectoryPickerItem> items_;
  std::optional<EnterpriseInstaller::DirectoryPickerItem> chosen_;
  std::shared_ptr<DirectoryAccounts> read_ = std::make_shared<DirectoryAccounts>();
  bool reading_ = false;
  // Last: it goes first, stopping the read before what its outcome reaches.
  WorkerRun run_;
};

}  // namespace OrvaInstaller
