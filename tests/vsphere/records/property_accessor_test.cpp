// The fixed accessor over retrieved properties and the typed view of a value.

#include <gtest/gtest.h>

#include "soapH.h"
#include "vsphere/records/property_accessor.h"

namespace VsphereTest {
namespace {

// Results are compared by address: the accessor must hand out the very objects it was given, not
// equal copies.
TEST(PropertyAccessorTest, ExactNamesAndTheFirstOfTwo) {
  xsd__int first;
  first.__item = 1;
  xsd__int second;
  second.__item = 2;
  ns1__ArrayOfString strings;
  ns1__DynamicProperty properties[3];
  properties[0].name = "summary.storage.committed";
  properties[0].val = &first;
  // The same name again with another value; the entry that comes first has to win.
  properties[1].name = "summary.storage.committed";
  properties[1].val = &second;
  properties[2].name = "disabledMethod";
  properties[2].val = &strings;
  const auto accessor = VirtualWareRaw::CreateStaticVixAccessor({&properties[0], &properties[1], &properties[2]});
  EXPECT_EQ(accessor->GetProperty("summary.storage.committed"), &first);
  EXPECT_EQ(accessor->GetProperty("disabledMethod"), &strings);
  // Names match whole and by case, so neither another capital letter nor the leading part of a
  // path finds anything.
  EXPECT_EQ(accessor->GetProperty("DisabledMethod"), nullptr);
  EXPECT_EQ(accessor->GetProperty("summary"), nullptr);

  // A value of another type gives null, as a missing one does, so callers need one check for both.
  EXPECT_EQ(VirtualWareRaw::PropertyValueAs<xsd__int>(accessor->GetProperty("disabledMethod")), nullptr);
  EXPECT_EQ(VirtualWareRaw::PropertyValueAs<ns1__ArrayOfString>(accessor->GetProperty("disabledMethod")), &strings);
  EXPECT_EQ(VirtualWareRaw::PropertyValueAs<xsd__int>(nullptr), nullptr);
  // A derived card is accepted as its base type, so the view goes by the class hierarchy and not
  // by an exact type.
  ns1__VirtualE1000 card;
  EXPECT_EQ(VirtualWareRaw::PropertyValueAs<ns1__VirtualEthernetCard>(&card), &card);
}

}  // namespace
}  // namespace VsphereTest
