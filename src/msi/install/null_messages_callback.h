#pragma once

// The callbacks of a run without user: every question is acknowledged,
// warnings are answered IDOK, errors and the cancel state are dropped.

#include "msi/install/cancel_handler.h"
#include "msi/install/messages_callback.h"

namespace EnterpriseInstaller::Msi {

class NullMessagesCallback : public MessagesCallback {
 public:
  MessageAnswer OnOutOfDiskSpace(const std::wstring& text) override;
  int OnWarning(const std::wstring& text, std::uint32_t type) override;
  MessageAnswer OnFilesInUse(const std::wstring& text) override;
  MessageAnswer OnError(const std::wstring& text, std::uint32_t type) override;
  void OnCommonError(const Common::Error& error) override;
  MessageAnswer OnRequireServices(const std::wstring& text) override;
  void OnFatalError(const Common::Error& error) override;
  MessageAnswer NeedInteraction(const std::wstring& first, const std::wstring& second, std::uint32_t kind) override;
};

class NullCancelHandler : public CancelHandler {
 public:
  void SetCancelEnabled(bool enabled) override;
};

}  // namespace EnterpriseInstaller::Msi
