#pragma once
#include <string>

#include "ui/widgets/page/wizard_page.h"

// A waiting page: the endless animation above a text, with the close button
// disabled, or live for a wait on the network, which closing cuts short. The
// wizard shows one as the preparing page; pages that run a check derive from
// it or show one in their place. Back never returns to it. UI thread only.
namespace OrvaInstaller {

class PageInfiniteProgress : public WizardPage {
 public:
  enum class CloseButton { kDisabled, kLive };

  PageInfiniteProgress(WTLWidgets::Object* parent, const std::wstring& text,
                       CloseButton closeButton = CloseButton::kDisabled);
  bool IsSkippedOnBack() const override { return true; }
};

}  // namespace OrvaInstaller
