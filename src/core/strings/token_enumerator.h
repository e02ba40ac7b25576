#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Common {

// Hands out tokens one by one, starting at the first.
class TokenEnumerator {
 public:
  virtual ~TokenEnumerator() = default;
  // Whether a current token exists.
  virtual bool HasToken() const = 0;
  // The current token; throws Common::Error 11 when there is none.
  virtual std::wstring GetToken() const = 0;
  // Steps to the following token; throws Common::Error 11 when there is no
  // current token.
  virtual void Next() = 0;
};

std::unique_ptr<TokenEnumerator> CreateTokenEnumerator(std::vector<std::wstring> tokens);

}  // namespace Common
