#pragma once

// The part of an address that names its server, for messages about it.

#include <string>

namespace OrvaInstaller {

// The URL cut before the first "/" after "://" (before the first "/" when
// there is no "://"); the whole text when there is no such "/".
std::string GetUrlOrigin(const std::string& url);

}  // namespace OrvaInstaller
