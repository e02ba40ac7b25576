#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "gallery_windows.h"
#include "ui/widgets/page/wizard_page.h"

// Gallery pages of the wizard's own pages, each alone in a window of the
// page area's size: the navigation frame, the error page, the waiting page
// and the pages that follow.
namespace SampleWindow {

// One page, made on the window's root, in a window of the page area's size;
// `shown`, if given, sees the page once it is shown.
std::unique_ptr<GalleryWindow> PageAreaWindow(std::function<OrvaInstaller::WizardPage*(WTLWidgets::Object*)> make,
                                              std::function<void(OrvaInstaller::WizardPage*)> shown = {});

std::vector<GalleryWindowPage> WizardPageWindows();
// The settings summary, the installation and transform folder pages and the
// HTTP proxy page, over sample settings.
std::vector<GalleryWindowPage> SettingsAPageWindows();

// The component, logon-account, ESX host, registration and trust-failed pages.
std::vector<GalleryWindowPage> SettingsBPageWindows();
// The pages of the installation's flow: progress, Install, Update, Repair, help.
std::vector<GalleryWindowPage> FlowPageWindows();
// The enhanced-security and uninstall-password pages and the connection-failed dialog.
std::vector<GalleryWindowPage> SecurityPageWindows();
// The device-flow registration page and the registration information dialog.
std::vector<GalleryWindowPage> RegistrationPageWindows();
// The program's folder chooser over the gallery machine's folders.
std::vector<GalleryWindowPage> FolderChooserWindows();
// The program's account picker over the gallery machine's users.
std::vector<GalleryWindowPage> AccountPickerWindows();

}  // namespace SampleWindow
