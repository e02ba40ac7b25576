/*
 * Serves installation files from a server by building a URL from the base and a name and opening
 * one WebFile for it. Open, Size and ExpectedSum open a file to be read, so a failed first request
 * raises inside OpenWith; DownloadTo and CopyTo open it to be downloaded, so a failed transfer is
 * found in the file's error state afterwards. Extract joins both ways: it downloads with a digest,
 * then fetches the expected sum and compares the two. The remembered sizes are guarded by their
 * own lock.
 */
#include "installer/domain/web/web_installation_files.h"

#include "core/i18n/resource_strings.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/files/installation_file_copy.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/files/web_installation_files_factory.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/domain/text/installer_text.h"
#include "installer/domain/trust/debug_registry.h"
#include "installer/domain/web/web_progress.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"
#include "platform/system/ascii_text.h"
#include "platform/machine/machine_text.h"

namespace EnterpriseInstaller {
namespace {

// An MD5 digest has 16 bytes, and each is written as two hexadecimal digits: 16 * 2 = 32.
constexpr std::size_t kSumLength = 32;

// Fills the callback parameter of Download for DownloadTo, whose callers pass no progress of their
// own.
class IgnoredProgress : public ProgressCallback {
 public:
  void SetStage(std::uint32_t, const std::wstring&, std::uint32_t) override {}
  void SetProgress(std::uint32_t, const std::wstring&) override {}
};

void ReplaceFirst(std::wstring& text, const std::wstring& placeholder, const std::wstring& value) {
  const std::size_t at = text.find(placeholder);
  if (at != std::wstring::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

std::wstring SubstituteBasePlaceholders(std::wstring base) {
  ReplaceFirst(base, L"{version}", Common::Utf8ToWString(GetProductVersion()));
  ReplaceFirst(base, L"{bitness}", L"x64");
  return base;
}

std::shared_ptr<InstallationFiles> CreateWebInstallationFiles(const std::wstring& url, const std::string& caPath,
                                                              std::shared_ptr<QueryRetry> retry) {
  std::wstring base = url;
  // The first source that is not empty wins: the caller's URL, then the debug value, then the
  // string resource. The resource is tested for null because a wstring cannot be assigned from a
  // null pointer.
  if (base.empty()) base = ReadDebugRegistryValue("WebInstallationFiles");
  if (base.empty()) {
    const wchar_t* resource = Common::FindStringResource("WebInstallationFiles");
    if (resource != nullptr) base = resource;
  }
  if (caPath.empty()) {
    Logging::LogPrintf(Logging::CallerLocation::current(), Logging::WARNING, nullptr,
                       "The download server's certificate is not verified; file signatures still are.");
  }
  return std::make_shared<WebInstallationFiles>(SubstituteBasePlaceholders(base), caPath, std::move(retry));
}

WebInstallationFiles::WebInstallationFiles(const std::wstring& base, const std::string& caPath,
                                           std::shared_ptr<QueryRetry> retry)
    : base_(base), caPath_(caPath), retry_(std::move(retry)) {}

std::wstring WebInstallationFiles::GetLocation(const std::wstring& name) {
  return name.empty() ? base_ : base_ + L"/" + name;
}

std::unique_ptr<WebFile> WebInstallationFiles::OpenWith(const std::wstring& name, std::shared_ptr<QueryRetry> retry,
                                                        WebFile::Opening opening) {
  std::wstring url = base_;
  if (!url.empty() && url.back() != L'/' && url.back() != L'\\') url += L'/';
  url += name;
  auto file = std::make_unique<WebFile>(Common::WideToUtf8String(url), caPath_, std::move(retry), opening);
  // A file opened to be read has already made its first request in the constructor, so its failure
  // is raised here. One opened to be downloaded has sent nothing yet, so its caller must look at
  // the error again after Download.
  if (file->HasError())
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesDownloadFailed, name, {}, file->TakeLastError());
  return file;
}

std::unique_ptr<si_file> WebInstallationFiles::Open(const std::wstring& name) { return OpenWith(name, retry_); }

std::uint64_t WebInstallationFiles::Size(const std::wstring& name) {
  {
    std::lock_guard hold(sizesLock_);
    if (const auto known = sizes_.find(name); known != sizes_.end()) return known->second;
  }
  // The request runs without the lock, so a slow server does not hold up callers asking for other
  // names. Two threads may then ask for the same name at once; emplace keeps the entry that came
  // first. A failed open raises before anything is stored, so the next call asks again.
  const std::uint64_t size = Open(name)->Size();
  std::lock_guard hold(sizesLock_);
  sizes_.emplace(name, size);
  return size;
}

Common::Error WebInstallationFiles::DownloadTo(const std::wstring& name, ro_file& target, Common::Md5* digest) {
  std::unique_ptr<WebFile> file = OpenWith(name, retry_, WebFile::Opening::kToDownload);
  IgnoredProgress progress;
  std::int64_t copied = 0;
  // This event is local, so no caller can signal it to stop the download.
  Common::Event cancel(true, false);
  // Progress is ignored, so no total is asked for before the download tells it.
  file->Download(progress, name, target, 0, copied, cancel, digest);
  return file->TakeLastError();
}

std::string WebInstallationFiles::ExpectedSum(const std::wstring& name) {
  try {
    // The sum gets a retry policy of its own instead of retry_, so a server without sums does not
    // bring the caller's policy into play.
    std::unique_ptr<WebFile> file = OpenWith(name + L".md5", std::make_shared<NullRetry>());
    std::string sum(kSumLength, '\0');
    std::size_t read = 0;
    file->Read(sum.data(), kSumLength, read);
    // At most 32 characters are read, so whatever follows the digits in the sum file is ignored.
    return read == kSumLength ? sum : std::string();
  } catch (const Common::Error& error) {
    // A sum that a cancelled call did not read is not a missing one.
    if (error.GetCode() == kFilesCanceled) throw;
    return {};
  }
}

std::wstring WebInstallationFiles::Extract(const std::wstring& name, rio_dir* target) {
  rio_dir& folder = target != nullptr ? *target : temporary_.GetDir();
  std::unique_ptr<rio_file> copy = CreateReadWriteInTarget(folder, name);
  Common::Md5 received;
  // The digest must see the bytes of this very download, so it is handed in here and finished only
  // after the transfer's error has been ruled out.
  if (Common::Error error = DownloadTo(name, *copy, &received); error.IsSet()) {
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesDownloadFailed, name, {}, error);
  }
  const std::string expected = ExpectedSum(name);
  if (!expected.empty()) {
    std::uint8_t digest[Common::Md5::kDigestSize];
    received.Final(digest);
    // Only the server's sum is lowered, so the comparison relies on HexDigits writing lower case.
    // A mismatch carries the same code as a failed transfer, but without an inner error.
    if (Platform::HexDigits(digest, sizeof digest) != Platform::LowerAscii(expected)) {
      throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesDownloadFailed, name);
    }
  }
  return CombinePath(folder.GetSystemPath(), name);
}

void WebInstallationFiles::CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target,
                                  std::int64_t total, std::int64_t& copied, Common::Event& cancel) {
  if (target == nullptr) throw MakeInternalError(COMMON_ERROR_LOCATION);
  std::unique_ptr<ro_file> copy = CreateWriteInTarget(*target, name);
  std::unique_ptr<WebFile> file = OpenWith(name, retry_, WebFile::Opening::kToDownload);
  file->Download(progress, name, *copy, total, copied, cancel);
  // The event is tested before the file's error, so a cancelled copy is reported as cancelled and
  // not as a failed download. This also holds when the event is set just after the last byte
  // arrived.
  if (cancel.Wait(0)) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesCanceled);
  if (file->HasError())
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesDownloadFailed, name, {}, file->TakeLastError());
}

}  // namespace EnterpriseInstaller
