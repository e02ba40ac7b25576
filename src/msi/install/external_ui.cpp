/*
 * Each installer callback ends in at most one call on the handler passed as context, and that
 * call's answer is mapped back to a Win32 return value. ExternalUIHandler is the entry and the
 * exception boundary; Dispatch picks the operation by message kind and leaves progress and
 * common-data texts to helpers that parse them into records first. One flag, ticksAnnounced,
 * outlives the single message: a progress record sets it, and it decides how later action-data
 * messages are delivered. The functions after the callback translate between styles, dialog
 * results and answers.
 */
#include "msi/install/external_ui.h"

#include <iterator>

#include "core/error/error.h"
#include "core/error/trace.h"
#include "msi/progress/progress_record.h"
#include "platform/msi/msi_install.h"

namespace qmsi {
namespace {

namespace Win32 = Platform::Win32;

// The top byte selects the message kind and the other 24 bits hold the message-box style:
// 0x02000031 splits into 0x02000000, a warning, and 0x31, OK/Cancel buttons with the exclamation
// icon.
constexpr std::uint32_t kMessageTypeMask = 0xFF000000;
constexpr std::uint32_t kStyleMask = 0x00FFFFFF;

// Set by an action-information record that announces ticks per action
// data; cleared by an action start or one that withdraws them.
bool ticksAnnounced = false;

Result DispatchProgress(InstallHandler& handler, const wchar_t* text) {
  RecordFields record;
  // A record that cannot be parsed is acknowledged without reaching the handler.
  if (!ParseProgressRecord(text, record)) return Result::Ok;
  switch (record.type) {
    case 0:
      // A zero in field3 means the bar moves forward, hence the comparison instead of a plain
      // conversion to bool.
      return handler.OnProgressReset(record.field2, record.field3 == 0, record.field4 != 0);
    case 1:
      // A zero here withdraws the ticks: the handler is not told, and later action data goes to
      // OnActionData again.
      if (record.field3 == 0) {
        ticksAnnounced = false;
        return Result::Ok;
      }
      ticksAnnounced = true;
      return handler.OnActionInfo(record.field2);
    case 2:
      return handler.OnProgressReport(record.field2);
    case 3:
      // None becomes the return value 0, whereas an unknown record type is acknowledged with IDOK.
      return Result::None;
    default:
      return Result::Ok;
  }
}

Result DispatchCommonData(InstallHandler& handler, const wchar_t* text) {
  if (text[0] == L'\0') return Result::Ok;
  RecordFields record;
  // The first character chooses the parser: a text starting with 1 is read as a record, any other
  // as a list. Both fill the same fields, so the switch below serves either form.
  const bool parsed = text[0] == L'1' ? ParseCommonDataRecord(text, record) : ParseCommonDataList(text, record);
  if (!parsed) return Result::Ok;
  switch (record.type) {
    case 0:
      return handler.OnLanguage(record.field2, record.field3);
    case 1:
      return handler.OnCaption(L"Not implemented.");
    case 2:
      return handler.OnCancelButton(record.field2 != 0);
    default:
      return Result::Ok;
  }
}

Result Dispatch(InstallHandler& handler, std::uint32_t messageType, const wchar_t* text) {
  const MessageBoxStyle style = DecodeMessageBoxStyle(messageType & kStyleMask);
  switch (messageType & kMessageTypeMask) {
    case Win32::INSTALLMESSAGE_FATALEXIT:
      return handler.OnFatalExit(style, text);
    case Win32::INSTALLMESSAGE_ERROR:
      return handler.OnError(style, text);
    case Win32::INSTALLMESSAGE_WARNING:
      return handler.OnWarning(style, text);
    case Win32::INSTALLMESSAGE_USER:
      return handler.OnUser(style, text);
    case Win32::INSTALLMESSAGE_INFO:
      return handler.OnInfo(style, text);
    case Win32::INSTALLMESSAGE_FILESINUSE:
      return handler.OnFilesInUse(style, text);
    case Win32::INSTALLMESSAGE_OUTOFDISKSPACE:
      return handler.OnOutOfDiskSpace(style, text);
    case Win32::INSTALLMESSAGE_RESOLVESOURCE:
      // The answer is dropped on purpose: this message returns 0 whatever the handler says.
      handler.OnResolveSource(style, text);
      return Result::None;
    case Win32::INSTALLMESSAGE_ACTIONSTART:
      // Cleared before the handler runs, so that even if it throws, the ticks of the previous
      // action do not carry over to the new one.
      ticksAnnounced = false;
      return handler.OnActionStart(style, text);
    case Win32::INSTALLMESSAGE_ACTIONDATA:
      return ticksAnnounced ? handler.OnActionTick() : handler.OnActionData(style, text);
    case Win32::INSTALLMESSAGE_PROGRESS:
      return DispatchProgress(handler, text);
    case Win32::INSTALLMESSAGE_COMMONDATA:
      return DispatchCommonData(handler, text);
    case Win32::INSTALLMESSAGE_INITIALIZE:
      return handler.OnInitialize(style);
    case Win32::INSTALLMESSAGE_TERMINATE:
      return handler.OnTerminate(style);
    case Win32::INSTALLMESSAGE_SHOWDIALOG:
      return handler.OnShowDialog(style);
    default:
      return Result::None;
  }
}

// What a message whose handler failed is answered: resolve-source keeps its
// fixed 0, every other message (questions included) is acknowledged.
Result FailedAnswer(std::uint32_t messageType) {
  return (messageType & kMessageTypeMask) == Win32::INSTALLMESSAGE_RESOLVESOURCE ? Result::None : Result::Other;
}

}  // namespace

int ExternalUIHandler(void* context, std::uint32_t messageType, const wchar_t* message) {
  // Handler operations can therefore rely on a text that is not null; it may still be empty.
  if (context == nullptr || message == nullptr) return 0;
  // The cast is valid only because SetInstallHandler registers an InstallHandler pointer as
  // context; a pointer to a derived class passed directly as void* could point to the wrong
  // address.
  auto& handler = *static_cast<InstallHandler*>(context);
  Result result = Result::None;
  // The installer cannot take exceptions: failures are traced and the
  // message acknowledged.
  try {
    result = Dispatch(handler, messageType, message);
  } catch (const Common::Error& error) {
    Common::TraceText(Common::TRACE_LEVEL_ERROR, error);
    result = FailedAnswer(messageType);
  } catch (...) {
    Common::TraceEventA(Common::TRACE_LEVEL_ERROR, 0, messageType, "The installer message handler failed.");
    result = FailedAnswer(messageType);
  }
  return ResultToReturnValue(result);
}

// Both tables are indexed by enumerator value, so their order must follow Buttons and Icon.
// OkCancel (3) gives 0x1 and Exclamation (2) gives 0x30, together 0x31. Unsupported buttons map to
// 0x0, the same flag as Ok.
std::uint32_t MessageFlags2MessageBoxType(MessageBoxStyle style) {
  static constexpr std::uint32_t kButtonFlags[] = {0x0, 0x2, 0x0, 0x1, 0x5, 0x4, 0x3};
  static constexpr std::uint32_t kIconFlags[] = {0x0, 0x30, 0x30, 0x40, 0x40, 0x20, 0x10, 0x10, 0x10};
  const auto buttons = static_cast<std::uint32_t>(style.buttons);
  const auto icon = static_cast<std::uint32_t>(style.icon);
  // The range checks must come before the lookups: buttons may be 0 to 6 and icons 0 to 8.
  if (buttons >= std::size(kButtonFlags)) throw Common::Error::FromCode(COMMON_ERROR_LOCATION, kUnknownButtonsCode);
  if (icon >= std::size(kIconFlags)) throw Common::Error::FromCode(COMMON_ERROR_LOCATION, kUnknownIconCode);
  return kButtonFlags[buttons] | kIconFlags[icon];
}

// Results without a counterpart become Other, which ResultToReturnValue later turns into IDOK.
Result DialogResultToResult(int dialogResult) {
  switch (dialogResult) {
    case Win32::IDOK:
      return Result::Ok;
    case Win32::IDCANCEL:
      return Result::Cancel;
    case Win32::IDABORT:
      return Result::Abort;
    case Win32::IDRETRY:
      return Result::Retry;
    case Win32::IDIGNORE:
      return Result::Ignore;
    case Win32::IDYES:
      return Result::Yes;
    case Win32::IDNO:
      return Result::No;
    case Win32::IDCONTINUE:
      return Result::Continue;
    default:
      return Result::Other;
  }
}

// Only the low byte counts, the low digit for the buttons and the high digit for the icon. 0x134
// gives YesNo and Exclamation; its 0x100, a default-button flag, is ignored.
MessageBoxStyle DecodeMessageBoxStyle(std::uint32_t style) {
  MessageBoxStyle decoded;
  switch (style & 0x0F) {
    case 0x0:  // MB_OK
      decoded.buttons = Buttons::Ok;
      break;
    case 0x1:  // MB_OKCANCEL
      decoded.buttons = Buttons::OkCancel;
      break;
    case 0x2:  // MB_ABORTRETRYIGNORE
      decoded.buttons = Buttons::AbortRetryIgnore;
      break;
    case 0x3:  // MB_YESNOCANCEL
      decoded.buttons = Buttons::YesNoCancel;
      break;
    case 0x4:  // MB_YESNO
      decoded.buttons = Buttons::YesNo;
      break;
    case 0x5:  // MB_RETRYCANCEL
      decoded.buttons = Buttons::RetryCancel;
      break;
    default:
      decoded.buttons = Buttons::Unsupported;
      break;
  }
  // The digit is compared as a whole, not bit by bit: 0x30 is the exclamation icon, not stop and
  // question combined.
  switch (style & 0xF0) {
    case 0x10:  // MB_ICONSTOP
      decoded.icon = Icon::Hand;
      break;
    case 0x20:  // MB_ICONQUESTION
      decoded.icon = Icon::Question;
      break;
    case 0x30:  // MB_ICONEXCLAMATION
      decoded.icon = Icon::Exclamation;
      break;
    case 0x40:  // MB_ICONINFORMATION
      decoded.icon = Icon::Asterisk;
      break;
    default:
      decoded.icon = Icon::None;
      break;
  }
  return decoded;
}

// A plain cast would not do, although many values coincide: Continue is 9 but IDCONTINUE is 11,
// and Other is 8, which Win32 uses for IDCLOSE.
int ResultToReturnValue(Result result) {
  switch (result) {
    case Result::None:
      return 0;
    case Result::Cancel:
      return Win32::IDCANCEL;
    case Result::Abort:
      return Win32::IDABORT;
    case Result::Retry:
      return Win32::IDRETRY;
    case Result::Ignore:
      return Win32::IDIGNORE;
    case Result::Yes:
      return Win32::IDYES;
    case Result::No:
      return Win32::IDNO;
    case Result::Continue:
      return Win32::IDCONTINUE;
    default:  // Ok, Other and unknown answers
      return Win32::IDOK;
  }
}

}  // namespace qmsi
