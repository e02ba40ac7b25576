/*
 * Forwards both kinds of progress call to one sink, replacing only the stage text and passing
 * numbers and flags through unchanged.
 */
#include "msi/progress/msi_install_progress_adapter.h"

#include <utility>

namespace EnterpriseInstaller::Msi {

MsiInstallProgressAdapter::MsiInstallProgressAdapter(ProgressCallback& sink, std::wstring installText,
                                                     std::wstring rollbackText)
    : sink_(&sink), installText_(std::move(installText)), rollbackText_(std::move(rollbackText)) {}

void MsiInstallProgressAdapter::SetStage(std::uint32_t stage, const std::wstring& text, std::uint32_t flags) {
  // Points at the chosen text without copying it; stages other than the two below keep the
  // caller's text.
  const std::wstring* shown = &text;
  if (stage == kStageInstalling) shown = &installText_;
  if (stage == kStageRollingBack) shown = &rollbackText_;
  sink_->SetStage(stage, *shown, flags);
}

void MsiInstallProgressAdapter::SetProgress(std::uint32_t percent, const std::wstring& text) {
  sink_->SetProgress(percent, text);
}

}  // namespace EnterpriseInstaller::Msi
