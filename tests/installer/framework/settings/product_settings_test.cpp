// The installation folder of the unit "product".

#include "installer/framework/settings/product_settings.h"

#include <gtest/gtest.h>

#include "installer/framework/services_test_support.h"

namespace OrvaInstaller {
namespace {

using ServicesTest::CodeOf;
using ServicesTest::MakeSpecification;

TEST(ProductSettings, ReadsAndWritesTheTargetFolder) {
  auto specification = MakeSpecification({{{"id", L"product"}, {"settings.targetDir", L"C:\\Program Files\\Orva"}}});
  ProductSettings settings(specification);
  EXPECT_EQ(settings.GetTargetDir(), L"C:\\Program Files\\Orva");
  settings.SetTargetDir(L"D:\\Apps");
  // Reading through the specification shows that the setter changed the shared unit and not a copy
  // held by the settings.
  EXPECT_EQ(specification->Get(L"product")->GetProperty("settings.targetDir"), L"D:\\Apps");
  EXPECT_EQ(settings.GetTargetDir(), L"D:\\Apps");
}

TEST(ProductSettings, MissingUnitOrFolderRaises) {
  // A specification without the unit "product" already fails in the constructor.
  EXPECT_EQ(CodeOf([] { ProductSettings settings(MakeSpecification({{{"id", L"httpProxy"}}})); }), 0x624E82u);
  auto specification = MakeSpecification({{{"id", L"product"}}});
  ProductSettings settings(specification);
  // A missing folder is noticed only when it is read: the settings object is built without error,
  // and the getter raises a different code from the one for a missing unit.
  EXPECT_EQ(CodeOf([&] { settings.GetTargetDir(); }), 0x624E81u);
  // Writing creates the property.
  settings.SetTargetDir(L"C:\\x");
  EXPECT_EQ(settings.GetTargetDir(), L"C:\\x");
}

}  // namespace
}  // namespace OrvaInstaller
