#pragma once
#include <cstdint>
#include <string>

#include "cloud/device_flow/server_api.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/edit/edit_box_widget.h"
#include "ui/widgets/label.h"

// The small dialog that shows the address and the code of a device
// authorisation in read-only boxes, so the user can confirm the registration
// on another machine. Above the code a label counts down the code's life:
// "Registration code (expires in HH:MM:SS):", refreshed every 500 ms from the
// wall clock, and "(expired):" once more than expires_in seconds have passed
// since the code was obtained (at once for a time of 0: no code). It works on
// its own copy of the authorisation: a newer code shows only in a new dialog.
//
// CLOSE ends it with 1, the window's close with 0; a press anywhere but on
// CLOSE does nothing. UI thread only.
namespace OrvaInstaller {

// Seconds since 1970 (UTC).
std::wstring RegistrationCodeLabelText(std::int32_t expiresIn, std::int64_t obtained, std::int64_t now);

class RegistrationInfoDialog : public BaseDialog {
 public:
  static constexpr std::uintptr_t kCountdownTimer = 1003;

  RegistrationInfoDialog(WTLWidgets::Object* parent, const RegistrationRestApi::DeviceAuthorizationData& data,
                         std::int64_t obtained);

  bool OnCommand(std::uint32_t id, bool flag) override;
  // The label from the current time.
  void UpdateCodeLabel();

  // For tests and pictures.
  std::wstring GetCodeLabelText() const { return codeLabel_->GetText(); }
  WTLWidgets::EditBoxWidget* GetAddressBox() const { return addressBox_; }
  WTLWidgets::EditBoxWidget* GetCodeBox() const { return codeBox_; }
  WTLWidgets::Object* GetCloseButton() const { return close_; }

 protected:
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override;
  std::intptr_t OnInitDialog() override;
  void OnLeftButtonDown(std::int32_t x, std::int32_t y) override;

 private:
  RegistrationRestApi::DeviceAuthorizationData data_;
  WTLWidgets::Object* close_ = nullptr;
  WTLWidgets::EditBoxWidget* addressBox_ = nullptr;
  WTLWidgets::EditBoxWidget* codeBox_ = nullptr;
  std::int64_t obtained_ = 0;
  WTLWidgets::Label* codeLabel_ = nullptr;
  std::int32_t width_ = 0;
};

}  // namespace OrvaInstaller
