#pragma once

#include <memory>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"
#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

// Runs the unrecognised-token check, then once each check named by a given
// option's descriptor, in ascending order of the names; names the factory
// does not know are skipped. Issues go to the consumer; only errors of the
// processor or the specification are thrown.
void VerifyCommandLine(const std::shared_ptr<OptionsProcessor>& processor,
                       const EnterpriseInstaller::SpecificationPtr& specification,
                       EnterpriseInstaller::IssueConsumer& consumer);

}  // namespace OrvaInstaller
