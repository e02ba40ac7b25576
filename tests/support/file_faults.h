#pragma once

// The fault sweeps' failing file calls: the environment that loads the shim
// of support/faults into a program the tests start, and what it reports at
// the program's exit.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/file_text.h"

namespace TestSupport {

struct FileFault {
  unsigned long call = 0;  // the call to fail, from 1; 0 counts only
  bool persist = false;    // and every one after it
};

// Added to the environment of the program (by its file name) whose file
// calls are counted, and failed as the fault says; its report goes to
// report. With pathEnd, only the calls on a path ending so are counted.
inline std::vector<std::string> FileFaultEnvironment(const std::string& program, const FileFault& fault,
                                                     const std::string& report, const std::string& pathEnd = "") {
  std::vector<std::string> environment = {"LD_PRELOAD=" + FileFaultsLibrary(), "ORVA_FAULT_PROGRAM=" + program,
                                          "ORVA_FAULT_CALL=" + std::to_string(fault.call),
                                          std::string("ORVA_FAULT_PERSIST=") + (fault.persist ? "1" : "0"),
                                          "ORVA_FAULT_REPORT=" + report, "ORVA_FAULT_PATH=" + pathEnd};
#if defined(__SANITIZE_ADDRESS__)
  // The shim comes before the sanitizer's runtime, which would refuse that.
  const char* options = std::getenv("ASAN_OPTIONS");
  environment.push_back(std::string("ASAN_OPTIONS=") + (options != nullptr ? std::string(options) + ":" : "") +
                        "verify_asan_link_order=0");
#endif
  return environment;
}

struct FileFaultReport {
  unsigned long calls = 0;  // counted
  std::string failed;       // the first call failed: name and path
};

// What the program reported; nothing when it did not exit normally.
inline std::optional<FileFaultReport> ReadFileFaultReport(const std::string& path) {
  const std::string text = ReadFile(path);
  if (text.rfind("calls ", 0) != 0) return std::nullopt;
  FileFaultReport report;
  report.calls = std::strtoul(text.c_str() + 6, nullptr, 10);
  const std::size_t failed = text.find("\nfailed ");
  if (failed != std::string::npos) report.failed = text.substr(failed + 8, text.find('\n', failed + 8) - failed - 8);
  return report;
}

}  // namespace TestSupport
