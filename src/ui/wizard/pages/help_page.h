#pragma once
#include <string>
#include <vector>

#include "ui/widgets/edit/rich_edit_widget.h"
#include "ui/widgets/page/wizard_page.h"

// The command-line help as rich text: the issues found in the given options
// (in red), then every option that is not hidden with its description, under
// a heading each time the group changes. The application hands the options
// over as plain records, so the page needs nothing of its processor. UI
// thread only.
namespace OrvaInstaller {

struct HelpOption {
  std::string name;
  std::wstring description;
  // Empty: the option is written without a value.
  std::wstring valueName;
  std::string groupKey;
  std::wstring groupCaption;
  bool hidden = false;
};

struct HelpContent {
  std::vector<HelpOption> options;
  std::vector<std::wstring> issues;
};

// The help's RTF text.
std::wstring MakeHelpRtf(const HelpContent& content);

class PageHelp : public WizardPage {
 public:
  explicit PageHelp(WTLWidgets::Object* parent);

  // Makes the rich-text widget with the text; once per page.
  void FillHelpText(const HelpContent& content);
  WTLWidgets::RichEditWidget* GetHelpText() const { return text_; }

 private:
  WTLWidgets::RichEditWidget* text_ = nullptr;
};

}  // namespace OrvaInstaller
