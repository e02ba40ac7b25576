#pragma once

#include <map>
#include <string>
#include <vector>

#include <boost/program_options/variables_map.hpp>

#include "app/command_line/options_processor.h"

namespace OrvaInstaller {

// Parsing is boost::program_options' over the Windows splitting of the line.
// No lock: the callers take turns (start-up, then the steps of one run).
class OptionsProcessorImpl final : public OptionsProcessor {
 public:
  explicit OptionsProcessorImpl(std::wstring commandLine);

  void Add(const std::shared_ptr<OptionsProvider>& provider) override;
  bool HasOption(const std::string& name) const override;
  std::wstring GetOption(const std::string& name) const override;
  std::vector<OptionDescriptor> GetOptions() const override;
  std::vector<std::wstring> GetUnrecognizedOptions() const override;
  std::wstring GetHelpText() const override;
  const std::wstring& GetCommandLine() const override { return commandLine_; }

 private:
  void Declare(const OptionDescriptor& option);
  void Parse(const std::vector<std::wstring>& tokens);

  std::wstring commandLine_;
  std::map<std::string, OptionDescriptor> options_;
  std::map<std::string, std::vector<std::string>> groups_;
  boost::program_options::variables_map values_;
  std::vector<std::wstring> unrecognized_;
};

}  // namespace OrvaInstaller
