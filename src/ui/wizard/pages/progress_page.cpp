/*
 * Collects progress reports from several threads in one structure and draws them on the UI thread.
 * SetStage and SetProgress write reported_ and then call Report, which applies it at once or posts
 * a message to the wizard window. For a simulated stage a thread feeds SetProgress itself. mutex_
 * guards reported_ and stopRequested_, threadMutex_ the starting and joining of the thread; where
 * both are held, threadMutex_ is taken first. The simulation never takes threadMutex_, so it can
 * be joined while that is held.
 */
#include "ui/wizard/pages/progress_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "platform/window/message_loop.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kFilledColour = 0xFF9BC225;
constexpr std::uint32_t kRemainingColour = 0xFFD4DADE;
constexpr std::uint32_t kSimulationEnd = 90;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

WTLWidgets::Label* MakeProgressLabel(WTLWidgets::Object* parent, const std::wstring& text, float points) {
  WTLWidgets::Label* label = WidgetFactory::CreateLabel(parent, text);
  label->SetFontFamily(GetFontFamilies().FontFamily);
  label->SetFontSize(points);
  label->SetTextColour(TextColour);
  label->SetTextAlignment(Platform::TextAlign::Centre);
  return label;
}

}  // namespace

PageProgress::PageProgress(WTLWidgets::Object* parent, std::chrono::milliseconds simulationStep)
    : ProgressPage(parent), simulationStep_(simulationStep) {
  SetBackgroundColour(White);
  buttons_ = new WindowButtons(this);
  buttons_->Show();
  AddSpacer(0, ScreenY(224), 0);

  barWidth_ = ScreenX(336);
  bar_ = new WTLWidgets::ObjectHorizontalPacker(this);
  // Centres the bar: (512 - 336) / 2 leaves 88 on the left.
  bar_->SetPadding(ScreenX((512 - 336) / 2), 0, 0, 0);
  bar_->Show();
  filled_ = WidgetFactory::CreateFiller(bar_, 0, ScreenY(4), kFilledColour);
  filled_->SetFixedWidth(0);
  filled_->Show();
  remaining_ = WidgetFactory::CreateFiller(bar_, barWidth_, ScreenY(4), kRemainingColour);
  remaining_->SetFixedWidth(barWidth_);
  remaining_->Show();

  AddSpacer(0, ScreenY(16), 0);
  stageLine_ = MakeProgressLabel(this, L" ", 11);
  stageLine_->Show();

  // The fixed height reserves the note's room, so the cancel link below keeps its place when the
  // note appears.
  auto* noteBox = new WTLWidgets::ObjectVerticalPacker(this);
  noteBox->SetFixedHeight(ScreenY(136));
  noteBox->SetHeight(ScreenY(136));
  noteBox->SetPadding(ScreenX(48), ScreenX(48), ScreenY(24), ScreenY(24));
  noteBox->Show();
  note_ = MakeProgressLabel(noteBox, Common::GetLocalizedString(Common::Msg::WizardPrerequisiteNote), 9);
  note_->Hide();

  cancelLink_ = WidgetFactory::CreateLinkButton(this, Common::GetLocalizedString(Common::Msg::WizardProgressCancel),
                                                kCancelLinkCommand);
  cancelLink_->SetTextAlignment(Platform::TextAlign::Centre);
  cancelLink_->Show();
}

PageProgress::~PageProgress() {
  {
    // Set under the lock so that the simulation cannot miss it between testing the flag and
    // starting to wait. The thread uses this object's members and has to be joined before they go.
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  stopSignal_.notify_all();
  std::lock_guard threadLock(threadMutex_);
  if (simulation_.joinable()) simulation_.join();
}

void PageProgress::Show() {
  // Kept for Report, which needs the window from other threads. Until the first Show it is null
  // and their reports are only stored.
  host_ = GetHostWindow();
  ProgressPage::Show();
  ApplyReportedProgress();
}

void PageProgress::SetStage(std::uint32_t kind, const std::wstring& text, std::uint32_t flags) {
  // Joins the old simulation first; otherwise its final 100 could land in the new stage.
  StopSimulatedProgress();
  {
    std::lock_guard lock(mutex_);
    reported_.kind = kind;
    reported_.text = text;
    reported_.flags = flags;
    // Until the stage's first SetProgress the bar is empty and the text has no percentage.
    reported_.positionSet = false;
  }
  if (flags & kSimulatedProgress) {
    StartSimulatedProgress();
  } else {
    Report();
  }
}

void PageProgress::SetProgress(std::uint32_t position, const std::wstring&) {
  {
    std::lock_guard lock(mutex_);
    // 100 stays 100, 150 becomes 50 and 200 becomes 0.
    reported_.position = position == 100 ? 100 : position % 100;
    reported_.positionSet = true;
  }
  Report();
}

// The earlier thread must have been joined, as SetStage does: assigning to a std::thread that is
// still joinable ends the process.
void PageProgress::StartSimulatedProgress() {
  std::lock_guard threadLock(threadMutex_);
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = false;
    reported_.simulating = true;
    reported_.cancelShown = reported_.kind != kPrerequisiteStage;
  }
  Report();
  simulation_ = std::thread([this] { SimulateProgress(); });
}

void PageProgress::StopSimulatedProgress() {
  std::lock_guard threadLock(threadMutex_);
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  stopSignal_.notify_all();
  // A running simulation ends with 100 % before this returns.
  if (simulation_.joinable()) simulation_.join();
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    // Without a simulation to end there is nothing new to draw, so no report is made.
    changed = reported_.simulating;
    reported_.simulating = false;
    reported_.noteShown = false;
    reported_.cancelShown = true;
  }
  if (changed) Report();
}

void PageProgress::SimulateProgress() {
  // Waits for one step at most and returns true once a stop is requested. The lock is released
  // during the wait, so reports can go on.
  auto stopped = [this](std::unique_lock<std::mutex>& lock, std::chrono::milliseconds wait) {
    return stopSignal_.wait_for(lock, wait, [this] { return stopRequested_; });
  };
  try {
    // With the default step of 600 ms, the 90 steps from 0 to 89 take about 54 seconds.
    for (std::uint32_t step = 0; step < kSimulationEnd; ++step) {
      SetProgress(step, L"");
      std::unique_lock lock(mutex_);
      if (stopped(lock, simulationStep_)) {
        // SetProgress locks mutex_ itself, and a std::mutex must not be locked twice by one
        // thread.
        lock.unlock();
        SetProgress(100, L"");
        return;
      }
    }
    {
      std::lock_guard lock(mutex_);
      if (reported_.kind == kPrerequisiteStage) reported_.noteShown = true;
    }
    Report();
    {
      std::unique_lock lock(mutex_);
      // The bar stays at 89 until the stage ends; a wait that times out just starts the next one.
      while (!stopped(lock, simulationStep_)) {
      }
    }
    SetProgress(100, L"");
  } catch (...) {
    // The simulation only decorates the page: it ends quietly.
  }
}

void PageProgress::Report() {
  if (IsOwnerThread()) {
    ApplyReportedProgress();
    return;
  }
  // The message carries no data: its handler reads the newest state, so a late message cannot
  // bring back an old position.
  if (Platform::HWND host = host_) Platform::PostMessageW(host, kProgressReportedMessage, 0, 0);
}

void PageProgress::SetCancelEnabled(bool enabled) {
  cancelEnabled_ = enabled;
  ApplyReportedProgress();
}

void PageProgress::ApplyReportedProgress() {
  // A creep may outlive its stage behind the next page; laying out the hidden
  // page would repaint the whole window. Show applies what was reported.
  if (!IsVisibleInTree()) return;
  Reported now;
  {
    // Copies under the lock and draws without it, so the reporting threads do not wait for the
    // layout.
    std::lock_guard lock(mutex_);
    now = reported_;
  }
  const std::uint32_t position = now.positionSet ? now.position : 0;
  // The division rounds down: 33 % of a bar 336 wide is 110, and the remaining part gets the other
  // 226, so the total never changes.
  const std::int32_t filled = static_cast<std::int32_t>(position) * barWidth_ / 100;
  filled_->SetFixedWidth(filled);
  filled_->SetWidth(filled);
  remaining_->SetFixedWidth(barWidth_ - filled);
  remaining_->SetWidth(barWidth_ - filled);
  std::wstring line = now.text.empty() ? L" " : now.text;
  if (now.positionSet && !(now.flags & kSimulatedProgress)) {
    line = Common::Format(L"{0} ({1}%)", now.text, std::to_wstring(position));
  }
  stageLine_->SetText(line);
  note_->SetVisible(now.noteShown);
  buttons_->SetEnabled(cancelEnabled_);
  cancelLink_->SetVisible(cancelEnabled_ && now.cancelShown);
  bar_->Relayout();
  Relayout();
}

}  // namespace OrvaInstaller
