/*
 * Walks a fixed list of tokens with a forward-only cursor behind the TokenEnumerator interface.
 * Callers test HasToken, read with GetToken and step with Next; reading does not move the cursor,
 * so repeated reads give the same token.
 */
#include "core/strings/token_enumerator.h"

#include "core/i18n/catalog.h"
#include "core/error/error.h"

namespace Common {
namespace {

constexpr std::uint32_t kNoDataCode = 11;

class TokenEnumeratorImpl : public TokenEnumerator {
 public:
  explicit TokenEnumeratorImpl(std::vector<std::wstring> tokens) : tokens_(std::move(tokens)) {}
  TokenEnumeratorImpl(const TokenEnumeratorImpl&) = delete;
  TokenEnumeratorImpl& operator=(const TokenEnumeratorImpl&) = delete;

  bool HasToken() const override { return current_ < tokens_.size(); }

  std::wstring GetToken() const override {
    if (!HasToken()) throw Error(COMMON_ERROR_LOCATION, kNoDataCode, GetLocalizedString(Msg::NoDataAvailable));
    return tokens_[current_];
  }

  void Next() override {
    // Stepping off the last token is allowed: with two tokens, two calls succeed and the third
    // throws, leaving the cursor unchanged.
    if (!HasToken()) throw Error(COMMON_ERROR_LOCATION, kNoDataCode, GetLocalizedString(Msg::NoDataAvailable));
    ++current_;
  }

 private:
  const std::vector<std::wstring> tokens_;
  // Runs from 0 to tokens_.size(); the upper end means no current token, which is also the
  // starting state of an empty list.
  std::size_t current_ = 0;
};

}  // namespace

std::unique_ptr<TokenEnumerator> CreateTokenEnumerator(std::vector<std::wstring> tokens) {
  return std::make_unique<TokenEnumeratorImpl>(std::move(tokens));
}

}  // namespace Common
