#pragma once

// Specifications made from tables of unit properties, fake experts answering
// per unit id or package, and a capture of the default log channel.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "installer/domain/experts/component_expert.h"
#include "installer/domain/experts/installation_mode_service.h"
#include "installer/framework/operations/progress_callback.h"
#include "installer/operations/properties/msi_property.h"
#include "support/logging_test_support.h"
#include "support/specification_tables.h"

namespace EnterpriseInstaller {

// Both this and PrintTo() must stay in the namespace of MsiProperty: GoogleTest finds them by
// argument-dependent lookup when it compares and prints properties, also inside vectors.
inline bool operator==(const MsiProperty& a, const MsiProperty& b) {
  return a.name == b.name && a.value == b.value && a.hidden == b.hidden;
}

// GoogleTest calls this to show a property in a failure message, for example NAME="value"
// (hidden).
inline void PrintTo(const MsiProperty& property, std::ostream* out) {
  *out << Common::WideToUtf8String(property.name) << "=\"" << Common::WideToUtf8String(property.value) << "\""
       << (property.hidden ? " (hidden)" : "");
}

}  // namespace EnterpriseInstaller

namespace OperationsTest {

using EnterpriseInstaller::MsiProperties;
using TestSupport::MakeSpecification;
using TestSupport::MakeUnit;
using TestSupport::Properties;

// Answers per unit id; a unit it was not told about is absent and kept.
class FakeComponentExpert : public EnterpriseInstaller::ComponentExpert {
 public:
  // The defaults agree with each other: absent now, kept as it is, absent afterwards.
  struct Answer {
    std::uint32_t installed = EnterpriseInstaller::kFeatureAbsent;
    std::uint32_t action = EnterpriseInstaller::kActionKeep;
    std::uint32_t resulting = EnterpriseInstaller::kFeatureAbsent;
  };

  // Setting an id again replaces its earlier answer, so a test can change the state between two
  // runs.
  void Set(const std::wstring& id, Answer answer) { answers_[id] = answer; }

  std::uint32_t GetInstalledState(const EnterpriseInstaller::SpecificationUnitPtr& unit) override {
    return Of(unit).installed;
  }
  std::uint32_t GetAction(const EnterpriseInstaller::SpecificationUnitPtr& unit) override { return Of(unit).action; }
  std::uint32_t GetResultingState(const EnterpriseInstaller::SpecificationUnitPtr& unit) override {
    return Of(unit).resulting;
  }

 private:
  // Uses find() rather than operator[], so asking about an unknown unit adds no entry, and the
  // function can be const.
  Answer Of(const EnterpriseInstaller::SpecificationUnitPtr& unit) const {
    const auto found = answers_.find(unit->GetProperty("id"));
    return found == answers_.end() ? Answer{} : found->second;
  }

  std::map<std::wstring, Answer> answers_;
};

// The answers of common cases.
inline constexpr FakeComponentExpert::Answer kInstalling{EnterpriseInstaller::kFeatureAbsent,
                                                         EnterpriseInstaller::kActionInstall,
                                                         EnterpriseInstaller::kFeaturePresent};
inline constexpr FakeComponentExpert::Answer kKeptInstalled{EnterpriseInstaller::kFeaturePresent,
                                                            EnterpriseInstaller::kActionKeep,
                                                            EnterpriseInstaller::kFeaturePresent};
inline constexpr FakeComponentExpert::Answer kRemoving{EnterpriseInstaller::kFeaturePresent,
                                                       EnterpriseInstaller::kActionRemove,
                                                       EnterpriseInstaller::kFeatureAbsent};
// Installed and resulting states equal those of kKeptInstalled; the action alone tells an upgrade
// from a kept component.
inline constexpr FakeComponentExpert::Answer kUpgrading{EnterpriseInstaller::kFeaturePresent,
                                                        EnterpriseInstaller::kActionUpgrade,
                                                        EnterpriseInstaller::kFeaturePresent};

// Answers per package; other packages have nothing to do.
class FakeInstallationModeService : public EnterpriseInstaller::InstallationModeService {
 public:
  void Set(const std::wstring& package, std::uint32_t mode) { modes_[package] = mode; }

  // The package name must match the one given to Set() exactly, case included.
  std::uint32_t GetInstallationMode(const std::wstring& package) override {
    const auto found = modes_.find(package);
    return found == modes_.end() ? EnterpriseInstaller::kModeNothing : found->second;
  }

 private:
  std::map<std::wstring, std::uint32_t> modes_;
};

// Records the stage announcements and the progress values.
class RecordingProgress : public EnterpriseInstaller::ProgressCallback {
 public:
  struct Stage {
    std::uint32_t stage;
    std::wstring text;
    std::uint32_t flags;
    bool operator==(const Stage&) const = default;
  };
  void SetStage(std::uint32_t stage, const std::wstring& text, std::uint32_t flags) override {
    stages.push_back({stage, text, flags});
  }
  // The text that comes with a progress value is dropped; the values are kept with their repeats.
  void SetProgress(std::uint32_t percent, const std::wstring&) override { percents.push_back(percent); }
  std::vector<Stage> stages;
  std::vector<std::uint32_t> percents;
};

// Makes a recording channel the default one for the test.
class LogCaptureTest : public LoggingTest::ManagerTest {
 protected:
  // The channel has to exist before it can be made the default. A failing ASSERT returns from this
  // function alone, so a derived SetUp() goes on unless it checks HasFatalFailure() itself.
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(0, TuneCustom("capture", tracer_, Logging::INFORMATION));
    ASSERT_EQ(0, LoggingTest::Manager().SetDefaultChannel("capture"));
  }

  // Lines pile up over the whole test; a test with several runs sees those of the earlier runs
  // first.
  std::vector<std::string> LogLines() { return tracer_.Texts(); }

 private:
  LoggingTest::RecordingTracer tracer_;
};

}  // namespace OperationsTest
