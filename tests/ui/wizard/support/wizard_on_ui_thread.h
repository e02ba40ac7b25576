#pragma once
// A wizard run as the program runs it: made, shown and in its modal loop on a
// UI thread of its own, each dialog it shows handed to the test by the
// watcher. A wizard that has not ended a minute after the test waits for its
// end is locked up: the test program then stops with that reason instead of
// hanging until the suite's time-out.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_system_connect.h"
#include "support/wizard/dialog_watcher.h"
#include "ui/wizard/frame/wizard_base.h"

namespace WizardTest {

class WizardOnUiThread {
 public:
  // Makes the wizard on the UI thread.
  using Make = std::function<std::unique_ptr<OrvaInstaller::WizardBase>()>;
  // Runs on the UI thread once the wizard's loop has ended.
  using Ended = std::function<void(OrvaInstaller::WizardBase&)>;

  WizardOnUiThread() = default;
  WizardOnUiThread(const WizardOnUiThread&) = delete;
  WizardOnUiThread& operator=(const WizardOnUiThread&) = delete;
  ~WizardOnUiThread() {
    if (ui_.joinable()) Join();
  }

  void Start(Make make, Ended ended = {}) {
    Platform::ConnectWindowSystem();
    ui_ = std::thread([this, make = std::move(make), ended = std::move(ended)] {
      std::unique_ptr<OrvaInstaller::WizardBase> wizard = make();
      wizard->Create(nullptr);
      const Platform::HWND window = wizard->GetHostWindow();
      watcher.SetWizard(window);
      Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
      shown_.set_value(window);
      const std::intptr_t result = Platform::RunModalLoop(window);
      if (ended) ended(*wizard);
      ended_.set_value(result);
    });
  }
  // The wizard's window, once shown.
  Platform::HWND Window() { return window_.get(); }
  // The result of the wizard's loop, once the wizard has ended.
  std::intptr_t Join() {
    if (result_.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      std::fprintf(stderr, "The wizard did not end: its thread is locked up.\n");
      std::fflush(stderr);
      std::abort();
    }
    ui_.join();
    return result_.get();
  }

  DialogWatcher watcher;

 private:
  std::promise<Platform::HWND> shown_;
  std::shared_future<Platform::HWND> window_ = shown_.get_future().share();
  std::promise<std::intptr_t> ended_;
  std::future<std::intptr_t> result_ = ended_.get_future();
  std::thread ui_;
};

}  // namespace WizardTest
