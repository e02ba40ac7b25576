/*
 * Brings every file the installation needs into the cache folder and checks its trust there.
 * Execute first settles the folder, the retry count and the full list of names with their total
 * size, then handles the files one by one: copy with retries, then verification. A file that
 * cannot be copied or verified ends the operation by exception, and files already copied stay in
 * the folder. The resolver decides which files are needed, the installation files supply them, and
 * progress_ receives the stage.
 */
#include "installer/operations/preparation/prepare_installation_files_operation.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/fileobj/file_object.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "core/threading/call_cancellation.h"
#include "files/paths/file_system_root.h"
#include "files/paths/file_utilities.h"
#include "installer/domain/files/installation_files.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/resolution/files_to_install_resolver.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/domain/trust/file_trust.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation_errors.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

constexpr std::uint32_t kDownloadStage = 1;

// Any location type other than a directory or the web gets the extraction text.
std::wstring StageText(int locationType) {
  switch (locationType) {
    case EI::LocationType::kDirectory:
      return Common::GetLocalizedString(Common::Msg::PreparationCopying);
    case EI::LocationType::kWeb:
      return Common::GetLocalizedString(Common::Msg::PreparationDownloading);
    default:
      return Common::GetLocalizedString(Common::Msg::PreparationExtracting);
  }
}

// Two codes stand for a cancellation, and both must be recognised, or the copy loop would treat a
// cancelled transfer as a failure worth repeating.
bool IsCancellation(const Common::Error& error) {
  return error.GetCode() == EI::kInstallationCancelledCode || error.GetCode() == EI::kFilesCanceled;
}

// A program is checked for its signature; every other file for the maker too.
int TrustChecks(const std::wstring& name) {
  // The minimum of five characters demands a name before the extension: "a.exe" counts as a
  // program, ".exe" alone does not. The comparison is exact, so "setup.EXE" is not a program here
  // and gets both checks.
  const bool program = name.size() >= 5 && name.compare(name.size() - 4, 4, L".exe") == 0;
  return program ? EI::TrustCheck::kSignature : EI::TrustCheck::kSignature | EI::TrustCheck::kMakerSigner;
}

}  // namespace

PrepareInstallationFilesOperation::PrepareInstallationFilesOperation(std::shared_ptr<InstallerLogicBase> logic,
                                                                     EI::ProgressCallback& progress)
    : logic_(std::move(logic)), progress_(progress) {
  // Has to come before the resolver is built, because that dereferences logic_.
  if (!logic_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  resolver_ = std::make_shared<EI::AllFilesToInstallResolver>(
      logic_->GetSpecification(), logic_->GetPackageRepository(), logic_->GetInstallationModeService());
}

// Takes the resolver from the caller instead of building the one for all files, so the same
// copying can serve another selection.
PrepareInstallationFilesOperation::PrepareInstallationFilesOperation(
    std::shared_ptr<InstallerLogicBase> logic, EI::ProgressCallback& progress,
    std::shared_ptr<EI::FilesToInstallResolver> resolver)
    : logic_(std::move(logic)), progress_(progress), resolver_(std::move(resolver)) {
  if (!logic_ || !resolver_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

PrepareInstallationFilesOperation::~PrepareInstallationFilesOperation() = default;

void PrepareInstallationFilesOperation::Execute(EI::OperationHandler&) {
  // Lives until Execute returns or throws, and so spans the copying as well as the trust checks.
  const Common::CallCancellationScope scope(calls_.get_token());
  const std::shared_ptr<EI::InstallationFiles> files = logic_->GetInstallationFiles();
  if (!files) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  progress_.SetStage(kDownloadStage, StageText(files->GetLocationType(L"")), 0);
  progress_.SetProgress(0, L"");

  const auto settings = EI::InstallationFilesUnitSettings::Get(*logic_->GetSpecification());
  const std::wstring cacheDirectory = settings.CacheDirectory();
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  std::unique_ptr<rio_dir> target(root ? root->OpenDir(cacheDirectory.c_str()) : nullptr);
  // Reached both without a root and with a folder that could not be opened; only in the second
  // case is there an underlying error to attach as the cause.
  if (!target) {
    Common::Error error(COMMON_ERROR_LOCATION, kPreparationInternalErrorCode,
                        Common::GetLocalizedString(Common::Msg::PreparationInternalError));
    if (root) error.SetCause(root->TakeLastError());
    throw error;
  }
  // A folder that cannot be made fails the first transfer with its own error.
  CreateDirRecursive(target.get());

  const bool skipTrust = settings.SkipsFileTrustVerification();
  // At least one transfer per file: with none, nothing would be prepared and
  // the next steps would run on files that were never fetched or checked.
  const std::uint32_t attempts = std::max<std::uint32_t>(1, settings.AttemptsNumber());
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format(L"source: '{0}', destination: '{1}', skip file trust verification: '{2}', attempts number: {3}.",
                     files->GetLocation(L""), cacheDirectory, skipTrust ? L"1" : L"0",
                     static_cast<unsigned long long>(attempts)));
  if (skipTrust) {
    Logging::LogString(Logging::WARNING, nullptr,
                       "file trust verification is skipped: the signatures of the installation files are not checked.");
  }

  // The names are gathered before the first transfer so that the total is known when progress
  // starts. Duplicates are not removed: a name the resolver yields twice is counted and copied
  // twice.
  std::vector<std::wstring> names;
  std::int64_t total = 0;
  for (auto found = resolver_->Resolve(); found->IsValid(); found->Next()) {
    names.push_back(found->Value());
    total += static_cast<std::int64_t>(files->Size(names.back()));
  }
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format(L"total files number: '{0}'.", static_cast<unsigned long long>(names.size())));
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format(L"total files size: '{0}'.", static_cast<unsigned long long>(total)));

  // Declared outside the loop because it belongs to the whole batch, like total, and not to a
  // single file.
  std::int64_t done = 0;
  for (const std::wstring& name : names) {
    Logging::LogString(Logging::INFORMATION, nullptr, Common::Format(L"file: '{0}'.", name));
    // `attempts` transfers per file, one straight after the other.
    EI::UnattendedRetry retry(attempts - 1, 0);
    // The loop has no limit of its own: a successful copy leaves it by break, and a failure leaves
    // it by throw once retry declines. Each file gets a new retry object, so failures of one file
    // do not use up the attempts of the next. Since attempts is at least 1, the subtraction above
    // cannot wrap around to a huge count.
    for (std::uint32_t attempt = 1;; ++attempt) {
      if (attempt > 1) Logging::LogString(Logging::INFORMATION, nullptr, Common::Format(L"attempt: {0}.", static_cast<unsigned long long>(attempt)));
      try {
        files->CopyTo(progress_, name, target.get(), total, done, cancel_);
        break;
      } catch (const Common::Error& error) {
        // Cancellation is tested first, so it never reaches the retry policy. The bare throw
        // passes on the original error unchanged.
        if (IsCancellation(error) || !retry.Retry(Common::WideToUtf8String(name), error)) throw;
        Logging::LogString(Logging::INFORMATION, nullptr, error.GetText());
      }
    }
    // Runs after the copy loop and outside its try block, so a failed check is not retried but
    // stops the operation before the next file is fetched. The path checked is the copy in the
    // cache folder, and embedded files are exempt.
    if (!skipTrust && !files->IsEmbedded(name))
      EI::VerifyInstallationFileTrust(EI::CombinePath(cacheDirectory, name), TrustChecks(name));
  }
}

}  // namespace OrvaInstaller
