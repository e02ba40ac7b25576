/*
 * Fills a list from two sources in two steps. The constructor shows the machine's accounts and, if
 * a domain is set, a note; OnInitDialog then starts the directory read on a worker. Its outcome
 * arrives in DirectoryRead, which appends the accounts not yet listed and shows the rows again.
 * Rows and items_ share one order, which is how a pressed row finds its account.
 */
#include "ui/wizard/accounts/account_picker_dialog.h"

#include <set>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "core/strings/to_lower.h"
#include "discovery/exchange/domain_directory.h"
#include "logging/record/log.h"
#include "ui/wizard/accounts/offered_accounts.h"

namespace OrvaInstaller {

namespace EI = EnterpriseInstaller;

namespace {

// The account, and the directory's display name where it says more.
std::wstring RowText(const EI::DirectoryPickerItem& item) {
  const std::wstring account = OfferedAccountName(item);
  // Without a backslash, find gives npos, and adding 1 wraps to 0, so the whole name is taken.
  // "CORP\anna" gives "anna".
  const std::wstring user = account.substr(account.find(L'\\') + 1);
  return item.name.empty() || item.name == user ? account : account + L" (" + item.name + L")";
}

}  // namespace

AccountPickerSources AccountPickerSources::ThisMachine() {
  return {&ListMachineAccounts, JoinedDomainName(), &DedIzeriz::CreateDomainDirectory};
}

AccountPickerDialog::AccountPickerDialog(bool groups, AccountPickerSources sources)
    : ListDialog(Common::GetLocalizedString(groups ? Common::Msg::AccountPickerTitleUsersAndGroups
                                                   : Common::Msg::AccountPickerTitleUsers),
                 std::nullopt),
      groups_(groups),
      sources_(std::move(sources)),
      run_(*this, [this](CheckOutcome outcome, const Common::Error& error) { DirectoryRead(outcome, error); }) {
  debugName_ = L"::AccountPickerDialog";
  items_ = sources_.machine(groups_);
  SetLineText(Common::GetLocalizedString(Common::Msg::AccountPickerPrompt));
  GetOkButton()->SetEnabled(false);
  // Set before the read starts, so the dialog opens with its reading note already in place.
  reading_ = !sources_.domain.empty();
  ShowItems(reading_ ? Common::Format(Common::GetLocalizedString(Common::Msg::AccountPickerReading), sources_.domain)
                     : L"");
}

std::intptr_t AccountPickerDialog::OnInitDialog() {
  const std::intptr_t result = ListDialog::OnInitDialog();
  // Keeps a second call from starting another read while one runs or after one has ended.
  if (reading_ && !run_.IsRunning()) {
    // Captures copies and the shared result, not the dialog, so a stopped call that is still
    // winding down touches nothing the dialog owned.
    run_.Start(MakeCallOperation("ReadDirectoryAccountsOperation", [open = sources_.directory, read = read_,
                                                                    domain = sources_.domain, groups = groups_] {
      // The worker fills this, and the UI thread looks at it only once the outcome has arrived.
      read->items = ListDirectoryAccounts(*open(), domain, groups, read->more);
    }));
  }
  return result;
}

void AccountPickerDialog::ShowItems(const std::wstring& note) {
  std::vector<std::wstring> texts;
  for (const EI::DirectoryPickerItem& item : items_) texts.push_back(RowText(item));
  // A note takes precedence: the text for an empty list must not appear while the directory is
  // still being read or after it failed.
  const bool none = texts.empty() && note.empty();
  ShowRows(texts, none ? Common::GetLocalizedString(Common::Msg::AccountPickerNoAccounts) : note);
}

void AccountPickerDialog::DirectoryRead(CheckOutcome outcome, const Common::Error& error) {
  reading_ = false;
  if (outcome == CheckOutcome::kFailed) {
    Logging::LogError(nullptr, error);
    ShowItems(Common::Format(Common::GetLocalizedString(Common::Msg::AccountPickerDirectoryFailed), sources_.domain));
    return;
  }
  // Only the note goes; the machine's accounts stay on offer.
  if (outcome == CheckOutcome::kCancelled) return ShowItems(L"");
  // On a domain controller its own accounts are the domain's.
  std::set<std::wstring> offered;
  // Keys are in lower case, so "CORP\Anna" and "corp\anna" count as one account.
  for (const EI::DirectoryPickerItem& item : items_) offered.insert(EI::ToLower(OfferedAccountName(item)));
  for (EI::DirectoryPickerItem& item : read_->items) {
    // The insert fails for a name already seen, which also drops repeats within the directory's
    // own answer. New rows go at the end, so earlier indexes stay right.
    if (offered.insert(EI::ToLower(OfferedAccountName(item))).second) items_.push_back(std::move(item));
  }
  read_->items.clear();
  ShowItems(read_->more ? Common::Format(Common::GetLocalizedString(Common::Msg::AccountPickerFirstOnly),
                                         std::to_wstring(kMaxDirectoryAccounts), sources_.domain)
                        : L"");
}

void AccountPickerDialog::OnRowPressed(std::size_t index) {
  // A copy, so the choice survives when DirectoryRead later grows items_. The index must be that
  // of a row shown from items_.
  chosen_ = items_[index];
  SetLineText(OfferedAccountName(*chosen_));
  GetOkButton()->SetEnabled(true);
}

}  // namespace OrvaInstaller
