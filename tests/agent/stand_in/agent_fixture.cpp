/*
 * Gives agent tests a home folder of their own and catches the library's log. Both work by
 * changing state of the whole process, an environment variable and the log sink, and their
 * destructors put it back. Objects of the same kind must therefore end in reverse order of their
 * creation.
 */
#include "agent/stand_in/agent_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "agent/errors/tlv_log.h"
#include "core/strings/text_conversion.h"
#include "platform/machine/environment.h"
#include "support/file_text.h"

namespace AgentTest {
namespace {

// Drive Z: stands for the host's root, so "/tmp/a" becomes "Z:\tmp\a".
std::string WindowsForm(const std::string& hostPath) {
  std::string path = "Z:" + hostPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace

ScopedWindowsVariable::ScopedWindowsVariable(const wchar_t* name, const char* value) : name_(name) {
  // The first call only asks for the size, and 0 is taken as not set. The second returns the
  // length without the terminating zero, so the resize drops it.
  const std::uint32_t needed = Platform::GetEnvironmentVariable(name, nullptr, 0);
  if (needed != 0) {
    std::wstring old(needed, L'\0');
    old.resize(Platform::GetEnvironmentVariable(name, old.data(), needed));
    previous_ = old;
  }
  const std::wstring wide = value != nullptr ? Common::Utf8ToWString(value) : std::wstring();
  Platform::SetEnvironmentVariable(name, value != nullptr ? wide.c_str() : nullptr);
}

ScopedWindowsVariable::~ScopedWindowsVariable() {
  Platform::SetEnvironmentVariable(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

struct LogCapture::State {
  std::mutex lock;
  std::vector<std::string> lines;
};

LogCapture::LogCapture() : state_(new State) {
  Tlv::SetTlvLogForTesting(
      [state = state_](const std::string& line) {
        std::lock_guard<std::mutex> guard(state->lock);
        state->lines.push_back(line);
      },
      Tlv::kLogDbg);
}

LogCapture::~LogCapture() {
  // The sink is replaced before the state it writes to is deleted.
  Tlv::SetTlvLogForTesting(nullptr, Tlv::kLogErr);
  delete state_;
}

std::vector<std::string> LogCapture::Lines() {
  std::lock_guard<std::mutex> guard(state_->lock);
  return state_->lines;
}

// Takes no lock itself, since Lines() does and hands back a copy.
bool LogCapture::Has(const std::string& line) {
  for (const std::string& candidate : Lines()) {
    if (candidate == line) return true;
  }
  return false;
}

AgentHome::AgentHome()
    : home_(WindowsForm(machine_.Folder() + "/agent")),
      variable_(L"TOLVYN_HOME", WindowsForm(machine_.Folder() + "/agent").c_str()) {
  ::mkdir((machine_.Folder() + "/agent").c_str(), 0700);
}

std::string AgentHome::HostPath(const std::string& relative) const { return machine_.Folder() + "/agent/" + relative; }

void AgentHome::Write(const std::string& relative, const std::string& text) const {
  const std::filesystem::path path = HostPath(relative);
  std::filesystem::create_directories(path.parent_path());
  TestSupport::WriteFile(path.string(), text);
}

std::string AgentHome::Read(const std::string& relative) const { return TestSupport::ReadFile(HostPath(relative)); }

}  // namespace AgentTest
