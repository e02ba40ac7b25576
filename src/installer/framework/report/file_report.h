#pragma once

// The report file of an unattended run, read by the deployment tool that
// started it: one line per progress change and, when the report is
// destroyed, one result line. Lines end with CR LF and are written at once;
// an existing file keeps its content and the new lines follow it.

#include <cstdint>
#include <string>

#include "installer/framework/operations/operation_callback.h"
#include "installer/framework/operations/progress_callback.h"
#include "platform/threading/event.h"

namespace OrvaInstaller {

inline constexpr std::uint32_t kReportFileOpenFailedCode = 0x62756D;
inline constexpr std::uint32_t kRebootRequiredCode = 0x62753D;

class FileReport : public EnterpriseInstaller::ProgressCallback, public OperationCallback {
 public:
  // A Windows path. Raises 0x62756D when the file cannot be opened.
  explicit FileReport(const std::wstring& path);
  ~FileReport() override;

  // A non-zero flags value announces the stage with a line of its own.
  void SetStage(std::uint32_t stage, const std::wstring& text, std::uint32_t flags) override;
  // Repeats of the last percentage within a stage are not written.
  void SetProgress(std::uint32_t percent, const std::wstring& name) override;

  // Each replaces the result kept before; nothing is written until the end.
  void OnError(const Common::Error& error) override;
  void OnCancelled() override;
  void OnCompleted() override {}

 private:
  void WriteLine(const std::string& line);
  void WriteProgress(const std::string& value);

  Platform::HANDLE file_;
  std::uint32_t stage_ = 0;
  std::uint32_t lastProgress_ = 101;
  std::int32_t result_ = 0;
  std::uint32_t code_ = 0;
  std::string description_;
};

}  // namespace OrvaInstaller
