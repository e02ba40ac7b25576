#pragma once

// The progress hook of a download: reports (copied + received) * 100 / total
// with the file's name, and stops the transfer once the cancel event is set.

#include <cstdint>
#include <string>

#include "core/threading/event.h"
#include "installer/domain/web/web_file.h"
#include "core/installer/progress_callback.h"

namespace EnterpriseInstaller {

class InternalProgressReporter : public ProgressReporter {
 public:
  InternalProgressReporter(ProgressCallback& progress, const std::wstring& name, std::int64_t total,
                           const std::int64_t& copied, Common::Event& cancel)
      : progress_(progress), name_(name), total_(total), copied_(copied), cancel_(cancel) {}

  int Report(std::int64_t totalToReceive, std::int64_t received) override;

 private:
  ProgressCallback& progress_;
  const std::wstring& name_;
  std::int64_t total_;
  const std::int64_t& copied_;
  Common::Event& cancel_;
};

// The percentage of `done` in `total`, truncated; a total of 0 (nothing to
// copy) counts as complete.
std::uint32_t ProgressPercent(std::int64_t done, std::int64_t total);

}  // namespace EnterpriseInstaller
