#pragma once
#include <string>
#include <vector>

#include "installer/domain/selection/selection.h"
#include "installer/domain/specification/specification.h"

// Which components the component page offers, and in which order: the
// installation files' component tree ("guiTree") walked depth first without
// its groups; installation files without a tree get their selectable
// components that are not only supportive, flat, in the files' own order.
// A non-empty `scope` keeps only the ids it names. A tree naming a missing
// unit raises the specification's missing-unit error when the page asks for it.
namespace OrvaInstaller {

std::vector<std::wstring> OfferedComponentIds(const EnterpriseInstaller::SpecificationPtr& specification,
                                              const EnterpriseInstaller::SelectionPtr& selection,
                                              const std::vector<std::wstring>& scope);

}  // namespace OrvaInstaller
