/*
 * Puts logging hooks between gSOAP and its transport. The constructor saves the context's send and
 * receive functions and installs static hooks, which find their object through soap->user, log the
 * redacted block and use the saved functions for the real transfer. Each direction has its own
 * redactor, so a tag cut off in one is not completed by text from the other.
 */
#include "vsphere/connection/vim_binding.h"

#include <string>

#include "logging/record/log.h"

// The generated table, which gSOAP's context set-up expects by this name.
extern SOAP_NMAC struct Namespace namespaces[];

namespace VirtualWareRaw {
namespace {

// The hook that logs the block is where its three records come from.
void LogBlock(const char* start, std::size_t length, const std::string& shown, const char* end,
              const Logging::CallerLocation& here = Logging::CallerLocation::current()) {
  // The length is that of the raw block; the text shown can differ, as secrets are replaced and an
  // incomplete tail waits for the next block.
  Logging::LogPrintf(here, Logging::INFORMATION, kSoapLogChannel, "%s message length: %zu\n", start, length);
  Logging::LogPrintf(here, Logging::INFORMATION, kSoapLogChannel, "%s\n", shown.c_str());
  Logging::LogPrintf(here, Logging::INFORMATION, kSoapLogChannel, "%s\n", end);
}

bool SoapLogEnabled() { return Logging::CheckLevel(kSoapLogChannel, Logging::INFORMATION); }

}  // namespace

VimBinding::VimBinding() {
  if (soap->namespaces == nullptr) soap_set_namespaces(soap, namespaces);
  soap->user = this;
  if (soap->fsend) previousSend_ = soap->fsend;
  if (soap->frecv) previousReceive_ = soap->frecv;
  soap->fsend = &SendHook;
  soap->frecv = &ReceiveHook;
}

VimBinding::~VimBinding() = default;

int VimBinding::SendHook(struct soap* context, const char* block, std::size_t length) {
  auto* self = static_cast<VimBinding*>(context->user);
  if (SoapLogEnabled()) {
    LogBlock("[Send-Start]", length, self->sendRedactor_.Feed(std::string_view(block, length)), "[Send-End]");
  }
  // SOAP_EOF tells gSOAP that the block was not sent.
  return self->previousSend_ ? self->previousSend_(context, block, length) : SOAP_EOF;
}

std::size_t VimBinding::ReceiveHook(struct soap* context, char* buffer, std::size_t size) {
  auto* self = static_cast<VimBinding*>(context->user);
  const std::size_t count = self->previousReceive_ ? self->previousReceive_(context, buffer, size) : 0;
  if (count == 0) {
    // No more data will complete the held-back tail, so it is discarded unlogged and cannot run
    // into the next reply.
    self->receiveRedactor_.Flush();
    return 0;
  }
  if (SoapLogEnabled()) {
    LogBlock("[Recv-Start]", count, self->receiveRedactor_.Feed(std::string_view(buffer, count)), "[Recv-End]");
  }
  return count;
}

}  // namespace VirtualWareRaw
