/*
 * Reports at most one error against installing the VC++ runtime. Examine asks its probes in turn:
 * first whether the runtime and the universal CRT are both present, then whether this Windows is
 * supported. The default constructor supplies the machine's own probes, the last one backed by the
 * version table here.
 */
#include "installer/framework/inspectors/vc_redist_2017_inspector.h"

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/system/windows_version.h"
#include "installer/framework/system/vc_runtime.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

namespace WD = EnterpriseInstaller::WindowsDiscovering;

struct SupportedSystem {
  WD::WindowsVersion release;  // tested for equality; unused for the open-ended first row
  WD::WindowsVersion minimum;
};

// Tried in order; the first that holds makes the system supported.
constexpr SupportedSystem kSupportedSystems[] = {
    {{-1, -1, -1, -1}, {6, 2, -1, -1}},
    {{6, 1, -1, -1}, {6, 1, 1, -1}},
    {{6, 0, -1, -1}, {6, 0, 2, 0}},
    {{5, 2, -1, -1}, {5, 2, 2, 0}},
    {{5, 1, -1, -1}, {5, 1, 3, 0}},
};

}  // namespace

bool IsVcRedist2017SupportedSystem() {
  for (const SupportedSystem& row : kSupportedSystems) {
    // Equality ties a minimum to its own release: 6.1 without a service pack fails its row and
    // must not then pass on the lower 6.0 minimum. The first row, with major -1, skips the test
    // and takes 6.2 and later.
    const bool release = row.release.major < 0 || WD::IsVersionEqual(row.release);
    if (release && WD::IsVersionOrGreater(row.minimum)) return true;
  }
  return false;
}

VcRedist2017Inspector::VcRedist2017Inspector()
    : VcRedist2017Inspector(Probes{IsVcRedist2017Installed, IsUniversalCrtAvailable, IsVcRedist2017SupportedSystem}) {}

VcRedist2017Inspector::VcRedist2017Inspector(Probes probes) : probes_(std::move(probes)) {
  if (!probes_.isVcRedist2017Installed || !probes_.isUniversalCrtAvailable || !probes_.isSystemSupported) {
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }
}

void VcRedist2017Inspector::Examine(EnterpriseInstaller::MessageConsumer& consumer) {
  try {
    // With the runtime present but the CRT missing, nothing is reported here and the system test
    // decides.
    if (probes_.isVcRedist2017Installed() && probes_.isUniversalCrtAvailable()) {
      consumer.Consume({EnterpriseInstaller::kMessageError, Common::GetLocalizedString(Common::Msg::VcRedistAlreadyInstalled)});
      return;
    }
  } catch (const Common::Error& error) {
    Logging::LogError(nullptr, error);
  }
  if (!probes_.isSystemSupported()) {
    consumer.Consume({EnterpriseInstaller::kMessageError, Common::GetLocalizedString(Common::Msg::VcRedistUnsupportedSystem)});
  }
}

}  // namespace OrvaInstaller
