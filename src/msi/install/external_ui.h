#pragma once

// The bridge between the Windows Installer's external UI callback and one
// object of the program: the callback decodes each message (its message-box
// style, progress and common-data records) and calls the matching operation
// of the registered InstallHandler, whose answer becomes the callback's
// return value.

#include <cstdint>

namespace qmsi {

enum class Buttons : std::uint32_t {
  Unsupported = 0,
  AbortRetryIgnore = 1,
  Ok = 2,
  OkCancel = 3,
  RetryCancel = 4,
  YesNo = 5,
  YesNoCancel = 6,
};

// 1-2 show the exclamation icon, 3-4 the information icon, 5 the question
// icon and 6-8 the stop icon; the decoder yields only 0, 2, 4, 5 and 8.
enum class Icon : std::uint32_t {
  None = 0,
  Warning = 1,
  Exclamation = 2,
  Information = 3,
  Asterisk = 4,
  Question = 5,
  Stop = 6,
  Error = 7,
  Hand = 8,
};

struct MessageBoxStyle {
  Buttons buttons = Buttons::Unsupported;
  Icon icon = Icon::None;

  friend bool operator==(const MessageBoxStyle&, const MessageBoxStyle&) = default;
};

// What a handler operation answers.
enum class Result : std::uint32_t {
  None = 0,  // no action taken
  Ok = 1,
  Cancel = 2,
  Abort = 3,
  Retry = 4,
  Ignore = 5,
  Yes = 6,
  No = 7,
  Other = 8,
  Continue = 9,
};

// One operation per installer message. Texts are NUL-terminated, owned by the
// caller and valid only during the call.
class InstallHandler {
 public:
  InstallHandler() = default;
  InstallHandler(const InstallHandler&) = delete;
  InstallHandler& operator=(const InstallHandler&) = delete;
  virtual ~InstallHandler() = default;

  virtual Result OnFatalExit(MessageBoxStyle style, const wchar_t* text) = 0;
  virtual Result OnError(MessageBoxStyle style, const wchar_t* text) = 0;
  virtual Result OnWarning(MessageBoxStyle style, const wchar_t* text) = 0;
  virtual Result OnOutOfDiskSpace(MessageBoxStyle style, const wchar_t* text) = 0;
  virtual Result OnFilesInUse(MessageBoxStyle style, const wchar_t* text) = 0;
  virtual Result OnUser(MessageBoxStyle style, const wchar_t* text) = 0;
  virtual Result OnInfo(MessageBoxStyle style, const wchar_t* text) = 0;
  virtual Result OnActionStart(MessageBoxStyle style, const wchar_t* text) = 0;
  virtual Result OnInitialize(MessageBoxStyle style) = 0;
  virtual Result OnTerminate(MessageBoxStyle style) = 0;
  virtual Result OnShowDialog(MessageBoxStyle style) = 0;
  // Its answer is never passed on: the callback answers 0.
  virtual Result OnResolveSource(MessageBoxStyle style, const wchar_t* text) = 0;
  // An action-data message while no ticks per action are announced.
  virtual Result OnActionData(MessageBoxStyle style, const wchar_t* text) = 0;
  // Common data.
  virtual Result OnLanguage(int language, int codePage) = 0;
  virtual Result OnCaption(const wchar_t* text) = 0;
  virtual Result OnCancelButton(bool show) = 0;
  // Progress records.
  virtual Result OnProgressReset(int totalTicks, bool forward, bool field4) = 0;
  virtual Result OnProgressReport(int ticks) = 0;
  virtual Result OnActionInfo(int ticksPerActionData) = 0;
  // An action-data message while ticks per action are announced.
  virtual Result OnActionTick() = 0;
};

// Makes `handler` the process's handler (null removes the callback) and
// returns the one it replaces. The handler must stay alive until it is
// replaced.
InstallHandler* SetInstallHandler(InstallHandler* handler);

// The callback registered with the installer; `context` is the handler.
// Nothing thrown by a handler operation leaves it: such a message is
// answered IDOK (0 for resolve-source).
int ExternalUIHandler(void* context, std::uint32_t messageType, const wchar_t* message);

inline constexpr std::uint32_t kUnknownButtonsCode = 0x6203EE;
inline constexpr std::uint32_t kUnknownIconCode = 0x6203EF;

// The Win32 MB_* flags of a style; raises kUnknownButtonsCode or
// kUnknownIconCode (no text) for values outside the enumerations.
std::uint32_t MessageFlags2MessageBoxType(MessageBoxStyle style);

// A Win32 dialog result as a handler answer (Other for results without one).
Result DialogResultToResult(int dialogResult);

// The style carried in the low 24 bits of a message type.
MessageBoxStyle DecodeMessageBoxStyle(std::uint32_t style);

// The callback's return value for a handler answer.
int ResultToReturnValue(Result result);

}  // namespace qmsi
