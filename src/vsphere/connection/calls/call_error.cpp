/*
 * Turns the error of a failed call into the one its caller should see. A CallError holds an
 * optional recipe of code, message, arguments and cause, and For applies it to the session and the
 * original error. Without a recipe the original error passes through unchanged.
 */
#include "vsphere/connection/calls/call_error.h"

#include "core/i18n/catalog.h"
#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {

CallError::CodeChooser CallError::CodeOf(std::uint32_t code) {
  return [code](const Common::Error&) { return code; };
}

CallError::MessageChooser CallError::MessageOf(Common::MessageKey message) {
  return [message](VixSupp&, const Common::Error&) { return std::optional<Common::MessageKey>(message); };
}

std::wstring CallError::FaultText(VixSupp& session) { return session.GetLastFaultText(); }

CallError CallError::FaultAgain(const Common::ErrorLocation& location) {
  // The zero code is not used: For returns the session's fault error before it reaches the code
  // chooser.
  CallError error(location, 0u);
  error.spec_->faultAgain = true;
  return error;
}

CallError&& CallError::WithCause(std::function<Common::Error(const Common::Error& callError)> cause) && {
  if (spec_) spec_->cause = std::move(cause);
  return std::move(*this);
}

Common::Error CallError::For(VixSupp& session, const Common::Error& cause) const {
  if (!spec_) return cause;
  if (spec_->faultAgain) return session.MakeFaultError(spec_->location);
  const std::optional<Common::MessageKey> message =
      spec_->message ? spec_->message(session, cause) : std::nullopt;
  std::wstring text;
  if (!message) {
    text = session.GetLastFaultText();
  } else {
    // The fault text first: an argument that reads (a machine's name) makes
    // another exchange, which would replace the refusing fault.
    std::vector<std::wstring> arguments(spec_->arguments.size());
    for (std::size_t pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < arguments.size(); ++i) {
        // FaultText is recognized only when stored as a plain function pointer; a lambda that
        // calls it would run in the second pass. For {name reader, FaultText}, pass 0 fills index
        // 1 and pass 1 fills index 0, so placeholders keep their order.
        const auto* function = spec_->arguments[i].target<std::wstring (*)(VixSupp&)>();
        const bool faultText = function != nullptr && *function == &FaultText;
        if (faultText == (pass == 0)) arguments[i] = spec_->arguments[i](session);
      }
    }
    text = Common::SubstitutePlaceholders(std::wstring(Common::GetLocalizedString(*message)), arguments);
  }
  Common::Error error(spec_->location, spec_->code(cause), text.c_str());
  return error.SetCause(spec_->cause ? spec_->cause(cause) : cause);
}

}  // namespace VirtualWareRaw
