#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cloud/device_flow/server_api.h"
#include "cloud/vesk/vesk_api.h"
#include "ui/widgets/label.h"
#include "ui/widgets/page/wizard_page.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/workers/worker_run.h"

// The page that registers the freshly installed agent by the device flow.
// Shown, it asks the authorisation server for a device code on a worker,
// then runs the wait for the user's confirmation and the registration tool
// as one batch. While the code is asked for, the page waits: "Register the
// machine" is disabled and "Connecting..." turns in place of the link, while
// the window keeps painting and its close button asks at once. The user
// confirms in a browser: on this machine through "Register the machine"
// (kOpenVerificationCommand: the code's address, opened only when it is http
// or https), elsewhere with the address and code that "Show registration
// info" (kShowRegistrationInfoCommand) shows.
//
// The page tells the wizard how it ended through commands it sends up:
// kDeviceFlowRegisteredCommand, or kDeviceFlowGivenUpCommand when skipped or
// failed. Failures become dialogs as below; the user's Retry starts again
// from the step that failed:
//
//   code refused or expired (0x627549)       a new code at once, no dialog
//   not confirmed (0x62754A), tool exit 3    retry dialog with the server's
//                                            message; Retry: a new code
//   tool exit 4                              retry dialog "Access is denied";
//                                            Retry: a new code
//   token poll failed (0x627550)             retry dialog; Retry: poll again
//                                            with the same code
//   tool exit 2 or 5, 60 runs                retry dialog; Retry: the tool
//                                            alone with the token it had
//   any other failure                        message dialog, then given up
//
// Declining a retry dialog gives up. The code request and the registration
// (the token poll, then the tool) each run as a WorkerRun. An outcome of
// theirs that comes while a dialog is open over the wizard (the quit
// question, the registration information) is acted on once it has closed (the
// run holds it, its gate being the wizard the page is in), so
// a dialog it brings never opens over another. UI thread only; destroying the
// page stops the tokens of its request and registration, whose calls are cut
// short, and waits for their workers: no outcome is acted on afterwards.
namespace OrvaInstaller {

// The dialogs the page runs over the wizard.
class DeviceFlowDialogs {
 public:
  virtual ~DeviceFlowDialogs() = default;
  // The registration retry dialog (RETRY and "Skip registration"); true
  // for RETRY.
  virtual bool AskRetry(const std::wstring& title, const std::wstring& text) = 0;
  // A message with one button.
  virtual void ShowMessage(const std::wstring& title, const std::wstring& text) = 0;
  // The address and code of the current authorisation, obtained at the
  // time given (seconds since 1970).
  virtual void ShowRegistrationInfo(const RegistrationRestApi::DeviceAuthorizationData& data,
                                    std::int64_t obtained) = 0;
};

struct DeviceFlowPageInputs {
  // "settings.dcAddress" of the registration settings.
  std::function<std::string()> dcAddress;
  // "settings.targetDir" of the product settings.
  std::function<std::wstring()> targetDir;
  // The TLS of the installer's cloud clients.
  std::function<Vesk::TlsOptions()> tls;
  // Not owned; outlives the page.
  DeviceFlowDialogs* dialogs = nullptr;
  // Times the polls and the pauses between tool runs.
  std::shared_ptr<RegistrationRestApi::PollPacer> pacer = RegistrationRestApi::MakeSystemPollPacer();
};

class PageDeviceFlowRegistration : public WizardPage {
 public:
  // An input left empty raises 0x624E20.
  PageDeviceFlowRegistration(WTLWidgets::Object* parent, DeviceFlowPageInputs inputs);

  // Shows the page, then asks for a code and starts the registration.
  void Show() override;
  // kOpenVerificationCommand and kShowRegistrationInfoCommand; never
  // consumed.
  bool OnCommand(std::uint32_t id, bool flag) override;
  std::wstring GetExitQuestionText() const override;

  // Asks for a new code on a worker, the page waiting meanwhile; with a code
  // the registration starts, and once the user gave up the page sends
  // kDeviceFlowGivenUpCommand.
  void RequestDeviceAuthorization();
  // Whether a code is being asked for.
  bool IsRequestingCode() const { return codeRequest_.IsRunning(); }
  void StartRegistration(bool withTokenPoll);
  Http::Endpoint GetAuthorizationServerAddress() const;
  // Without the title, and the text of a registration alone.
  void PrepareForRegistrationOnly();

  const RegistrationRestApi::DeviceAuthorizationData& GetAuthorization() const { return data_; }
  // Seconds since 1970; 0 while no code is held.
  std::int64_t GetTimeObtained() const { return obtained_; }

 private:
  // The code request's reply, written by its worker.
  struct CodeReply {
    RegistrationRestApi::ServerResponse response;
    RegistrationRestApi::DeviceAuthorizationData data;
  };

  // The authorization server's client, as the page's inputs say now.
  std::unique_ptr<RegistrationRestApi::ServerApi> MakeServer() const;
  void ShowRequesting(bool requesting);
  void CodeRequestEnded(CheckOutcome outcome, const Common::Error& error);
  void RegistrationEnded(CheckOutcome outcome, const Common::Error& error);
  void HandleError(const Common::Error& error);
  void AskRetryThen(const std::wstring& text, const std::function<void()>& retry);

  DeviceFlowPageInputs inputs_;
  RegistrationRestApi::DeviceAuthorizationData data_;
  WTLWidgets::Label* title_ = nullptr;
  WTLWidgets::Label* text_ = nullptr;
  WTLWidgets::Object* registerButton_ = nullptr;
  WTLWidgets::Object* linkRow_ = nullptr;
  WTLWidgets::Object* requestingRow_ = nullptr;
  std::string accessToken_;
  std::int64_t obtained_ = 0;
  std::shared_ptr<CodeReply> codeReply_;
  // Last: they go first, and their outcomes may reach every member above;
  // the registration reads the code and writes the token.
  WorkerRun codeRequest_;
  WorkerRun registration_;
};

}  // namespace OrvaInstaller
