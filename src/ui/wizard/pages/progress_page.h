#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "core/installer/progress_callback.h"
#include "ui/widgets/buttons/button.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/label.h"
#include "ui/wizard/frame/wizard_pages.h"

// The page shown while the installation runs: a thin bar, the stage's text
// with its percentage, a note for long prerequisite installations and the
// cancel link (kCancelLinkCommand). It is also the installation steps'
// progress callback.
//
// A stage with the simulated-progress flag reports nothing itself (a
// prerequisite's own installer): a thread of the page creeps from 0 to 89 %,
// one step per interval, and jumps to 100 % when the stage ends. During a
// prerequisite's stage (kind 2) the cancel link is hidden, and once the
// creep reaches its end the note is shown.
//
// SetStage and SetProgress come from the steps' workers and the simulation
// thread: the page keeps what they report under its lock and, off the UI
// thread, posts kProgressReportedMessage to the wizard window, which calls
// ApplyReportedProgress on the UI thread. Widgets change only there, and only
// while the page is shown: a hidden page keeps the reports and shows them
// when it is shown again.
namespace OrvaInstaller {

inline constexpr std::uint32_t kPrerequisiteStage = 2;

class PageProgress : public ProgressPage, public EnterpriseInstaller::ProgressCallback {
 public:
  explicit PageProgress(WTLWidgets::Object* parent,
                        std::chrono::milliseconds simulationStep = std::chrono::milliseconds(600));
  ~PageProgress() override;

  bool IsSkippedOnBack() const override { return true; }
  void Show() override;

  void SetStage(std::uint32_t kind, const std::wstring& text, std::uint32_t flags) override;
  // 100 stays 100, any other position counts modulo 100; the text is not used.
  void SetProgress(std::uint32_t position, const std::wstring& text) override;
  void SetCancelEnabled(bool enabled) override;
  void ApplyReportedProgress() override;

  WTLWidgets::Label* GetStageLine() const { return stageLine_; }
  WTLWidgets::Label* GetNote() const { return note_; }
  WTLWidgets::Button* GetCancelLink() const { return cancelLink_; }
  WTLWidgets::Object* GetFilledPart() const { return filled_; }
  WTLWidgets::Object* GetRemainingPart() const { return remaining_; }

 private:
  struct Reported {
    std::uint32_t kind = 0;
    std::wstring text;
    std::uint32_t flags = 0;
    std::uint32_t position = 0;
    bool positionSet = false;
    bool noteShown = false;
    bool simulating = false;
    bool cancelShown = true;
  };

  void StartSimulatedProgress();
  void StopSimulatedProgress();
  void SimulateProgress();
  // On the UI thread at once; from another thread through the wizard window.
  void Report();

  WTLWidgets::ObjectHorizontalPacker* bar_ = nullptr;
  WTLWidgets::Button* cancelLink_ = nullptr;
  WindowButtons* buttons_ = nullptr;
  WTLWidgets::Object* filled_ = nullptr;
  WTLWidgets::Object* remaining_ = nullptr;
  WTLWidgets::Label* stageLine_ = nullptr;
  WTLWidgets::Label* note_ = nullptr;
  std::int32_t barWidth_ = 0;
  std::atomic<Platform::HWND> host_{nullptr};

  const std::chrono::milliseconds simulationStep_;
  std::mutex mutex_;
  Reported reported_;
  bool cancelEnabled_ = true;
  // Signalled to end a simulation.
  std::condition_variable stopSignal_;
  bool stopRequested_ = false;
  // The reporting worker starts and joins the simulation, the UI thread
  // joins it on destruction.
  std::mutex threadMutex_;
  std::thread simulation_;
};

}  // namespace OrvaInstaller
