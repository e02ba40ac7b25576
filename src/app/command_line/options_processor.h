#pragma once

// The run's command line and everything known about its options. Options are
// declared in stages; after each stage the whole command line is parsed again
// with every option declared so far. Names match in full and case-sensitively.

#include <memory>
#include <string>
#include <vector>

#include "app/command_line/option_descriptor.h"

namespace OrvaInstaller {

class OptionsProcessor {
 public:
  OptionsProcessor() = default;
  OptionsProcessor(const OptionsProcessor&) = delete;
  OptionsProcessor& operator=(const OptionsProcessor&) = delete;
  virtual ~OptionsProcessor() = default;

  // Declares the provider's options (a name declared again takes the new
  // descriptor but keeps its first group position) and parses the command
  // line again. Throws Common::Error 0x627554 when a token cannot be accepted
  // (a value on a switch, a missing value, an option given twice).
  virtual void Add(const std::shared_ptr<OptionsProvider>& provider) = 0;

  // Whether the option was given on the command line.
  virtual bool HasOption(const std::string& name) const = 0;

  // The value of an option that takes one. Throws Common::Error 0x627553 when
  // it was not given.
  virtual std::wstring GetOption(const std::string& name) const = 0;

  // Every declared descriptor, group by group in ascending byte order of the
  // group keys, within a group in order of first declaration.
  virtual std::vector<OptionDescriptor> GetOptions() const = 0;

  // Option tokens no declared option matched, in command-line order;
  // positional tokens are not listed.
  virtual std::vector<std::wstring> GetUnrecognizedOptions() const = 0;

  // The console help: every option, hidden ones included.
  virtual std::wstring GetHelpText() const = 0;

  // The command line the processor was made from (without the program name).
  virtual const std::wstring& GetCommandLine() const = 0;
};

// A processor of that command line with no option declared.
std::shared_ptr<OptionsProcessor> CreateOptionsProcessor(const std::wstring& commandLine);

}  // namespace OrvaInstaller
