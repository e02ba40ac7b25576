#pragma once

// The rows of a package's tables as the package model hands them out.

#include <cstdint>
#include <string>

#include "core/strings/version.h"
#include "core/installer/iterator.h"

namespace EnterpriseInstaller::Msi {

// A row of the Feature table.
struct Feature {
  std::wstring name;
  std::wstring title;
  std::int32_t display = 0;  // low 32 bits of the stored number
};

// One file of a component, with the standard folder its directory lies under.
struct Component {
  std::string componentId;  // each character's low byte
  std::wstring rootFolder;
  std::uint64_t fileSize = 0;
  std::uint64_t sequence = 0;
};

// A row of the Media table with the file sequences it holds (both ends
// included). Media are ordered by cabinet name alone.
struct Media {
  std::wstring cabinet;
  std::uint64_t firstSequence = 0;
  std::uint64_t lastSequence = 0;
};
bool operator<(const Media& left, const Media& right);

// Attribute bits of an Upgrade row.
inline constexpr std::uint32_t kUpgradeMinInclusive = 0x100;
inline constexpr std::uint32_t kUpgradeMaxInclusive = 0x200;

// A row of the Upgrade table.
struct MajorUpgrade {
  std::uint32_t attributes = 0;
  std::wstring language;
  Common::Version versionMax;
  Common::Version versionMin;
  std::wstring upgradeCode;

  // Whether version lies between both bounds, each bound included only when
  // its attribute bit is set.
  bool IsVersionInRange(const Common::Version& version) const;
};

// A row of the package's RestrictedProducts table.
struct RestrictedProduct {
  std::wstring upgradeCode;
  Common::Version versionMax;
  Common::Version versionMin;
};

// Keeps the media whose cabinet is a file of its own: a name beginning with
// "#" names a stream inside the package.
class ExternalMediaFilter : public Filter<Media> {
 public:
  bool Accept(const Media& media) const override;
};

}  // namespace EnterpriseInstaller::Msi
