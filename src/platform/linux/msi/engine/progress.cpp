/*
 * Sends progress records to the messenger and counts ticks against the last Reset, so that Finish
 * can send the rest.
 */
#include "platform/linux/msi/engine/progress.h"

#include <algorithm>

namespace Platform::MsiEngine {

int ProgressReporter::Reset(std::uint64_t total, bool forward, bool scriptPhase) {
  total_ = total;
  done_ = 0;
  return messenger_.Send(Win32::INSTALLMESSAGE_PROGRESS, L"1: 0 2: " + std::to_wstring(total) + L" 3: " +
                                                             (forward ? L"0" : L"1") + L" 4: " +
                                                             (scriptPhase ? L"1" : L"0") + L" ");
}

int ProgressReporter::AnnounceTicks(std::uint64_t ticks) {
  return messenger_.Send(Win32::INSTALLMESSAGE_PROGRESS, L"1: 1 2: " + std::to_wstring(ticks) + L" 3: 1 ");
}

int ProgressReporter::Report(std::uint64_t ticks) {
  // CountAnnounced may push done_ past total_; the inner min then keeps the unsigned subtraction
  // from wrapping. With total 100 and done 90, a report of 30 sends 10.
  ticks = std::min(ticks, total_ - std::min(done_, total_));
  done_ += ticks;
  return messenger_.Send(Win32::INSTALLMESSAGE_PROGRESS, L"1: 2 2: " + std::to_wstring(ticks) + L" ");
}

int ProgressReporter::Finish() { return done_ < total_ ? Report(total_ - done_) : 0; }

}  // namespace Platform::MsiEngine
