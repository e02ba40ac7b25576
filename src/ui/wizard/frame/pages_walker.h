#pragma once
#include <cstddef>
#include <vector>

#include "ui/widgets/page/wizard_page.h"

// The history of the pages the wizard showed, oldest first; the last is the
// current page. Pages are not owned; a page shown twice stands twice. The log
// names each page shown ("Page shown: '<class>'.").
namespace OrvaInstaller {

class PagesWalker {
 public:
  virtual ~PagesWalker() = default;

  // Hides the current page, appends the page and shows it with the keyboard
  // focus on it.
  void Push(WizardPage* page);
  // Hides the current page, drops the pages skipped on Back from the top,
  // then `count` times drops the current page and the skipped ones below it,
  // and shows the page then on top (none when the history ran empty) with the
  // keyboard focus on it.
  void Back(std::size_t count);
  // Puts the keyboard focus on the current page's default object, so that
  // Enter presses it and Tab goes on from it; without one the focus goes
  // back to the dialog, off the widgets of pages no longer shown.
  // While held (a dialog is open over the wizard) the focus stays in the
  // dialog, so keys meant for it do not land on a page that a worker's
  // step changed behind it; the page shown meanwhile takes it on release.
  void FocusCurrentPage();
  void HoldFocus(bool held);
  WizardPage* GetCurrentPage() const { return pages_.empty() ? nullptr : pages_.back(); }
  // Hides the current page and forgets every page.
  void Clear();

 private:
  void DropSkipped();

  std::vector<WizardPage*> pages_;
  bool focusHeld_ = false;
  bool focusOwed_ = false;
};

}  // namespace OrvaInstaller
