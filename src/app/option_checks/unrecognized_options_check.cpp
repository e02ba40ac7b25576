#include "app/option_checks/unrecognized_options_check.h"

#include "app/command_line/secret_options.h"
#include "app/option_checks/option_issues.h"

namespace OrvaInstaller {

UnrecognizedOptionsCheck::UnrecognizedOptionsCheck(std::shared_ptr<OptionsProcessor> processor)
    : processor_(std::move(processor)) {}

void UnrecognizedOptionsCheck::Run(EnterpriseInstaller::IssueConsumer& consumer) {
  const std::vector<std::wstring> tokens = processor_->GetUnrecognizedOptions();
  // A misspelt secret option still carries its secret: the log gets its
  // name and "*****" for its value.
  const std::vector<std::wstring> masked = MaskSecretOptions(tokens, {});
  const wchar_t* text = Common::GetLocalizedString(Common::Msg::OptionIssueUnrecognized);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    consumer.Consume(EnterpriseInstaller::Issue{kOptionIssueKind, Common::Format(text, tokens[i]),
                                                Common::Format(text, masked[i])});
  }
}

}  // namespace OrvaInstaller
