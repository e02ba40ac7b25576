#pragma once

// The vim fault kinds (code 0x530128): one row per converted fault type with
// its named parameters, and the two ways of choosing a row: by the element of
// a SOAP fault detail, or by the type of a method-fault object.

#include <string>

#include "core/error/error.h"

struct SOAP_ENV__Detail;
class ns1__MethodFault;

namespace VirtualWareRaw::detail {

// The first detail member that has a row, converted; else the unconverted
// fault with the open part's type id (0 when it is empty).
Common::Error ConvertFaultDetail(const Common::ErrorLocation& location, const std::wstring& text,
                                 const SOAP_ENV__Detail& detail);

// The row of the fault's type or its nearest listed base; empty when none.
Common::Error ConvertMethodFault(const Common::ErrorLocation& location, const std::wstring& text,
                                 const ns1__MethodFault& fault);

// A "MethodFault" node: the fallback of method-fault chains.
Common::Error MakeGenericMethodFault(const Common::ErrorLocation& location, const std::wstring& text);

}  // namespace VirtualWareRaw::detail
