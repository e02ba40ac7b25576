// Reply values read as plain values: each reader answers only a value of
// its own type, and what it answers outlives the reply.

#include <gtest/gtest.h>

#include <memory>

#include "soapH.h"
#include "vsphere/conversion/reply_values.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::BooleanValue;
using VirtualWareRaw::LongValue;
using VirtualWareRaw::ReferenceIdsValue;
using VirtualWareRaw::ReferenceValue;
using VirtualWareRaw::ShortValue;
using VirtualWareRaw::TextValue;

TEST(ReplyValuesTest, EachReaderAnswersOnlyItsOwnType) {
  xsd__string text;
  text.__item = "host-1";
  xsd__long number;
  // This is 2 to the power of 33, so a reader that went through 32 bits would lose the value.
  number.__item = 8589934592;
  xsd__short small;
  small.__item = 12;
  xsd__boolean flag;
  flag.__item = true;
  ns1__ManagedObjectReference reference;
  reference.type = "HostSystem";
  // The reference carries the same text as the string above. TextValue must therefore decide by
  // the type of the object and not by whether there is text in it.
  reference.__item = "host-1";
  ns1__ArrayOfManagedObjectReference references;
  references.ManagedObjectReference = {&reference};

  struct Case {
    const char* name;
    const xsd__anyType* value;
    bool text, number, small, flag, reference, references;
  };
  // Each row but the first has exactly one true column, and the absent value has none: a null
  // pointer is a legal argument that every reader answers with nothing.
  const Case cases[] = {
      {"absent", nullptr, false, false, false, false, false, false},
      {"text", &text, true, false, false, false, false, false},
      {"long", &number, false, true, false, false, false, false},
      {"short", &small, false, false, true, false, false, false},
      {"boolean", &flag, false, false, false, true, false, false},
      {"reference", &reference, false, false, false, false, true, false},
      {"references", &references, false, false, false, false, false, true},
  };
  // Every reader is tried on every value, so a reader that converts a neighbouring type, such as a
  // short read as a long, fails in the row of that type.
  for (const Case& c : cases) {
    EXPECT_EQ(TextValue(c.value).has_value(), c.text) << c.name;
    EXPECT_EQ(LongValue(c.value).has_value(), c.number) << c.name;
    EXPECT_EQ(ShortValue(c.value).has_value(), c.small) << c.name;
    EXPECT_EQ(BooleanValue(c.value).has_value(), c.flag) << c.name;
    EXPECT_EQ(ReferenceValue(c.value).has_value(), c.reference) << c.name;
    EXPECT_EQ(ReferenceIdsValue(c.value).has_value(), c.references) << c.name;
  }
  // The readers return optionals, so these comparisons also fail when a reader answers nothing.
  EXPECT_EQ(TextValue(&text), "host-1");
  EXPECT_EQ(LongValue(&number), 8589934592);
  EXPECT_EQ(ShortValue(&small), 12);
  EXPECT_EQ(BooleanValue(&flag), true);
}

TEST(ReplyValuesTest, ReferencesAreCopiedOutOfTheReplyAndListsLeaveOutEmptyEntries) {
  auto reply = std::make_unique<ns1__ManagedObjectReference>();
  reply->type = "Folder";
  reply->__item = "group-v3";
  const auto copy = ReferenceValue(reply.get());
  // The reply is destroyed before the copy is looked at. A copy that still pointed into the reply
  // would be read after its memory was freed.
  reply.reset();
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->type, "Folder");
  EXPECT_EQ(copy->__item, "group-v3");

  ns1__ManagedObjectReference first;
  first.__item = "network-1";
  ns1__ManagedObjectReference second;
  second.__item = "network-2";
  ns1__ArrayOfManagedObjectReference list;
  // The null entry in the middle is skipped without leaving a gap, and the other ids keep their
  // order.
  list.ManagedObjectReference = {&first, nullptr, &second};
  EXPECT_EQ(ReferenceIdsValue(&list), (std::vector<std::string>{"network-1", "network-2"}));
  list.ManagedObjectReference.clear();
  // An empty list is still a list: the answer holds an empty vector. That differs from the answer
  // to a null or foreign value, which holds no vector at all.
  EXPECT_EQ(ReferenceIdsValue(&list), std::vector<std::string>());
}

}  // namespace
}  // namespace VsphereTest
