#pragma once

// What the program hands to the Linux desktop for the window system's openers
// (shell_open.h: links, the log folder, the help through the desktop shell):
// web addresses (http and https) and existing folders of the machine go to
// the desktop's own opener program (xdg-open), started from an argument
// vector, never through a shell, and not waited for. Anything else is
// refused, so a link from outside text can start no program and open no
// document. Linux has no elevation to drop: what the desktop shell starts as
// the desktop user runs as the program's own user.

#include <string>

#include "platform/window/shell_open.h"

namespace OrvaInstaller {

class DesktopOpener : public Platform::ShellOpener {
 public:
  // `program`: the opener program; a bare name is searched in PATH.
  explicit DesktopOpener(std::wstring program = L"xdg-open") : program_(std::move(program)) {}

  bool Open(const Platform::ShellOpenRequest& request) override;

 private:
  std::wstring program_;
};

}  // namespace OrvaInstaller
