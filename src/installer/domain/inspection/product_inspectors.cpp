/*
 * Examines the planned packages and the machine before an installation and hands what it finds to
 * a message consumer. The two product checks walk the packages, ask the machine for installed
 * products related to them, gather the hits in a set and only then build one text for the whole
 * list. The empty-installation check asks the mode service about the packages instead, and the hot
 * fix check looks at Windows alone. Errors from the repository, the packages or the machine are
 * not caught here; only the hot fix check turns a failure into a message.
 */
#include "installer/domain/inspection/product_inspectors.h"

#include <set>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/system/hotfix.h"
#include "core/system/windows_version_predicates.h"
#include "installer/domain/filters/filters.h"
#include "installer/domain/filters/iterators.h"
#include "installer/domain/system/product_filters.h"
#include "installer/domain/trust/debug_registry.h"

namespace EnterpriseInstaller {
namespace {

// Each product object once; the order is that of the objects' addresses.
using ProductSet = std::set<System::ProductPtr>;

// Advances the caller's iterator to its end, so it cannot be walked again afterwards. Products
// already in the set are dropped by the insert.
void Collect(System::ProductIterator& products, ProductSet& set) {
  for (; products.IsValid(); products.Next()) set.insert(products.Value());
}

std::wstring Text(Common::MessageKey key) { return Common::GetLocalizedString(key); }

}  // namespace

void CheckKb940349Inspector::Examine(MessageConsumer& consumer) {
  if (!Windows::IsWindowsServer2003()) return;
  try {
    // Both outcomes are warnings, so neither a missing hot fix nor a failed lookup stops the
    // installation.
    if (!IsKbInstalled(L"KB940349")) consumer.Consume(Message{kMessageWarning, Text(Common::Msg::Kb940349Missing)});
  } catch (const Common::Error&) {
    consumer.Consume(Message{kMessageWarning, Text(Common::Msg::Kb940349CheckFailed)});
  }
}

DetectDowngradeInspector::DetectDowngradeInspector(std::shared_ptr<Msi::PackageRepository> repository,
                                                   std::shared_ptr<System::Machine> machine)
    : repository_(std::move(repository)), machine_(std::move(machine)) {}

void DetectDowngradeInspector::Examine(MessageConsumer& consumer) {
  // Gathers across all packages first, so a product object met through two packages is listed
  // once.
  ProductSet newer;
  // A filter without conditions: the version comparison is done below, against each package's own
  // version.
  const auto all = std::make_shared<EmptyFilter<System::ProductPtr>>();
  for (auto packages = repository_->GetPackages(); packages->IsValid(); packages->Next()) {
    const auto package = packages->Value();
    const Common::Version version = package->GetProductVersion();
    for (auto products = machine_->GetRelatedProducts(package->GetUpgradeCode(), all); products->IsValid();
         products->Next()) {
      const System::ProductPtr product = products->Value();
      // Strictly newer only: with a package of version 2.0, an installed 3.0 is listed, while an
      // installed 2.0 or 1.0 is not.
      if (product->GetVersion().Compare(version) > 0) newer.insert(product);
    }
  }
  if (newer.empty()) return;
  std::wstring text = Text(Common::Msg::NewerProductsDetected) + L"\n\n";
  for (const auto& product : newer)
    text += Common::Format(std::wstring(L"{0} {1}\n"), product->GetName(), product->GetVersion().ToWideString());
  consumer.Consume(Message{kMessageError, text});
}

RestrictedProductsInspector::RestrictedProductsInspector(std::shared_ptr<Msi::PackageRepository> repository,
                                                         std::shared_ptr<System::Machine> machine)
    : repository_(std::move(repository)), machine_(std::move(machine)) {}

void RestrictedProductsInspector::Examine(MessageConsumer& consumer) {
  // Tested before the packages and the machine are read, so the override skips the whole search.
  if (ReadDebugRegistryValue("IgnoreRestrictedProducts") == L"1") return;
  ProductSet restricted;
  for (auto packages = repository_->GetPackages(); packages->IsValid(); packages->Next()) {
    // Joins the results of one package's rows into a single sequence, which is drained into the
    // set before the next package starts.
    MultiIterator<System::ProductPtr> products;
    for (auto rows = packages->Value()->GetRestrictedProducts(); rows->IsValid(); rows->Next()) {
      const Msi::RestrictedProduct row = rows->Value();
      // Each row brings its own upgrade code and version range, so one package can restrict
      // several product families.
      std::shared_ptr<System::ProductIterator> related = machine_->GetRelatedProducts(
          row.upgradeCode, std::make_shared<System::ProductVersionFilter>(row.versionMin, row.versionMax));
      if (related->IsValid()) products.Add(std::move(related));
    }
    Collect(products, restricted);
  }
  if (restricted.empty()) return;
  // Unlike the downgrade text, no line breaks are added here: the header, line and footer texts
  // must bring their own. The line text is formatted with the name as {0} and the version as {1}.
  std::wstring text = Text(Common::Msg::RestrictedProductsHeader);
  for (const auto& product : restricted)
    text += Common::Format(Text(Common::Msg::RestrictedProductLine), product->GetName(),
                           product->GetVersion().ToWideString());
  text += Text(Common::Msg::RestrictedProductsFooter);
  consumer.Consume(Message{kMessageError, text});
}

EmptyInstallationInspector::EmptyInstallationInspector(std::shared_ptr<Msi::PackageRepository> repository,
                                                       InstallationModeServicePtr modeService)
    : repository_(std::move(repository)), modeService_(std::move(modeService)) {}

void EmptyInstallationInspector::Examine(MessageConsumer& consumer) {
  // One package with something to do is enough to pass. Without any packages the loop never
  // returns, so the error is reported then too.
  for (auto packages = repository_->GetPackages(); packages->IsValid(); packages->Next())
    if (modeService_->GetInstallationMode(packages->Value()->GetName()) != kModeNothing) return;
  consumer.Consume(Message{kMessageError, Text(Common::Msg::NothingToInstall)});
}

}  // namespace EnterpriseInstaller
