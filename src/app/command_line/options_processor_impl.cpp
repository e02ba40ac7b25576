/*
 * Parses the run's command line in stages, as more options become known. Nothing is parsed until
 * the first Add, which files the provider's descriptors, splits the stored line and runs boost
 * over all options declared so far. Values found are gathered in values_ and stay there over later
 * stages, while the unrecognized tokens are replaced by each parse that succeeds. HasOption and
 * GetOption read the values; the list of options and the help come from the two maps of
 * declarations.
 */
#include "app/command_line/options_processor_impl.h"

#include <exception>

#include <boost/program_options/errors.hpp>
#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>

#include "app/command_line/command_line_errors.h"
#include "app/command_line/command_line_split.h"
#include "app/command_line/help_text.h"
#include "app/command_line/secret_options.h"
#include "core/error/error.h"
#include "core/error/error_location.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"

namespace po = boost::program_options;

namespace OrvaInstaller {
namespace {

// The default style without allow_guessing: no abbreviated names.
constexpr int kParseStyle = po::command_line_style::default_style & ~po::command_line_style::allow_guessing;
// The default style is 0x3F7 and guessing is 0x200, which leaves 0x1F7. A boost release with
// another default stops the build here instead of changing how lines are read.
static_assert(kParseStyle == 0x1F7);

// The line is shown with its secrets hidden: the error ends up in the log.
Common::Error ParseError(const std::wstring& commandLine, const DeclaredOptionNames& declared,
                         const std::wstring& reason) {
  Common::ErrorLocation location = COMMON_ERROR_LOCATION;
  // Reported under the interface's name, as callers know it.
  location.function = "OrvaInstaller::OptionsProcessor::Add";
  const std::wstring text = Common::Format(
      Common::GetLocalizedString(Common::Msg::CommandLineOptionsParseFailed), MaskSecretCommandLine(commandLine, declared),
      reason);
  return Common::Error(location, kCommandLineNotParsed, text.c_str());
}

}  // namespace

OptionsProcessorImpl::OptionsProcessorImpl(std::wstring commandLine) : commandLine_(std::move(commandLine)) {}

void OptionsProcessorImpl::Add(const std::shared_ptr<OptionsProvider>& provider) {
  std::vector<OptionDescriptor> declared;
  provider->GetOptions(declared);
  // Filed before the line is split, so that an error can mask the line with the new names known.
  // The declarations stay even when the parse then fails.
  for (const OptionDescriptor& option : declared) Declare(option);
  std::vector<std::wstring> tokens;
  try {
    tokens = SplitProgramCommandLine(commandLine_);
  } catch (const Common::Error& error) {
    throw ParseError(commandLine_, NamesOf(GetOptions()), error.GetText());
  }
  try {
    Parse(tokens);
  } catch (const std::exception& error) {
    // Not only po::error: its character conversion throws std::logic_error
    // on text that has no UTF-8 form, and that is a bad command line too.
    throw ParseError(commandLine_, NamesOf(GetOptions()), Common::Utf8ToWString(error.what()));
  }
}

void OptionsProcessorImpl::Declare(const OptionDescriptor& option) {
  // try_emplace leaves an existing entry untouched, so a first declaration is told from a repeat,
  // and a name enters groups_ just once.
  const auto [stored, inserted] = options_.try_emplace(option.name, option);
  if (inserted) {
    groups_[option.groupKey].push_back(option.name);
  } else {
    // The option stays listed where it was first filed.
    stored->second = option;
  }
}

void OptionsProcessorImpl::Parse(const std::vector<std::wstring>& tokens) {
  po::options_description description;
  for (const auto& [name, option] : options_) {
    if (option.takesValue != 0) {
      description.add_options()(name.c_str(), po::wvalue<std::wstring>(), "");
    } else {
      description.add_options()(name.c_str(), "");
    }
  }
  // Unknown options do not fail here, since a later stage may declare them: "--depth=3" is first
  // listed as unrecognized and becomes a value once "depth" is declared.
  const po::wparsed_options parsed =
      po::wcommand_line_parser(tokens).options(description).style(kParseStyle).allow_unregistered().run();
  // Values stored by an earlier stage are kept, not stored again.
  po::store(parsed, values_);
  po::notify(values_);
  unrecognized_ = po::collect_unrecognized(parsed.options, po::exclude_positional);
}

bool OptionsProcessorImpl::HasOption(const std::string& name) const { return values_.count(name) != 0; }

std::wstring OptionsProcessorImpl::GetOption(const std::string& name) const {
  const auto found = values_.find(name);
  if (found == values_.end() || found->second.empty()) {
    const std::wstring text =
        Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::CommandLineOptionNotFound)), name);
    throw Common::Error(COMMON_ERROR_LOCATION, kOptionNotGiven, text.c_str());
  }
  // A switch is declared without a wide-string value, so the cast gives null for it and the caller
  // gets empty text.
  const std::wstring* value = boost::any_cast<std::wstring>(&found->second.value());
  return value != nullptr ? *value : std::wstring();
}

std::vector<OptionDescriptor> OptionsProcessorImpl::GetOptions() const {
  std::vector<OptionDescriptor> ordered;
  ordered.reserve(options_.size());
  for (const auto& [key, names] : groups_) {
    // Every name in groups_ was filed together with its entry in options_ and neither is removed,
    // so at() always finds it.
    for (const std::string& name : names) ordered.push_back(options_.at(name));
  }
  return ordered;
}

std::vector<std::wstring> OptionsProcessorImpl::GetUnrecognizedOptions() const { return unrecognized_; }

std::wstring OptionsProcessorImpl::GetHelpText() const { return BuildHelpText(GetOptions()); }

std::shared_ptr<OptionsProcessor> CreateOptionsProcessor(const std::wstring& commandLine) {
  return std::make_shared<OptionsProcessorImpl>(commandLine);
}

}  // namespace OrvaInstaller
