/*
 * Builds one text from a list, putting each element between quotes.
 */
#include "app/option_checks/join_quoted.h"

#include "core/strings/format.h"

namespace OrvaInstaller {

std::wstring JoinQuoted(const std::vector<std::string>& elements, const std::wstring& separator,
                        const std::wstring& quote) {
  std::wstring text;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    // The separator goes in front of every element but the first, so none trails at the end.
    text += i == 0 ? Common::Format(L"{1}{0}{1}", elements[i], quote)
                   : Common::Format(L"{0}{2}{1}{2}", separator, elements[i], quote);
  }
  return text;
}

}  // namespace OrvaInstaller
