/*
 * Checks how a component hands out its interfaces by type name. The test component registers its
 * two interfaces while it is constructed, and queries then go through a reference to its caster
 * base. Other tests use the raw name lookup, with names that must match exactly, and the
 * registration rules on a bare caster.
 */
#include "core/system/component.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

class Greeter {
 public:
  virtual ~Greeter() = default;
  virtual const char* Greet() const = 0;
};

class Counter {
 public:
  virtual ~Counter() = default;
  virtual int Count() const = 0;
};

// Two interfaces behind one component, so their pointers differ from the object's.
class TestComponent : public Core::SimpleComponentBase, public Greeter, public Counter {
 public:
  TestComponent() : SimpleComponentBase(583, "Test component", 1) {
    // Each interface is registered under its own type, so that a query gets the address of that
    // base part and not of the whole object.
    RegisterInterfaceOf<Greeter>(this);
    RegisterInterfaceOf<Counter>(this);
  }
  const char* Greet() const override { return "hello"; }
  int Count() const override { return 3; }
};

}  // namespace

TEST(Component, InterfacesAreFoundByTheirRunTimeTypeNames) {
  TestComponent component;
  const Common::DynamicCaster& caster = component;

  Greeter* greeter = Common::QueryInterface<Greeter>(caster);
  Counter* counter = Common::QueryInterface<Counter>(caster);
  // The constructor above does not register this interface, so it has to come from the base class.
  auto* self = Common::QueryInterface<ComponentManagement::Component>(caster);
  ASSERT_NE(nullptr, greeter);
  ASSERT_NE(nullptr, counter);
  ASSERT_NE(nullptr, self);
  EXPECT_STREQ("hello", greeter->Greet());
  EXPECT_EQ(3, counter->Count());
  EXPECT_EQ(583, self->GetComponentId());
  EXPECT_STREQ("Test component", self->GetComponentName());
  EXPECT_EQ(1u, self->GetComponentData());
  EXPECT_EQ(static_cast<Greeter*>(&component), greeter);
}

TEST(Component, LookupNeedsTheExactName) {
  TestComponent component;
  std::string name = typeid(Greeter).name();
  EXPECT_NE(nullptr, component.FindInterface(name.c_str()));
  // Flips the case of each letter, which leaves a name that differs in nothing else.
  for (char& c : name)
    c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
  EXPECT_EQ(nullptr, component.FindInterface(name.c_str()));
  EXPECT_EQ(nullptr, component.FindInterface(typeid(int).name()));
  EXPECT_EQ(nullptr, component.FindInterface(""));
  EXPECT_EQ(nullptr, component.FindInterface(nullptr));
}

TEST(Component, RegistrationReplacesAndIgnoresNulls) {
  Common::DynamicCasterImpl caster;
  int first = 1, second = 2;
  caster.RegisterInterface("thing", &first);
  caster.RegisterInterface("thing", &second);
  // A null pointer does not remove or overwrite the entry: the lookup still finds the second
  // object.
  caster.RegisterInterface("thing", nullptr);
  caster.RegisterInterface(nullptr, &first);
  EXPECT_EQ(&second, caster.FindInterface("thing"));
  EXPECT_EQ(nullptr, caster.FindInterface("Thing"));
}
