#pragma once

// The attribute readers of the logging configuration files. Names and words
// are compared exactly; every reader gives its default for a missing
// attribute.

#include <cstdint>
#include <string>

#include "core/xml/xml_node.h"

namespace Logging {

bool HasAttribute(const Xml::Node& element, const char* name);
std::string GetAttributeText(const Xml::Node& element, const char* name);
// "true", "false", else the attribute read as a decimal number compared with 0.
bool GetBoolAttribute(const Xml::Node& element, const char* name, bool fallback);
// Decimal or hexadecimal ("0x1F", "1Fh"), low 32 bits; a rejected value
// gives the fallback.
std::uint32_t GetNumberAttribute(const Xml::Node& element, const char* name, std::uint32_t fallback);
// The yes/no word: 1 for "1", "yes", "true" in any case, 2 for "old", else 0.
std::uint32_t GetCompressAttribute(const Xml::Node& element);
// Attribute "level" ("information" when missing); an unknown word is traced
// and gives INFORMATION.
std::int32_t GetEventLevel(const Xml::Node& element);
// Attribute "flags": blank-separated flag names OR-ed together; unknown words
// are traced and skipped.
std::uint32_t GetFlags(const Xml::Node& element);

}  // namespace Logging
