/*
 * Registers the agent in two worker runs, one started by the end of the other. The first fetches a
 * device code into codeReply_; CodeRequestEnded copies it to data_ and starts the second, which
 * polls for a token into accessToken_ and hands that to the registration tool. The second run
 * works on pointers to these two members, so data_ must be filled before it starts and neither may
 * change while it runs. HandleError decides how much of the chain a retry repeats. Success, giving
 * up and final failure each leave the page as a command to the wizard.
 */
#include "ui/wizard/device_flow/device_flow_page.h"

#include "cloud/device_flow/server_response.h"
#include "cloud/registration/authorization_server.h"
#include "cloud/registration/obtain_access_token_operation.h"
#include "cloud/registration/register_agent_operation.h"
#include "cloud/registration/registration_errors.h"
#include "cloud/registration/registration_tool.h"
#include "cloud/registration/server_message.h"
#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "core/system/local_host_name.h"
#include "installer/domain/text/installer_paths.h"
#include "logging/record/log.h"
#include "net/http/http_errors.h"
#include "platform/threading/clock.h"
#include "platform/window/shell_open.h"
#include "ui/widgets/chrome/chrome_fonts.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/security/connecting_row.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kDeviceFlowPicture = 2021;
constexpr float kDeviceFlowTitlePoints = 17;
constexpr float kRegisterButtonPoints = 13;
constexpr int kShowNormal = 1;  // SW_SHOWNORMAL
constexpr std::uintptr_t kRequestingProgressTimer = 1004;
constexpr std::int32_t kRequestingLabelWidth = 96;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

std::wstring DeviceFlowText(const Common::MessageKey& key) { return Common::GetLocalizedString(key); }

// Drops the fraction of a second: 2999999999 ns gives 2.
std::int64_t NowSeconds() { return Platform::GetSystemTimeNs() / 1000000000; }

WTLWidgets::Label* DeviceFlowLabel(WTLWidgets::Object* parent, const std::wstring& text) {
  WTLWidgets::Label* label = WidgetFactory::CreateLabel(parent, text);
  label->SetTextAlignment(Platform::TextAlign::Centre);
  label->SetTextColour(TextColour);
  label->Show();
  return label;
}

// A browser opens only web addresses: the code's address comes from a server.
bool IsWebAddress(const std::string& address) {
  std::string lower;
  for (char c : address.substr(0, 8)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.starts_with("https://") || lower.starts_with("http://");
}

// Keeps the retry dialog from showing a failure without a reason when the server's reply held no
// message.
std::wstring MessageOrInternalError(const std::wstring& message) {
  return message.empty() ? DeviceFlowText(Common::Msg::PreparationInternalError) : message;
}

std::wstring FailedRetryText(const std::wstring& message) {
  return Common::Format(DeviceFlowText(Common::Msg::RegistrationFailedRetry), message);
}

// A row of its own, centred by the stretching space on both sides.
WTLWidgets::ObjectHorizontalPacker* CentredRow(WTLWidgets::Object* parent) {
  auto* row = new WTLWidgets::ObjectHorizontalPacker(parent);
  // Only the left stretch is added here. The caller adds the right one after its content, or the
  // content would end up against the right edge.
  row->AddSpacer(0, 0, 1);
  return row;
}

}  // namespace

// The two runs report to CodeRequestEnded and RegistrationEnded through lambdas that hold this
// page, so the page must stay at its address while they exist.
PageDeviceFlowRegistration::PageDeviceFlowRegistration(WTLWidgets::Object* parent, DeviceFlowPageInputs inputs)
    : WizardPage(parent),
      inputs_(std::move(inputs)),
      codeRequest_(*this,
                   [this](CheckOutcome outcome, const Common::Error& error) { CodeRequestEnded(outcome, error); }),
      registration_(*this,
                    [this](CheckOutcome outcome, const Common::Error& error) { RegistrationEnded(outcome, error); }) {
  // Checked before a widget is built, because later code calls these inputs without testing them
  // again.
  if (!inputs_.dcAddress || !inputs_.targetDir || !inputs_.tls || inputs_.dialogs == nullptr || !inputs_.pacer) {
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }
  SetBackgroundColour(White);
  SetLayoutFlags(WTLWidgets::kStretchHorizontal);
  (new WindowButtons(this))->Show();
  AddSpacer(0, ScreenY(48), 0);
  AddCenteredIcon(kDeviceFlowPicture);
  AddSpacer(0, ScreenY(24), 0);

  const std::int32_t margin = ScreenX(48);
  auto* block = new WTLWidgets::ObjectVerticalPacker(this);
  block->SetPadding(margin, margin, 0, 0);
  block->Show();
  title_ = DeviceFlowLabel(block, DeviceFlowText(Common::Msg::DeviceFlowTitle));
  title_->SetFontFamily(TitleFontFamily());
  title_->SetFontSize(kDeviceFlowTitlePoints);
  text_ = DeviceFlowLabel(block, DeviceFlowText(Common::Msg::DeviceFlowText));
  block->AddSpacer(0, ScreenY(24), 0);

  const std::int32_t buttonWidth = ScreenX(256);
  auto* buttonRow = new WTLWidgets::ObjectVerticalPacker(this);
  // Equal padding centres the button: at a scale of 1, (512 - 256) / 2 = 128 on each side leaves
  // exactly its 256.
  buttonRow->SetPadding((ScreenX(512) - buttonWidth) / 2, (ScreenX(512) - buttonWidth) / 2, 0, 0);
  buttonRow->Show();
  registerButton_ = WidgetFactory::CreateDefaultButton(buttonRow, DeviceFlowText(Common::Msg::WizardRegisterMachine),
                                                       kOpenVerificationCommand, buttonWidth, buttonWidth, ScreenY(48),
                                                       kRegisterButtonPoints, TextFontFamily());
  registerButton_->Show();
  AddSpacer(0, ScreenY(24), 0);
  auto* linkRow = CentredRow(this);
  linkRow->Show();
  WidgetFactory::CreateLinkButton(linkRow, DeviceFlowText(Common::Msg::DeviceFlowShowInfo),
                                  kShowRegistrationInfoCommand)
      ->Show();
  linkRow->AddSpacer(0, 0, 1);
  linkRow_ = linkRow;
  auto* requestingRow = CentredRow(this);
  (new ConnectingRow(requestingRow, kRequestingProgressTimer, ScreenX(kRequestingLabelWidth)))->Show();
  requestingRow->AddSpacer(0, 0, 1);
  requestingRow->Hide();
  // This row and linkRow_ share one place on the page: ShowRequesting shows one and hides the
  // other. It starts hidden to match the enabled button.
  requestingRow_ = requestingRow;
}

// The page is made visible first, so the user sees it while the request runs. Showing it again
// asks for another code.
void PageDeviceFlowRegistration::Show() {
  WizardPage::Show();
  RequestDeviceAuthorization();
}

// The rows that swap may differ in height, so the layout is redone before the repaint.
void PageDeviceFlowRegistration::ShowRequesting(bool requesting) {
  registerButton_->SetEnabled(!requesting);
  linkRow_->SetVisible(!requesting);
  requestingRow_->SetVisible(requesting);
  Relayout();
  Redraw();
}

Http::Endpoint PageDeviceFlowRegistration::GetAuthorizationServerAddress() const {
  // The namespace is needed: the bare name would find this member, which takes no argument. The
  // address is read from the settings on each call, so a change there reaches the next client.
  return OrvaInstaller::GetAuthorizationServerAddress(inputs_.dcAddress());
}

// Each operation gets a client of its own, so the code request and the token poll share no
// connection object.
std::unique_ptr<RegistrationRestApi::ServerApi> PageDeviceFlowRegistration::MakeServer() const {
  return std::make_unique<RegistrationRestApi::ServerApi>(GetAuthorizationServerAddress(), std::nullopt,
                                                          ToAuthorizationServerTls(inputs_.tls()), inputs_.pacer);
}

// The host's name is looked up on the worker too: it may ask the DNS.
void PageDeviceFlowRegistration::RequestDeviceAuthorization() {
  ShowRequesting(true);
  // Each request gets a fresh reply, held by the worker's call as well as by the page, so the
  // worker has somewhere valid to write even if the page has moved on to another.
  codeReply_ = std::make_shared<CodeReply>();
  // The client is built here while the lambda's captures are made, so the input callbacks run on
  // the UI thread and only the network call and the host name lookup run on the worker. Holding it
  // in a shared pointer keeps the lambda copyable.
  codeRequest_.Start(MakeCallOperation(
      "RequestDeviceAuthorizationOperation",
      [reply = codeReply_, server = std::shared_ptr<RegistrationRestApi::ServerApi>(MakeServer())] {
        reply->response = server->GetDeviceAuthorizationData(kDeviceFlowClientId, kDeviceFlowScope,
                                                             Network::GetLocalHostName(), reply->data);
      }));
}

void PageDeviceFlowRegistration::CodeRequestEnded(CheckOutcome outcome, const Common::Error& error) {
  // Cancelled only as the page goes.
  if (outcome == CheckOutcome::kCancelled) return;
  if (outcome == CheckOutcome::kFailed) Logging::LogError(nullptr, error);
  // The local pointer keeps the reply alive for the reference below, since a retry replaces
  // codeReply_.
  const std::shared_ptr<CodeReply> reply = codeReply_;
  const RegistrationRestApi::ServerResponse& response = reply->response;
  // Passed means only that a reply arrived; its status decides. A 200 starts the registration,
  // while a 400 leads to the retry dialog with the server's message. A failed call has no reply to
  // quote and is shown as a lost connection.
  if (outcome == CheckOutcome::kPassed && response.status >= 200 && response.status <= 299) {
    data_ = reply->data;
    obtained_ = NowSeconds();
    // The button is enabled only once data_ holds the address it opens.
    ShowRequesting(false);
    StartRegistration(true);
    return;
  }
  std::wstring title;
  std::wstring text;
  if (outcome == CheckOutcome::kPassed) {
    Logging::LogString(Logging::INFORMATION, nullptr,
                       Common::Format("Failed to obtain device authorization data.\nServer response: '{0}'",
                                      RegistrationRestApi::FormatServerResponse(response)));
    title = DeviceFlowText(Common::Msg::RegistrationFailedTitle);
    text = FailedRetryText(MessageOrInternalError(ExtractServerMessage(response.status, response.body)));
  } else {
    title = DeviceFlowText(Common::Msg::RegistrationConnectionLostTitle);
    // Only a transfer error carries a port. The others give 0, which selects the text without one:
    // a transfer error on port 443 names 443.
    const std::uint64_t port = error.GetCode() == Http::kTransferError
                                   ? error.GetNode()->type->GetNumberParam(error.GetNode(), "port")
                                   : 0;
    text = port != 0 ? Common::Format(DeviceFlowText(Common::Msg::RegistrationServerUnreachablePort), port)
                     : DeviceFlowText(Common::Msg::RegistrationServerUnreachable);
  }
  // The page still looks busy during this dialog; a retry keeps it so, and declining puts the
  // button and link back before the command is sent.
  if (inputs_.dialogs->AskRetry(title, text)) {
    RequestDeviceAuthorization();
    return;
  }
  obtained_ = 0;
  ShowRequesting(false);
  SendCommand(kDeviceFlowGivenUpCommand, false);
}

// The operations run in list order, so the poll comes before the tool that needs its token. With
// false the poll is left out and the tool uses what accessToken_ holds, so an earlier poll must
// have succeeded.
void PageDeviceFlowRegistration::StartRegistration(bool withTokenPoll) {
  EnterpriseInstaller::OperationList operations;
  if (withTokenPoll) {
    operations.push_back(
        std::make_shared<ObtainAccessTokenOperation>(MakeServer(), kDeviceFlowClientId, &data_, &accessToken_));
  }
  // The token goes by address because it is still unknown when the list is built; the poll fills
  // it in before the tool runs.
  operations.push_back(std::make_shared<RegisterAgentOperation>(
      EnterpriseInstaller::CombinePath(inputs_.targetDir(), kRegistrationToolFolder), inputs_.dcAddress(),
      &accessToken_, inputs_.pacer));
  registration_.Start(std::move(operations));
}

// Nothing on this page puts the title or the first text back, so the change lasts as long as the
// page.
void PageDeviceFlowRegistration::PrepareForRegistrationOnly() {
  title_->Hide();
  text_->SetText(DeviceFlowText(Common::Msg::DeviceFlowRegisterOnlyText));
}

bool PageDeviceFlowRegistration::OnCommand(std::uint32_t id, bool) {
  if (id == kOpenVerificationCommand) {
    // Opening through the shell could start a local file or program, so another kind of address is
    // ignored without a message. The same test covers a click before a code has arrived, when the
    // address is empty.
    if (IsWebAddress(data_.verificationUriComplete)) {
      Platform::ShellExecuteW(GetHostWindow(), L"open", Common::Utf8ToWString(data_.verificationUriComplete), L"",
                              L"", kShowNormal);
    }
  } else if (id == kShowRegistrationInfoCommand) {
    inputs_.dialogs->ShowRegistrationInfo(data_, obtained_);
  }
  return false;
}

std::wstring PageDeviceFlowRegistration::GetExitQuestionText() const {
  return DeviceFlowText(Common::Msg::RegistrationExitQuestion);
}

// The dialog has closed by the time the retry runs. The callback is used only within this call and
// is not stored.
void PageDeviceFlowRegistration::AskRetryThen(const std::wstring& text, const std::function<void()>& retry) {
  if (inputs_.dialogs->AskRetry(DeviceFlowText(Common::Msg::RegistrationFailedTitle), text)) {
    retry();
  } else {
    SendCommand(kDeviceFlowGivenUpCommand, false);
  }
}

void PageDeviceFlowRegistration::RegistrationEnded(CheckOutcome outcome, const Common::Error& error) {
  switch (outcome) {
    case CheckOutcome::kPassed:
      SendCommand(kDeviceFlowRegisteredCommand, false);
      return;
    case CheckOutcome::kFailed:
      // The log gets the full error text; the dialogs show only a short form.
      Logging::LogString(Logging::INFORMATION, nullptr, error.GetFullTextUtf8());
      HandleError(error);
      return;
    case CheckOutcome::kCancelled:
      // A cancelled run sends no command and opens no dialog.
      Logging::LogMessage(nullptr, "Canceled");
      return;
  }
}

// Chooses the restart point by what is still usable: a new code when the old one is spent or
// refused, the same code when only the poll failed, the same token when the tool could not reach
// its server. For a failed poll StartRegistration(true) queues both operations; for a lost tool
// connection StartRegistration(false) queues the tool alone.
void PageDeviceFlowRegistration::HandleError(const Common::Error& error) {
  const auto newCode = [this] { RequestDeviceAuthorization(); };
  switch (error.GetCode()) {
    case kRegistrationCodeExpiredCode:
      // The new request puts the page back into its waiting state, which is what the user sees
      // instead of a dialog.
      newCode();
      return;
    case kRegistrationNotConfirmedCode:
    case kRegistrationToolFailedCode:
      // The reason comes from the server's status and body carried in the error, with the internal
      // error text when they hold no message.
      AskRetryThen(FailedRetryText(MessageOrInternalError(
                       ExtractServerMessage(RegistrationServerStatus(error), RegistrationServerBody(error)))),
                   newCode);
      return;
    case kRegistrationToolAccessDeniedCode:
      AskRetryThen(FailedRetryText(DeviceFlowText(Common::Msg::RegistrationAccessDenied)), newCode);
      return;
    case kRegistrationTokenPollFailedCode:
      // The button and link stay usable during the repeated poll, so the user can still confirm
      // the code already issued.
      AskRetryThen(error.GetText(), [this] { StartRegistration(true); });
      return;
    case kRegistrationToolNoConnectionCode:
      AskRetryThen(DeviceFlowText(Common::Msg::RegistrationManagementConnectionLost),
                   [this] { StartRegistration(false); });
      return;
    case kRegistrationToolServerUnavailableCode:
      AskRetryThen(error.GetText(), [this] { StartRegistration(false); });
      return;
    default:
      // The tool's invalid parameters, and every failure nothing can retry:
      // said once, then the registration is over.
      inputs_.dialogs->ShowMessage(DeviceFlowText(Common::Msg::RegistrationFailedTitle), error.GetText());
      SendCommand(kDeviceFlowGivenUpCommand, false);
      return;
  }
}

}  // namespace OrvaInstaller
