/*
 * Each class writes the calls it receives into public vectors, which a test reads after the run to
 * check what happened and in what order. The progress and message fakes turn a call into one line
 * of text, method name first and arguments after it, so whole sequences compare as strings. Public
 * fields set beforehand steer the replies, and the optional function members let a test react in
 * the middle of a run.
 */
#pragma once

// Recording stand-ins for the progress handler, the messages callback, the
// cancel handler and the operation's progress sink of an installation run.

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "msi/install/cancel_handler.h"
#include "msi/install/messages_callback.h"
#include "core/installer/progress_callback.h"
#include "msi/progress/progress_handler.h"

namespace MsiTest {

using EnterpriseInstaller::Msi::MessageAnswer;

inline std::string Narrow(const std::wstring& text) { return Common::WideToUtf8String(text); }

class FakeProgress : public EnterpriseInstaller::Msi::ProgressHandler {
 public:
  std::vector<std::string> calls;
  void Reset(std::uint32_t total, bool forward) override {
    // The direction is written as 1 for forward and 0 for back, as in "Reset 100 1".
    calls.push_back("Reset " + std::to_string(total) + " " + std::to_string(forward));
  }
  void AddTicks(std::uint32_t ticks) override { calls.push_back("AddTicks " + std::to_string(ticks)); }
  void SetTicksPerAction(std::uint32_t ticks) override { calls.push_back("SetTicksPerAction " + std::to_string(ticks)); }
  void ActionTick() override { calls.push_back("ActionTick"); }
  void ActionStart(const std::wstring& text) override { calls.push_back("ActionStart " + Narrow(text)); }
  void ActionData(const std::wstring& text) override { calls.push_back("ActionData " + Narrow(text)); }
};

class FakeMessages : public EnterpriseInstaller::Msi::MessagesCallback {
 public:
  std::vector<std::string> calls;
  MessageAnswer answer = MessageAnswer::None;
  // Returned by OnWarning, whose reply is a plain number; `answer` and `decide` have no effect on
  // it.
  int dialogResult = 1;
  // Makes NeedInteraction throw instead of answering.
  bool refuseInteraction = false;
  // When set, answers each question instead of `answer`.
  std::function<MessageAnswer(const std::string& call)> decide;

  MessageAnswer OnOutOfDiskSpace(const std::wstring& text) override { return Ask("OnOutOfDiskSpace " + Narrow(text)); }
  int OnWarning(const std::wstring& text, std::uint32_t type) override {
    calls.push_back("OnWarning " + Narrow(text) + " " + Hex(type));
    return dialogResult;
  }
  MessageAnswer OnFilesInUse(const std::wstring& text) override { return Ask("OnFilesInUse " + Narrow(text)); }
  MessageAnswer OnError(const std::wstring& text, std::uint32_t type) override {
    return Ask("OnError " + Narrow(text) + " " + Hex(type));
  }
  // Keeps just the error's code; its text and cause don't appear in the line.
  void OnCommonError(const Common::Error& error) override { calls.push_back("OnCommonError " + Hex(error.GetCode())); }
  MessageAnswer OnRequireServices(const std::wstring& text) override {
    return Ask("OnRequireServices " + Narrow(text));
  }
  void OnFatalError(const Common::Error& error) override { calls.push_back("OnFatalError " + Hex(error.GetCode())); }
  MessageAnswer NeedInteraction(const std::wstring& first, const std::wstring& second, std::uint32_t kind) override {
    if (refuseInteraction) {
      // Recorded before the throw, so a test can still see that the question was asked.
      calls.push_back("NeedInteraction " + Narrow(first) + " " + Narrow(second) + " " + std::to_string(kind));
      throw Common::Error(COMMON_ERROR_LOCATION, 0x624E20, L"An internal error.");
    }
    return Ask("NeedInteraction " + Narrow(first) + " " + Narrow(second) + " " + std::to_string(kind));
  }

 private:
  // Gives lower-case digits without padding, so 0x624E20 is recorded as "0x624e20" and zero as
  // "0x0". Expected lines must be spelled the same way.
  static std::string Hex(std::uint32_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
  }
  MessageAnswer Ask(const std::string& call) {
    // The call is stored before the reply is chosen, so `decide` finds it as the last entry of
    // `calls`. It gets the full line with the arguments and can answer by question; when it is
    // empty, `answer` applies.
    calls.push_back(call);
    return decide ? decide(call) : answer;
  }
};

class FakeCancel : public EnterpriseInstaller::Msi::CancelHandler {
 public:
  std::vector<bool> calls;
  void SetCancelEnabled(bool enabled) override { calls.push_back(enabled); }
};

// The operation's progress sink; `onProgress` runs after each position.
class RecordingSink : public EnterpriseInstaller::ProgressCallback {
 public:
  std::vector<std::uint32_t> stages;
  std::vector<std::uint32_t> positions;
  std::function<void(std::uint32_t)> onProgress;

  // Only the stage number is kept; its text and flags are dropped.
  void SetStage(std::uint32_t stage, const std::wstring&, std::uint32_t) override { stages.push_back(stage); }
  void SetProgress(std::uint32_t percent, const std::wstring&) override {
    // The position is stored first, so it stays on record even if the function called next throws.
    positions.push_back(percent);
    if (onProgress) onProgress(percent);
  }
};

}  // namespace MsiTest
