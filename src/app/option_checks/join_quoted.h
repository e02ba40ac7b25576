#pragma once

#include <string>
#include <vector>

namespace OrvaInstaller {

// Each UTF-8 element between `quote`s, the elements separated by `separator`:
// ("a", "b"), ", ", "'" gives 'a', 'b'. An empty list gives an empty text.
std::wstring JoinQuoted(const std::vector<std::string>& elements, const std::wstring& separator,
                        const std::wstring& quote);

}  // namespace OrvaInstaller
