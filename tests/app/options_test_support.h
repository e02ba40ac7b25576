#pragma once

// What the tests of the settings options and the option checks share:
// specifications from units XML or the sample set, a processor of a command
// line with the built-in and the settings options declared, and a consumer
// that keeps the issue texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_line/options_processor.h"
#include "app/installer_options.h"
#include "app/option_checks/check.h"
#include "app/settings_options/settings_options_provider.h"
#include "core/fileobj/memory_file.h"
#include "installer/domain/specification/units_xml.h"
#include "support/file_text.h"
#include "support/sample_set.h"

namespace AppTest {

inline EnterpriseInstaller::SpecificationPtr SpecificationFromText(const std::string& document) {
  Xml::MemoryFile stream(std::vector<std::uint8_t>(document.begin(), document.end()));
  return EnterpriseInstaller::ReadSpecification(stream);
}

// The records go inside root/installer/db.
inline EnterpriseInstaller::SpecificationPtr SpecificationFromRecords(const std::string& records) {
  return SpecificationFromText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><installer><db>" + records +
                               "</db></installer></root>\n");
}

// Callers test TestSupport::SampleSetProblem first.
inline EnterpriseInstaller::SpecificationPtr SampleSpecification() {
  return SpecificationFromText(TestSupport::ReadFile(TestSupport::SamplesFile("resource.xml")));
}

inline std::shared_ptr<OrvaInstaller::OptionsProcessor> ProcessorWithOptions(
    const std::wstring& commandLine, const EnterpriseInstaller::SpecificationPtr& specification) {
  auto processor = OrvaInstaller::InstallerOptions(commandLine);
  processor->Add(std::make_shared<OrvaInstaller::SettingsOptionsProvider>(specification));
  return processor;
}

class IssueTexts : public EnterpriseInstaller::IssueConsumer {
 public:
  void Consume(const EnterpriseInstaller::Issue& issue) override {
    EXPECT_EQ(issue.kind, 2);
    texts.push_back(issue.text);
  }

  std::vector<std::wstring> texts;
};

}  // namespace AppTest
