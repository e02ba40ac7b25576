#pragma once

// A byte count as the pages and issues show it: scaled to the largest unit
// it reaches, with up to two decimals ("1.5 KB", "300 MB", "1023 bytes").

#include <cstdint>
#include <string>

namespace OrvaInstaller {

std::wstring FormatSize(std::int64_t bytes);

}  // namespace OrvaInstaller
