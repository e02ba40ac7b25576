#pragma once

// How the questions and messages of an MSI installation run reach the user:
// the wizard's dialogs, or a null object in the unattended mode.

#include <cstdint>
#include <string>

#include "core/error/error.h"

namespace EnterpriseInstaller::Msi {

enum class MessageAnswer : std::uint32_t {
  None = 0,  // a plain acknowledgement
  Cancel = 1,
  Retry = 2,
  Continue = 3,
  Ignore = 4,
};

class MessagesCallback {
 public:
  MessagesCallback() = default;
  MessagesCallback(const MessagesCallback&) = delete;
  MessagesCallback& operator=(const MessagesCallback&) = delete;
  virtual ~MessagesCallback() = default;

  virtual MessageAnswer OnOutOfDiskSpace(const std::wstring& text) = 0;
  // `type` holds Win32 MB_* flags; answers a Win32 dialog result (IDOK ...).
  virtual int OnWarning(const std::wstring& text, std::uint32_t type) = 0;
  virtual MessageAnswer OnFilesInUse(const std::wstring& text) = 0;
  virtual MessageAnswer OnError(const std::wstring& text, std::uint32_t type) = 0;
  virtual void OnCommonError(const Common::Error& error) = 0;
  virtual MessageAnswer OnRequireServices(const std::wstring& text) = 0;
  virtual void OnFatalError(const Common::Error& error) = 0;
  virtual MessageAnswer NeedInteraction(const std::wstring& first, const std::wstring& second,
                                        std::uint32_t kind) = 0;
};

}  // namespace EnterpriseInstaller::Msi
