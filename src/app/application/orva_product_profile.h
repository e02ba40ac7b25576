#pragma once

#include "installer/framework/logic/product_profile.h"

namespace OrvaInstaller {

// This product is sold under its own name.
class OrvaProductProfile : public ProductProfile {
 public:
  bool IsWhiteLabeled() const override { return false; }
};

}  // namespace OrvaInstaller
