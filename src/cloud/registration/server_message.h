#pragma once

// The message the user is shown for a failed reply of the registration
// servers:
//   - status 500: empty (the server's own words are not for the user);
//   - a body that is not a JSON object (also empty or unparsable): the body;
//   - a non-empty "error_description": that text;
//   - else the "text" of the innermost "suberror" below "origin" (empty when
//     there is no "origin" or it is null).
// The caller shows "An internal error" for an empty message.

#include <cstdint>
#include <string>

namespace OrvaInstaller {

std::wstring ExtractServerMessage(std::int32_t status, const std::string& body);

}  // namespace OrvaInstaller
