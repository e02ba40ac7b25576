/*
 * Keeps the wizard's page history as a stack and moves visibility and keyboard focus along with
 * its top. Showing and going back both end in FocusCurrentPage, which acts at once or, while focus
 * is held, notes a debt that HoldFocus pays on release.
 */
#include "ui/wizard/frame/pages_walker.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "logging/record/log.h"
#include "platform/window/window.h"

namespace OrvaInstaller {

namespace {

// By its class, so the log tells which page a person saw when.
void LogShown(const WizardPage& page) {
  int status = 0;
  // The demangler allocates its result with malloc, so free must release it; when it fails, the
  // raw type name is logged instead.
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(typeid(page).name(), nullptr, nullptr, &status), &std::free);
  const std::string shown = status == 0 && name ? name.get() : typeid(page).name();
  Logging::LogString(Logging::INFORMATION, nullptr, "Page shown: '" + shown + "'.");
}

}  // namespace

void PagesWalker::Push(WizardPage* page) {
  // Must come before push_back, since the current page is whatever stands last.
  if (WizardPage* current = GetCurrentPage()) current->Hide();
  pages_.push_back(page);
  page->Show();
  LogShown(*page);
  FocusCurrentPage();
}

void PagesWalker::DropSkipped() {
  while (!pages_.empty() && pages_.back()->IsSkippedOnBack()) pages_.pop_back();
}

void PagesWalker::Back(std::size_t count) {
  if (pages_.empty()) return;
  pages_.back()->Hide();
  DropSkipped();
  // With A, S, B in the history and S skipped on Back, a count of 1 pops B, drops S and shows A.
  for (std::size_t i = 0; i < count; ++i) {
    if (pages_.empty()) return;
    pages_.pop_back();
    DropSkipped();
  }
  if (WizardPage* current = GetCurrentPage()) {
    current->Show();
    LogShown(*current);
  }
  FocusCurrentPage();
}

void PagesWalker::HoldFocus(bool held) {
  focusHeld_ = held;
  // Without a debt the focus is left where it is.
  if (held || !focusOwed_) return;
  focusOwed_ = false;
  FocusCurrentPage();
}

void PagesWalker::FocusCurrentPage() {
  if (focusHeld_) {
    focusOwed_ = true;
    return;
  }
  WizardPage* current = GetCurrentPage();
  if (!current) return;
  WTLWidgets::Object* target = current->FindDefaultObject();
  if (target && target->CanTakeFocus() && target->GetFocusWindow()) {
    Platform::SetFocus(target->GetFocusWindow());
  } else {
    current->ReturnFocusToRoot();
  }
}

void PagesWalker::Clear() {
  if (WizardPage* current = GetCurrentPage()) current->Hide();
  pages_.clear();
}

}  // namespace OrvaInstaller
