/*
 * Runs one prerequisite from the cache directory and turns its outcome into success, a failure or
 * a cancellation. Execute fills in the log paths, splits the command line into program and
 * arguments, has the program checked, starts it and blocks until it ends. Cancel may arrive from
 * another thread at any of these points; it shares the child's control and a flag with Start under
 * a mutex, and an event with Execute. The event decides, once the child has ended, whether its
 * exit code still counts.
 */
#include "installer/operations/prerequisites/install_prerequisite_operation.h"

#include <utility>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/command_line_quoting.h"
#include "core/strings/format.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/domain/trust/file_trust.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/operations/prerequisites/prerequisite_command_line.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

constexpr std::uint32_t kPrerequisitesStage = 2;

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  // The size test has to come first: for a text shorter than the ending the unsigned subtraction
  // would wrap to a huge position and compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Looks at the text from the last dot on, so "a.b.bat" matches and a name without a dot does not.
// The answer decides whether the child is started through the shell.
bool IsBatchFile(const std::wstring& name) {
  const std::size_t dot = name.rfind(L'.');
  return dot != std::wstring::npos && name.compare(dot, std::wstring::npos, L".bat") == 0;
}

// The kinds the trust check verifies; any other file would run unchecked.
bool IsVerifiableKind(const std::wstring& name) {
  // Only A to Z are folded, independent of the locale, so "SETUP.EXE" is accepted like
  // "setup.exe".
  std::wstring lower = name;
  for (auto& c : lower) c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  return EndsWith(lower, L".exe") || EndsWith(lower, L".msi") || EndsWith(lower, L".cab");
}

}  // namespace

// A null result handler is replaced here by one for plain executables with the localized failure
// pattern, so Execute calls resultHandler_ without testing it.
InstallPrerequisiteOperation::InstallPrerequisiteOperation(std::shared_ptr<InstallerLogicBase> logic,
                                                           std::wstring title, std::wstring commandLine,
                                                           EI::ProgressCallback& progress,
                                                           std::shared_ptr<InstallationResultHandler> resultHandler,
                                                           std::wstring logDirectory)
    : logic_(std::move(logic)),
      title_(std::move(title)),
      commandLine_(std::move(commandLine)),
      progress_(progress),
      resultHandler_(resultHandler ? std::move(resultHandler)
                                   : std::make_shared<ExeInstallationResultHandler>(
                                         Common::GetLocalizedString(Common::Msg::InstallationFailedPattern))),
      logDirectory_(std::move(logDirectory)) {
  // Execute dereferences the logic at once, so a null one is refused at construction.
  if (!logic_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

void InstallPrerequisiteOperation::Execute(EI::OperationHandler&) {
  const auto files = EI::InstallationFilesUnitSettings::Get(*logic_->GetSpecification());
  const std::wstring cacheDirectory = files.CacheDirectory();
  // The setting is read only when the unit has it; an absent setting means the file is verified.
  const bool skipTrust = files.Has(EI::InstallationFilesUnitSettings::kSkipFileTrustVerification) &&
                         files.SkipsFileTrustVerification();

  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format(L"Title: {0}.", title_));
  progress_.SetStage(kPrerequisitesStage,
                     Common::Format(Common::GetLocalizedString(Common::Msg::PrerequisiteStage), title_), 1);
  // Done before the line is split, so the arguments taken below already carry the real log paths.
  // The member itself is overwritten.
  commandLine_ = ReplaceLogPlaceholders(commandLine_, logDirectory_);

  const std::wstring name = GetExecutableName(commandLine_);
  const std::wstring program = EI::CombinePath(cacheDirectory, name);
  // Must precede Start: a program that fails the check throws here and no child is created.
  VerifyProgram(program, skipTrust);

  ChildProcess::ProcessParameters parameters;
  // The bare name gives way to the quoted full path in the cache directory. The arguments keep
  // their leading space, so "Setup.exe /quiet" yields the path followed by " /quiet" and no
  // separator is added.
  parameters.commandLine = Common::QuoteCommandLineArgument(program) + GetExecutableArguments(commandLine_);
  parameters.useShell = IsBatchFile(name);
  parameters.workingDirectory = cacheDirectory;
  parameters.input.kind = ChildProcess::kStreamNull;
  parameters.output.kind = ChildProcess::kStreamNull;
  parameters.mergeErrorIntoOutput = true;
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format(L"command line: '{0}'.", parameters.commandLine));

  // Start has released the mutex when it returns, so the wait runs unlocked and Cancel can get in
  // to terminate the child.
  const std::uint32_t exitCode = Start(parameters)->Wait();
  // Logged as a signed number, the usual form for HRESULT-like codes: 0x80070643 appears as
  // -2147023293.
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format(L"result: '{0}'.", static_cast<long long>(static_cast<std::int32_t>(exitCode))));
  // Asked before the result handler, since a terminated child's exit code would otherwise be
  // judged as a failure of the prerequisite. A cancellation that arrives just after the child
  // ended by itself also ends here.
  if (cancel_.Wait(0)) {
    throw Common::Error(COMMON_ERROR_LOCATION, EI::kBatchCancelledCode,
                        Common::GetLocalizedString(Common::Msg::OperationCanceled));
  }
  resultHandler_->OnOperationFinished(title_.c_str(), exitCode);
}

void InstallPrerequisiteOperation::VerifyProgram(const std::wstring& path, bool skipTrust) {
  // Returns ahead of the test of the file kind, so with verification skipped other kinds, such as
  // a batch file, can run too.
  if (skipTrust) {
    Logging::LogString(Logging::WARNING, nullptr,
                       Common::Format(L"file trust verification is skipped for '{0}'.", path));
    return;
  }
  if (!IsVerifiableKind(path)) {
    Common::Error error(COMMON_ERROR_LOCATION, EI::kFilesTrustFailed,
                        Common::Format(Common::GetLocalizedString(Common::Msg::PrerequisiteNotVerifiable), path).c_str());
    throw error;
  }
  EI::VerifyInstallationFileTrust(path, EI::TrustCheck::kSignature | EI::TrustCheck::kMakerSigner);
}

std::shared_ptr<ChildProcess::Control> InstallPrerequisiteOperation::Start(
    const ChildProcess::ProcessParameters& parameters) {
  // Starting the child and storing its control form one step under the lock. Cancel therefore
  // either finds control_ set and terminates the child, or has already set cancelled_, which is
  // tested below.
  std::lock_guard<std::mutex> lock(mutex_);
  control_ = ChildProcess::Start(parameters);
  // A Cancel that came before the start still ends the child.
  if (cancelled_) control_->Terminate();
  return control_;
}

void InstallPrerequisiteOperation::Cancel() {
  // Set before the child is terminated, so that Execute, woken by the child's end, already finds
  // the event signalled.
  cancel_.Set();
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  if (control_) control_->Terminate();
}

}  // namespace OrvaInstaller
