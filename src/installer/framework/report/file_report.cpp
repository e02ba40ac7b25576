/*
 * Appends the progress of a run to a text file as it happens and the result when the object is
 * destroyed. SetStage and SetProgress write through WriteProgress, which puts the stage's tag in
 * front; OnError and OnCancelled only store the result, and the last call decides it. Without
 * either call the result stays Success with code 0. The stage also shapes the result, so SetStage
 * must come before the OnError it belongs to.
 */
#include "installer/framework/report/file_report.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/framework/operations/operation_errors.h"
#include "platform/files/file_handle.h"

namespace OrvaInstaller {
namespace {

namespace Win32 = Platform::Win32;

// Indexed by result_, so the order must match the Result values: 6 picks RebootPrerequisites.
const char* const kResultWords[] = {"Success",  "Failed",     "Reboot",
                                    "Canceled", "Terminated", "Corrupted",
                                    "RebootPrerequisites"};
enum Result : std::int32_t { kSuccess = 0, kFailed = 1, kReboot = 2, kCanceled = 3, kRebootPrerequisites = 6 };

constexpr std::uint32_t kPrerequisitesStage = 2;

// Null for a stage that has no tag.
const char* StageTag(std::uint32_t stage) {
  static const char* const kTags[] = {"[Initialize]", "[Download]", "[InstallPrerequisites]", "[Install]",
                                      "[Install]"};
  // Stages 3 and 4 share [Install]; stage 5 is past the table and gets null.
  return stage < std::size(kTags) ? kTags[stage] : nullptr;
}

// The result is one line for the reader of the file.
std::string OneLine(std::string text) {
  for (char& c : text) {
    // Replaced one for one, so a CR LF leaves two spaces.
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

FileReport::FileReport(const std::wstring& path)
    : file_(Platform::CreateFileW(path.c_str(), Win32::FILE_APPEND_DATA,
                                  Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE, Win32::OPEN_ALWAYS, 0)) {
  // A throw here means the destructor does not run, so no result line is attempted on a file that
  // was not opened.
  if (file_ == nullptr) {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::ReportFileOpenFailed)), path);
    throw Common::Error(COMMON_ERROR_LOCATION, kReportFileOpenFailedCode, text.c_str());
  }
}

FileReport::~FileReport() {
  WriteLine(Common::Format(std::string("[Result] {0} [Code] {1} [Description] {2}"), kResultWords[result_],
                           static_cast<unsigned long long>(code_), description_));
  Platform::CloseHandle(file_);
}

void FileReport::SetStage(std::uint32_t stage, const std::wstring&, std::uint32_t flags) {
  stage_ = stage;
  // 101 is no percentage, so the first value of a stage is written even when it equals the last
  // one of the stage before: 100, new stage, 100 gives two lines.
  lastProgress_ = 101;
  if (flags != 0) WriteProgress(std::string());
}

void FileReport::SetProgress(std::uint32_t percent, const std::wstring&) {
  if (percent == lastProgress_) return;
  WriteProgress(std::to_string(percent));
  lastProgress_ = percent;
}

void FileReport::OnError(const Common::Error& error) {
  const std::uint32_t code = error.GetCode();
  if (error.IsEmpty()) {
    result_ = kFailed;
  } else if (code == EnterpriseInstaller::kInstallationCancelledCode) {
    result_ = kCanceled;
  } else if (code == kRebootRequiredCode) {
    // The same code reads RebootPrerequisites in stage 2 and Reboot in stage 3.
    result_ = stage_ == kPrerequisitesStage ? kRebootPrerequisites : kReboot;
  } else {
    result_ = kFailed;
  }
  code_ = code;
  description_ = OneLine(Common::WideToUtf8String(error.GetText()));
}

void FileReport::OnCancelled() {
  result_ = kCanceled;
  code_ = EnterpriseInstaller::kInstallationCancelledCode;
}

void FileReport::WriteProgress(const std::string& value) {
  const char* tag = StageTag(stage_);
  if (tag == nullptr) return;
  WriteLine(std::string(tag) + " [Progress] " + value);
}

// Each line goes to the current end, which another writer of the shared file
// may have moved. A failed write is not reported: the report must not end
// the run.
void FileReport::WriteLine(const std::string& line) {
  const std::string bytes = line + "\r\n";
  std::int32_t high = 0;
  Platform::SetFilePointer(file_, 0, &high, Win32::FILE_END);
  std::uint32_t done = 0;
  Platform::WriteFile(file_, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &done);
}

}  // namespace OrvaInstaller
