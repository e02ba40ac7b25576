#pragma once

// What the application asks of the graphical wizard: a modal run, plain, with
// a start-up text, or showing an error once its window is up. Each returns the
// dialog's end code and raises its errors as Common::Error.

#include <cstdint>
#include <string>

#include "core/error/error.h"

namespace OrvaInstaller {

class GuiWizard {
 public:
  GuiWizard() = default;
  GuiWizard(const GuiWizard&) = delete;
  GuiWizard& operator=(const GuiWizard&) = delete;
  virtual ~GuiWizard() = default;

  virtual std::uint32_t Run() = 0;
  virtual std::uint32_t RunWithText(const std::wstring& text) = 0;
  virtual std::uint32_t RunWithError(const Common::Error& error) = 0;
};

}  // namespace OrvaInstaller
