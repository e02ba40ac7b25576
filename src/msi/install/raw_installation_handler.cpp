/*
 * Routes the messages of a running installation to the progress, message and cancel handlers and
 * turns their replies into the Result that goes back to the installer; some messages only get a
 * fixed answer. Action starts, action data and progress messages first test the cancel event and
 * answer Cancel in place of passing the message on, while errors, warnings and custom-action
 * messages do not test it. The one state kept between messages is rollingBack_, which a backward
 * progress reset sets and which switches that test off from then on.
 */
#include "msi/install/raw_installation_handler.h"

#include <string>
#include <utility>

#include "core/error/trace.h"
#include "msi/install/custom_action_messages.h"

namespace EnterpriseInstaller::Msi {
namespace {

using qmsi::Result;

// Ok is the fallback: an answer without a case of its own, including one added to the enum later,
// is reported as Ok.
Result AnswerToResult(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::Cancel:
      return Result::Cancel;
    case MessageAnswer::Retry:
      return Result::Retry;
    case MessageAnswer::Continue:
      return Result::Continue;
    case MessageAnswer::Ignore:
      return Result::Ignore;
    default:
      return Result::Ok;
  }
}

}  // namespace

RawInstallationHandler::RawInstallationHandler(std::shared_ptr<ProgressHandler> progress,
                                               std::shared_ptr<MessagesCallback> messages,
                                               std::shared_ptr<CancelHandler> cancel, Common::Event* cancelEvent)
    : progress_(std::move(progress)),
      messages_(std::move(messages)),
      cancel_(std::move(cancel)),
      cancelEvent_(cancelEvent) {}

// A rollback cannot be cancelled: its progress is shown to the end.
bool RawInstallationHandler::Cancelled() const {
  // The order of the tests counts: during a rollback the event is not looked at, and a null event
  // is never dereferenced. A wait of 0 polls the event rather than holding up the installer's
  // message.
  return !rollingBack_ && cancelEvent_ != nullptr && cancelEvent_->Wait(0);
}

Result RawInstallationHandler::OnFatalExit(qmsi::MessageBoxStyle, const wchar_t*) { return Result::None; }

Result RawInstallationHandler::OnError(qmsi::MessageBoxStyle style, const wchar_t* text) {
  return AnswerToResult(messages_->OnError(text, qmsi::MessageFlags2MessageBoxType(style)));
}

Result RawInstallationHandler::OnWarning(qmsi::MessageBoxStyle style, const wchar_t* text) {
  // This callback returns a dialog result, not a MessageAnswer, hence the other conversion.
  return qmsi::DialogResultToResult(messages_->OnWarning(text, qmsi::MessageFlags2MessageBoxType(style)));
}

Result RawInstallationHandler::OnOutOfDiskSpace(qmsi::MessageBoxStyle, const wchar_t* text) {
  return AnswerToResult(messages_->OnOutOfDiskSpace(text));
}

Result RawInstallationHandler::OnFilesInUse(qmsi::MessageBoxStyle, const wchar_t*) { return Result::None; }

Result RawInstallationHandler::OnUser(qmsi::MessageBoxStyle, const wchar_t*) { return Result::None; }

Result RawInstallationHandler::OnInfo(qmsi::MessageBoxStyle, const wchar_t* message) {
  using Kind = qmsi::CustomActionMessageKind;
  // The string is built straight from the pointer, so message must not be null.
  const std::wstring text(message);
  const Kind kind = qmsi::GetCustomActionMessageKind(text);
  // The text-only kinds are answered at once from the text after the marker. The three kinds that
  // carry an encoded packet leave the switch to be decoded below, and any other text gets Ok
  // without reaching the callback.
  switch (kind) {
    case Kind::Message:
      return AnswerToResult(messages_->OnError(qmsi::MessageTextAfterMarker(text, kind), 0));
    case Kind::FilesInUse:
      return AnswerToResult(messages_->OnFilesInUse(qmsi::MessageTextAfterMarker(text, kind)));
    case Kind::RequireServices:
      return AnswerToResult(messages_->OnRequireServices(qmsi::MessageTextAfterMarker(text, kind)));
    case Kind::CommonError:
    case Kind::FatalError:
    case Kind::Interaction:
      break;
    default:
      return Result::Ok;
  }
  // Packets come from the packages; a malformed one is dropped. Only the
  // decoding error is traced, never the payload.
  try {
    // An interaction returns the callback's answer to the sender, whereas the two error kinds
    // below are only reported and end in Ok.
    if (kind == Kind::Interaction) {
      const qmsi::InteractionRequest request = qmsi::DecodeInteractionMessage(text);
      return AnswerToResult(messages_->NeedInteraction(request.first, request.second, request.kind));
    }
    // Only the two error kinds get here, so what is not fatal is a common error. The kind also
    // picks the marker length handed to the decoder.
    const bool fatal = kind == Kind::FatalError;
    const Common::Error error =
        qmsi::DecodeErrorMessage(text, fatal ? qmsi::kFatalErrorMarkerLength : qmsi::kCommonErrorMarkerLength);
    // A flat form this program cannot read (another version) decodes to no
    // error at all: nothing to show.
    if (!error.IsSet()) {
      Common::TraceEvent(Common::TRACE_LEVEL_ERROR, 0, 0, L"A custom action sent an error that cannot be read.");
    } else if (fatal) {
      messages_->OnFatalError(error);
    } else {
      messages_->OnCommonError(error);
    }
  } catch (const Common::Error& error) {
    // Also reached when a callback called inside the try throws a Common::Error; the message is
    // acknowledged all the same.
    Common::TraceText(Common::TRACE_LEVEL_ERROR, error);
  }
  return Result::Ok;
}

Result RawInstallationHandler::OnActionStart(qmsi::MessageBoxStyle, const wchar_t* text) {
  // Tested before the progress handler sees the text, so that the display does not move on to an
  // action the installer is being told to cancel.
  if (Cancelled()) return Result::Cancel;
  progress_->ActionStart(text);
  return Result::Ok;
}

Result RawInstallationHandler::OnInitialize(qmsi::MessageBoxStyle) { return Result::Ok; }

Result RawInstallationHandler::OnTerminate(qmsi::MessageBoxStyle) { return Result::Ok; }

Result RawInstallationHandler::OnShowDialog(qmsi::MessageBoxStyle) { return Result::Ok; }

Result RawInstallationHandler::OnResolveSource(qmsi::MessageBoxStyle, const wchar_t*) { return Result::None; }

Result RawInstallationHandler::OnActionData(qmsi::MessageBoxStyle, const wchar_t* text) {
  if (Cancelled()) return Result::Cancel;
  progress_->ActionData(text);
  return Result::Ok;
}

Result RawInstallationHandler::OnLanguage(int, int) { return Result::Ok; }

Result RawInstallationHandler::OnCaption(const wchar_t*) { return Result::Ok; }

Result RawInstallationHandler::OnCancelButton(bool show) {
  cancel_->SetCancelEnabled(show);
  return Result::Ok;
}

Result RawInstallationHandler::OnProgressReset(int totalTicks, bool forward, bool) {
  // Must come before the Cancelled() test. With the cancel event set, a forward reset of 100 ticks
  // answers Cancel, but a backward one sets the flag first, so Cancelled() is false and Reset(100,
  // false) reaches the progress handler. The flag is not cleared again, so one handler serves one
  // run.
  if (!forward) rollingBack_ = true;
  if (Cancelled()) return Result::Cancel;
  progress_->Reset(static_cast<std::uint32_t>(totalTicks), forward);
  return Result::Ok;
}

Result RawInstallationHandler::OnProgressReport(int ticks) {
  if (Cancelled()) return Result::Cancel;
  progress_->AddTicks(static_cast<std::uint32_t>(ticks));
  return Result::Ok;
}

Result RawInstallationHandler::OnActionInfo(int ticksPerActionData) {
  if (Cancelled()) return Result::Cancel;
  progress_->SetTicksPerAction(static_cast<std::uint32_t>(ticksPerActionData));
  return Result::Ok;
}

Result RawInstallationHandler::OnActionTick() {
  if (Cancelled()) return Result::Cancel;
  progress_->ActionTick();
  return Result::Ok;
}

}  // namespace EnterpriseInstaller::Msi
