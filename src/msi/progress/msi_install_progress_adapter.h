#pragma once

// Passes the progress of an MSI installation run on to the operation's
// progress sink, giving the installing and rolling-back stages the
// operation's own texts.

#include <cstdint>
#include <string>

#include "core/installer/progress_callback.h"

namespace EnterpriseInstaller::Msi {

class MsiInstallProgressAdapter : public ProgressCallback {
 public:
  // The sink must outlive this object.
  MsiInstallProgressAdapter(ProgressCallback& sink, std::wstring installText, std::wstring rollbackText);

  void SetStage(std::uint32_t stage, const std::wstring& text, std::uint32_t flags) override;
  void SetProgress(std::uint32_t percent, const std::wstring& text) override;

 private:
  ProgressCallback* sink_;
  std::wstring installText_;
  std::wstring rollbackText_;
};

}  // namespace EnterpriseInstaller::Msi
