#pragma once
// A page host that holds work as the wizard does while a dialog is open over
// it: the test says when one opens (dialogOpen) and closes it (CloseDialog),
// and sees what waits meanwhile (held).

#include <functional>
#include <vector>

#include "ui/wizard/support/page_host.h"
#include "ui/wizard/workers/dialog_gate.h"

namespace PagesTest {

class GatedPageHost : public PageHost, public OrvaInstaller::DialogGate {
 public:
  void WhenNoDialogIsOpen(std::function<void()> work) override {
    if (dialogOpen) {
      held.push_back(std::move(work));
    } else {
      work();
    }
  }
  void CloseDialog() {
    dialogOpen = false;
    std::vector<std::function<void()>> works = std::move(held);
    held.clear();
    for (const auto& work : works) work();
  }

  bool dialogOpen = false;
  std::vector<std::function<void()>> held;
};

}  // namespace PagesTest
