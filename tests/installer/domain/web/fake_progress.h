#pragma once

// A progress receiver that keeps what it is told and may run an action on
// each report (a test cancels from there).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/installer/progress_callback.h"

namespace WebTest {

class FakeProgress : public EnterpriseInstaller::ProgressCallback {
 public:
  void SetStage(std::uint32_t, const std::wstring&, std::uint32_t) override {}
  void SetProgress(std::uint32_t percent, const std::wstring& text) override {
    percents.push_back(percent);
    texts.push_back(text);
    if (onReport) onReport();
  }
  std::vector<std::uint32_t> percents;
  std::vector<std::wstring> texts;
  std::function<void()> onReport;
};

}  // namespace WebTest
