#pragma once
#include <exception>
#include <memory>
#include <new>

#include "agent/client/client.h"
#include "agent/errors/tlv_log.h"

// The flat interface's client handle and the handler that turns the
// library's exceptions into failure records.
struct tlv_client_t {
  std::unique_ptr<Tlv::Client> client;
};

namespace Tlv {

// Runs the operation on the handle's client; code 6 without a client.
// bad_alloc answers code 2 ("Not enough memory", or the exception's own
// text with ownText), any other std::exception code 7 with its text.
template <typename Operation>
tlv_error_t* RunClientOperation(tlv_client_t& handle, Operation operation, bool ownText = false) {
  if (!handle.client) return NewError(kInvalidArgument);
  try {
    operation(*handle.client);
    return nullptr;
  } catch (const TlvErrorException& error) {
    LogTlvError(error);
    return NewError(error);
  } catch (const std::bad_alloc& error) {
    TlvLog(kLogErr, std::string("allocation has failed: ") + error.what());
    return ownText ? NewError(kNoMemory, error.what()) : NewError(kNoMemory, "Not enough memory");
  } catch (const std::exception& error) {
    TlvLog(kLogErr, std::string("internal error has occurred: ") + error.what());
    return NewError(kInternalError, error.what());
  }
}

}  // namespace Tlv
