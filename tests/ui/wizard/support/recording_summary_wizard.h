/*
 * Stands in for the wizard: it keeps the requested pages in call order and answers
 * ReturnsToSummary with whatever the test set.
 */
#pragma once
#include <optional>
#include <vector>

#include "ui/wizard/settings/summary_wizard.h"

namespace SettingsTest {

// What the summary asks of the wizard, recorded.
struct RecordingSummaryWizard : OrvaInstaller::SummaryWizard {
  void ShowPage(OrvaInstaller::WizardPage* page) override { shown.push_back(page); }
  bool ReturnsToSummary() const override { return returnsToSummary; }
  void SetSingleSettingsPage(bool single) override { singleSettingsPage = single; }
  std::vector<OrvaInstaller::WizardPage*> shown;
  bool returnsToSummary = true;
  // Empty until SetSingleSettingsPage is called, which tells "never asked" from false.
  std::optional<bool> singleSettingsPage;
};

}  // namespace SettingsTest
