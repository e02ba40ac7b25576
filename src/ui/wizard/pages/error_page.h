#pragma once
#include <string>

#include "ui/widgets/buttons/button.h"
#include "ui/widgets/page/wizard_page.h"
#include "ui/widgets/text/object_cstatic_ex.h"

// The page that shows why the run ended (an error or a cancellation) and a
// link to the installation log (kOpenLogCommand, which the wizard opens).
// The text comes from outside the installer (error texts, server messages),
// so its link mark-up is escaped. UI thread only.
namespace OrvaInstaller {

class PageError : public WizardPage {
 public:
  explicit PageError(WTLWidgets::Object* parent);

  // Sizes the text to its height at the page's text width and shows it.
  void SetErrorText(const std::wstring& text);

 private:
  WTLWidgets::ObjectCStaticEx* text_ = nullptr;
  WTLWidgets::Button* logLink_ = nullptr;
};

}  // namespace OrvaInstaller
