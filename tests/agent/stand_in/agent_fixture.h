#pragma once

// What most agent tests share: a fresh machine whose agent home is a folder
// of the test (TOLVYN_HOME), and the library's log lines caught.

#include <optional>
#include <string>
#include <vector>

#include "support/machine_fixture.h"

namespace AgentTest {

// Sets (or with null removes) a variable of the process environment as
// Windows code sees it, for a scope.
class ScopedWindowsVariable {
 public:
  ScopedWindowsVariable(const wchar_t* name, const char* value);
  ~ScopedWindowsVariable();
  ScopedWindowsVariable(const ScopedWindowsVariable&) = delete;
  ScopedWindowsVariable& operator=(const ScopedWindowsVariable&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> previous_;
};

// The library's log lines, every level, for the life of the object.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> Lines();
  bool Has(const std::string& line);

 private:
  struct State;
  State* state_;
};

class AgentHome {
 public:
  AgentHome();
  // The home as the library sees it (a Windows path) and on the host.
  const std::string& Home() const { return home_; }
  std::string HostPath(const std::string& relative) const;
  // Writes a file under the home ("etc/tolvyn.yaml"), folders made.
  void Write(const std::string& relative, const std::string& text) const;
  std::string Read(const std::string& relative) const;
  const TestMachine& Machine() const { return machine_; }

 private:
  TestMachine machine_;
  std::string home_;
  ScopedWindowsVariable variable_;
};

}  // namespace AgentTest
