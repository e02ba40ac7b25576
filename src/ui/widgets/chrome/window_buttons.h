#pragma once
#include "ui/widgets/packers.h"

// The wizard window's own minimise (kMinimiseCommand) and close
// (kCloseCommand) buttons, pushed to the right of the row a page puts at its
// top. Disabling the row disables only the close button: minimising stays
// possible while an installation cannot be cancelled.
namespace OrvaInstaller {

inline constexpr std::uint32_t kCloseCommand = 1;
inline constexpr std::uint32_t kMinimiseCommand = 2;

class WindowButtons : public WTLWidgets::ObjectHorizontalPacker {
 public:
  explicit WindowButtons(WTLWidgets::Object* parent);

  void SetEnabled(bool enabled) override;
  bool IsEnabled() const override;
  WTLWidgets::Object* GetMinimiseButton() const { return minimise_; }
  WTLWidgets::Object* GetCloseButton() const { return close_; }

 private:
  WTLWidgets::Object* minimise_ = nullptr;
  WTLWidgets::Object* close_ = nullptr;
};

}  // namespace OrvaInstaller
