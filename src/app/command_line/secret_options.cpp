/*
 * Hides values that may be secrets before a command line is logged. MaskSecretCommandLine splits
 * the line into tokens, MaskSecretOptions goes through them once from left to right, and the
 * result is joined again. A value is shown only when its option is declared and IsSecretOptionName
 * finds nothing secret in the name. One flag, carried from token to token, covers values that
 * stand apart from their option.
 */
#include "app/command_line/secret_options.h"

#include <array>
#include <string_view>

#include "app/command_line/command_line_split.h"
#include "core/error/error.h"
#include "core/strings/command_line_quoting.h"
#include "core/strings/text_conversion.h"
#include "platform/system/hidden_value.h"

namespace OrvaInstaller {
namespace {

// The bare "--" is not a long option, so after an option whose value is hidden it is masked like a
// value.
bool IsLongOption(const std::wstring& token) { return token.size() > 2 && token.starts_with(L"--"); }

// Folds A to Z only, so the result does not depend on the process locale.
std::wstring LowerAscii(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lower;
}

}  // namespace

DeclaredOptionNames NamesOf(const std::vector<OptionDescriptor>& options) {
  DeclaredOptionNames names;
  for (const OptionDescriptor& option : options) names.insert(Common::Utf8ToWString(option.name));
  return names;
}

bool IsSecretOptionName(const std::wstring& name) {
  static constexpr std::array<std::wstring_view, 3> kParts = {L"password", L"token", L"secret"};
  const std::wstring lower = LowerAscii(name);
  for (std::wstring_view part : kParts) {
    if (lower.find(part) != std::wstring::npos) return true;
  }
  return lower.ends_with(L"-auth");
}

// Gives exactly one output token for each input token, in the same order.
std::vector<std::wstring> MaskSecretOptions(const std::vector<std::wstring>& tokens,
                                            const DeclaredOptionNames& declared) {
  std::vector<std::wstring> masked;
  masked.reserve(tokens.size());
  bool hideNext = false;
  for (const std::wstring& token : tokens) {
    // A long option after a bare secret name is not taken as its value: in "--token --quiet" the
    // second token is judged as an option of its own. A value with a single dash, such as "-abc",
    // is still hidden.
    if (hideNext && !IsLongOption(token)) {
      masked.emplace_back(Platform::kHiddenValueW);
      hideNext = false;
      continue;
    }
    hideNext = false;
    // Short and unknown option forms are masked too: any leading dashes.
    const std::size_t nameStart = token.find_first_not_of(L'-');
    // Tokens without a leading dash, of dashes alone, or empty carry no option name and are kept.
    if (nameStart == 0 || nameStart == std::wstring::npos) {
      masked.push_back(token);
      continue;
    }
    const std::size_t equals = token.find(L'=', nameStart);
    // Without an equals sign the count is still far larger than the token, and substr stops at its
    // end.
    const std::wstring name = token.substr(nameStart, equals - nameStart);
    // Only exactly two dashes can match a declared name, so "-name" and "---name" count as unknown
    // even when "name" is declared.
    const bool known = nameStart == 2 && declared.contains(name);
    if (known && !IsSecretOptionName(name)) {
      masked.push_back(token);
    } else if (equals == std::wstring::npos) {
      masked.push_back(token);
      hideNext = true;
    } else {
      // For "--reg-tokn=abc" the equals sign is at 10, so the first 11 characters, "--reg-tokn=",
      // stay and "abc" is replaced.
      masked.push_back(token.substr(0, equals + 1) + Platform::kHiddenValueW);
    }
  }
  return masked;
}

std::wstring MaskSecretCommandLine(const std::wstring& commandLine, const DeclaredOptionNames& declared) {
  // The same splitting as the parser's, so the tokens masked are the ones it reads.
  try {
    return Common::JoinCommandLine(MaskSecretOptions(SplitProgramCommandLine(commandLine), declared));
  } catch (const Common::Error&) {
    // Unsplittable: nothing of it can be shown safely.
    return Platform::kHiddenValueW;
  }
}

}  // namespace OrvaInstaller
