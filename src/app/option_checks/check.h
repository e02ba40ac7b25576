#pragma once

// A rule family over the parsed command line, the issues it reports, and the
// factory that makes rule families by name.

#include <cstdint>
#include <memory>
#include <string>

#include "core/installer/iterator.h"

namespace EnterpriseInstaller {

struct Issue {
  std::int32_t kind = 0;
  std::wstring text;     // already formatted
  std::wstring logText;  // the text with secrets hidden, for logs; empty: `text` itself
};

using IssueConsumer = Consumer<const Issue&>;

class Check {
 public:
  Check() = default;
  Check(const Check&) = delete;
  Check& operator=(const Check&) = delete;
  virtual ~Check() = default;

  // Reports every finding to `consumer`; findings are never thrown. (Named
  // Run: a member cannot share its class's name.)
  virtual void Run(IssueConsumer& consumer) = 0;
};

class ChecksFactory {
 public:
  ChecksFactory() = default;
  ChecksFactory(const ChecksFactory&) = delete;
  ChecksFactory& operator=(const ChecksFactory&) = delete;
  virtual ~ChecksFactory() = default;

  // A new check, or null for a name the factory does not know.
  virtual std::shared_ptr<EnterpriseInstaller::Check> Create(const std::string& name) const = 0;
};

}  // namespace EnterpriseInstaller
