#pragma once

// Fixed traits of the installer product, which the application hands to the
// installer logic.

#include <memory>

namespace OrvaInstaller {

class ProductProfile {
 public:
  ProductProfile() = default;
  ProductProfile(const ProductProfile&) = delete;
  ProductProfile& operator=(const ProductProfile&) = delete;
  virtual ~ProductProfile() = default;

  virtual bool IsWhiteLabeled() const = 0;
};

using ProductProfilePtr = std::shared_ptr<const ProductProfile>;

}  // namespace OrvaInstaller
