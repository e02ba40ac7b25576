#pragma once

// Specifications made from tables of unit properties, for the tests of the
// settings services.

#include "support/error_code.h"
#include "support/specification_tables.h"

namespace ServicesTest {

using TestSupport::CodeOf;
using TestSupport::MakeSpecification;
using TestSupport::MakeUnit;
using TestSupport::Properties;

}  // namespace ServicesTest
