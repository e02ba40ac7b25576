#pragma once
#include <string>

#include "ui/widgets/page/wizard_page.h"

// A waiting page: the endless animation above a text, with the close button
// disabled. The wizard shows one as the preparing page; pages that run a
// check derive from it. Back never returns to it. UI thread only.
namespace OrvaInstaller {

class PageInfiniteProgress : public WizardPage {
 public:
  PageInfiniteProgress(WTLWidgets::Object* parent, const std::wstring& text);
  bool IsSkippedOnBack() const override { return true; }
};

}  // namespace OrvaInstaller
