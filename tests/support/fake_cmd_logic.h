#pragma once

// The one command-line view the tests hand to operations: the options the
// test declares and gives, and the specification the options write to (the
// test's own, or one read through a function when it changes under the test,
// as the logic's current specification does). A given option without its
// value is listed in withoutValue; asking for the value of an option not
// given fails as the options processor does (0x627553).

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/framework/command_line/cmd_logic.h"

namespace TestSupport {

class FakeCmdLogic : public OrvaInstaller::CmdLogic {
 public:
  using SpecificationSource = std::function<EnterpriseInstaller::SpecificationPtr()>;

  FakeCmdLogic() {
    auto own = std::make_shared<EnterpriseInstaller::MemorySpecification>();
    specification_ = [own] { return own; };
  }
  explicit FakeCmdLogic(SpecificationSource specification) : specification_(std::move(specification)) {}

  std::vector<OrvaInstaller::CmdOption> options;
  std::map<std::string, std::wstring> given;
  std::set<std::string> withoutValue;

  EnterpriseInstaller::SpecificationPtr GetSpecification() override { return specification_(); }
  std::vector<OrvaInstaller::CmdOption> GetOptions() override { return options; }
  bool HasOption(const std::string& name) override { return given.count(name) != 0 || withoutValue.count(name) != 0; }
  std::wstring GetOption(const std::string& name) override {
    const auto option = given.find(name);
    if (option == given.end())
      throw Common::Error(COMMON_ERROR_LOCATION, 0x627553, (L"The option is not given: " + Common::Utf8ToWString(name)).c_str());
    return option->second;
  }

 private:
  SpecificationSource specification_;
};

}  // namespace TestSupport
