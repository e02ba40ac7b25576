#pragma once

// What a refused vim25 call raises. Every typed call takes one: the
// operation's code and catalog text, filled with its arguments, over the
// call's own error as cause. kFaultText among the arguments stands for the
// session's text of the fault that refused the call, and an argument that is
// a function giving text (a machine's name that takes a read) is asked; both
// only when the call is refused.

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/message_keys.h"
#include "core/strings/format.h"

namespace VirtualWareRaw {

class VixSupp;

struct FaultTextArgument {};
inline constexpr FaultTextArgument kFaultText{};

class CallError {
 public:
  // The code or message decided from the refusal (a fault that names its own
  // outcome); no message: the fault text alone is the text.
  using CodeChooser = std::function<std::uint32_t(const Common::Error& cause)>;
  using MessageChooser =
      std::function<std::optional<Common::MessageKey>(VixSupp& session, const Common::Error& cause)>;

  // The call's own error, raised unchanged.
  CallError() = default;

  // The catalog text filled with the arguments (at most four). The code is a
  // number or a CodeChooser, the message a key or a MessageChooser.
  template <class Code, class Message, class... Args>
  CallError(const Common::ErrorLocation& location, Code code, Message message, const Args&... args)
      : spec_(Spec{location, CodeOf(std::move(code))}) {
    static_assert(sizeof...(Args) <= 4, "a catalog text takes up to four arguments");
    spec_->message = MessageOf(std::move(message));
    spec_->arguments = {Text(args)...};
  }

  // The session's fault text alone as the text.
  template <class Code>
  CallError(const Common::ErrorLocation& location, Code code)
      : spec_(Spec{location, CodeOf(std::move(code))}) {}

  // The session's error of the refusing fault, made anew at the location.
  static CallError FaultAgain(const Common::ErrorLocation& location);

  // The raised error's cause made from the call's error, instead of the
  // call's error itself (an empty one: no cause).
  CallError&& WithCause(std::function<Common::Error(const Common::Error& callError)> cause) &&;

  // The error to raise for the call's error `cause`.
  Common::Error For(VixSupp& session, const Common::Error& cause) const;

 private:
  struct Spec {
    Common::ErrorLocation location;
    CodeChooser code;
    MessageChooser message = nullptr;  // empty: the fault text is the text
    std::vector<std::function<std::wstring(VixSupp&)>> arguments = {};
    std::function<Common::Error(const Common::Error&)> cause = nullptr;  // empty: the call's error
    bool faultAgain = false;
  };

  static CodeChooser CodeOf(std::uint32_t code);
  static CodeChooser CodeOf(CodeChooser code) { return code; }
  template <class Chooser>
    requires std::is_invocable_r_v<std::uint32_t, Chooser, const Common::Error&>
  static CodeChooser CodeOf(Chooser chooser) {
    return CodeChooser(std::move(chooser));
  }
  static MessageChooser MessageOf(Common::MessageKey message);
  static MessageChooser MessageOf(MessageChooser message) { return message; }
  template <class Chooser>
    requires std::is_invocable_r_v<std::optional<Common::MessageKey>, Chooser, VixSupp&, const Common::Error&>
  static MessageChooser MessageOf(Chooser chooser) {
    return MessageChooser(std::move(chooser));
  }

  template <class Arg>
  static std::function<std::wstring(VixSupp&)> Text(const Arg& arg) {
    if constexpr (std::is_same_v<Arg, FaultTextArgument>) {
      return &FaultText;
    } else if constexpr (std::is_invocable_r_v<std::wstring, const Arg&>) {
      return [arg](VixSupp&) { return arg(); };
    } else {
      std::wstring text;
      Common::ToFormatArg(text, arg);
      return [text](VixSupp&) { return text; };
    }
  }
  static std::wstring FaultText(VixSupp& session);

  std::optional<Spec> spec_;  // none: the cause unchanged
};

}  // namespace VirtualWareRaw
