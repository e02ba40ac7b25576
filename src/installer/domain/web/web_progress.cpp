/*
 * Turns the byte counts of a running transfer into a percentage for the progress callback.
 */
#include "installer/domain/web/web_progress.h"

namespace EnterpriseInstaller {

std::uint32_t ProgressPercent(std::int64_t done, std::int64_t total) {
  if (total <= 0) return 100;
  const double percent = static_cast<double>(done) * 100.0 / static_cast<double>(total);
  if (percent <= 0) return 0;
  // The cast drops the fraction: 199 of 200 is 99.5 and gives 99.
  return static_cast<std::uint32_t>(percent);
}

int InternalProgressReporter::Report(std::int64_t, std::int64_t received) {
  if (cancel_.Wait(0)) return 1;
  progress_.SetProgress(ProgressPercent(copied_ + received, total_), name_);
  return 0;
}

}  // namespace EnterpriseInstaller
