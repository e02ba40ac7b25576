#pragma once

// One verdict for the whole installation: nothing of it is installed yet, it
// is installed already, or an older version of it is to be upgraded.

#include <memory>

#include "installer/domain/mappings/feature_to_product_mapping.h"
#include "installer/domain/specification/specification.h"
#include "msi/package/package_repository.h"

namespace EnterpriseInstaller {

class ProductExpert {
 public:
  ProductExpert() = default;
  ProductExpert(const ProductExpert&) = delete;
  ProductExpert& operator=(const ProductExpert&) = delete;
  virtual ~ProductExpert() = default;

  // The product found; may be null, also in maintenance.
  virtual System::ProductPtr GetProduct() const = 0;
  virtual bool IsNewInstallation() const = 0;
  virtual bool IsMaintenance() const = 0;
  virtual bool IsUpgrade() const = 0;
};

using ProductExpertPtr = std::shared_ptr<ProductExpert>;

// Settles the verdict once, when made, over the units that carry
// "msi.feature" in specification order. Errors of the mapping, the
// repository and the product pass through the constructor.
class ProductExpertImpl : public ProductExpert {
 public:
  ProductExpertImpl(FeatureToProductMappingPtr mapping, SpecificationPtr specification,
                    std::shared_ptr<Msi::PackageRepository> repository);

  System::ProductPtr GetProduct() const override;
  bool IsNewInstallation() const override;
  bool IsMaintenance() const override;
  bool IsUpgrade() const override;

 private:
  enum class Verdict { kNothingInstalled, kInstalled, kUpgrade };

  Verdict verdict_ = Verdict::kNothingInstalled;
  System::ProductPtr product_;
};

}  // namespace EnterpriseInstaller
