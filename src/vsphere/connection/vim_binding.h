#pragma once

// The vim25 proxy of a session: the generated VimBindingProxy over its own
// gSOAP context, with the traffic written to the log channel "soap" at
// INFORMATION, secrets hidden. The channel does not exist unless a logging
// configuration asks for it, so nothing is logged by default.

#include <cstddef>
#include <functional>

#include "soapVimBindingProxy.h"
#include "vsphere/connection/soap_log_redactor.h"

namespace VirtualWareRaw {

inline constexpr char kSoapLogChannel[] = "soap";

class VimBinding : public VimBindingProxy {
 public:
  // Default modes; the endpoint is set by the session.
  VimBinding();
  VimBinding(const VimBinding&) = delete;
  VimBinding& operator=(const VimBinding&) = delete;
  ~VimBinding() override;

 private:
  static int SendHook(struct soap* context, const char* block, std::size_t length);
  static std::size_t ReceiveHook(struct soap* context, char* buffer, std::size_t size);

  std::function<int(struct soap*, const char*, std::size_t)> previousSend_;
  std::function<std::size_t(struct soap*, char*, std::size_t)> previousReceive_;
  SoapLogRedactor sendRedactor_;
  SoapLogRedactor receiveRedactor_;
};

}  // namespace VirtualWareRaw
