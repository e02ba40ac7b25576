#include "ui/wizard/security/connecting_row.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kConnectingRowFirstImage = 1955;
constexpr std::uint32_t kConnectingRowFrames = 32;
constexpr std::uint32_t kConnectingRowFrameMs = 50;
constexpr float kConnectingRowPoints = 11;

}  // namespace

ConnectingRow::ConnectingRow(WTLWidgets::Object* parent, std::uintptr_t timerId, std::int32_t labelWidth)
    : ObjectHorizontalPacker(parent) {
  animation_ = new InfiniteProgress(this, kConnectingRowFirstImage, kConnectingRowFrames, timerId,
                                    kConnectingRowFrameMs);
  animation_->Show();
  AddSpacer(WTLWidgets::ScreenX(16), 0, 0);
  WTLWidgets::Label* label =
      WidgetFactory::CreateLabel(this, Common::GetLocalizedString(Common::Msg::SecurityConnecting));
  label->SetFontSize(kConnectingRowPoints);
  label->SetWidth(labelWidth);
  label->SetFixedWidth(labelWidth);
  label->Show();
  Hide();
}

}  // namespace OrvaInstaller
