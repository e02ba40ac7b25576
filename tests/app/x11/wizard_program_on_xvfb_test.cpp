// The built orva-setup's installation roads under Xvfb: a new installation
// from the first page, Enter on it, and closing it.

#include <gtest/gtest.h>

#include "app/x11/wizard_program_on_xvfb.h"

namespace {

using namespace WizardOnXvfb;

TEST_F(WizardProgramOnXvfb, ANewInstallationFromTheFirstPageToTheCompletedPage) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();

  Click(window, kInstallButton);
  ASSERT_TRUE(WaitForPage(window, kCompletedPage)) << Log();
  // The first run's completed page has its note, as one remade in another
  // language has.
  EXPECT_TRUE(WaitForPage(window, kCompletedNote)) << Log();

  Click(window, kCloseButton);
  EXPECT_EQ(WaitEnd(), 0) << Log();
  const std::string products = Products();
  for (const char* product : {"Orva Agent Core", "Orva Agent for Windows", "Orva Tray Monitor"}) {
    EXPECT_NE(products.find(product), std::string::npos) << product << " in\n" << products;
  }
  EXPECT_EQ(Log().find("tok-on-display"), std::string::npos) << "the token is never written";
}

TEST_F(WizardProgramOnXvfb, EnterOnTheFirstPagePressesInstall) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();

  // The page shown holds the keyboard: no click before the key.
  PressKey(X11Test::kReturnKey);
  ASSERT_TRUE(WaitForPage(window, kCompletedPage)) << Log();
  Click(window, kCloseButton);
  EXPECT_EQ(WaitEnd(), 0) << Log();
  EXPECT_NE(Products().find("Orva Agent for Windows"), std::string::npos) << Products();
}

TEST_F(WizardProgramOnXvfb, ClosingTheFirstPageEndsTheProgramWithNothingInstalled) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();

  Click(window, kWindowClose);
  EXPECT_EQ(WaitEnd(), 0) << Log();
  EXPECT_EQ(Products().find("Orva"), std::string::npos) << Products();
}

}  // namespace
