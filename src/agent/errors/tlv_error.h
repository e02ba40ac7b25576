#pragma once
#include <cstdint>
#include <exception>
#include <string>

// The agent-core client library's one vocabulary of failures: result codes
// with fixed English texts, the exception that carries them inside the
// library and the plain record handed out at its flat interface.
namespace Tlv {

inline constexpr int kNoError = 0;
inline constexpr int kNullArgument = 1;
inline constexpr int kNoMemory = 2;
inline constexpr int kConnectionError = 3;
inline constexpr int kIncorrectResponse = 4;
inline constexpr int kIncorrectCredentials = 5;
inline constexpr int kInvalidArgument = 6;
inline constexpr int kInternalError = 7;
inline constexpr int kNotImplemented = 8;
inline constexpr int kInvalidSignature = 9;
inline constexpr int kVerificationFailed = 10;
inline constexpr int kBufferTooSmall = 11;
inline constexpr int kAborted = 12;
inline constexpr int kUnsupportedProtocol = 13;
inline constexpr int kNotRegistered = 14;
inline constexpr int kInternalServerError = 15;

// The text of a code; the empty text for a code that has none.
const char* GetErrorText(int code) noexcept;

// 15 for 500 and above, 5 for 400-499, 0 for 200-299, 4 for anything else.
int HttpStatusToCode(long status) noexcept;

class TlvErrorException : public std::exception {
 public:
  TlvErrorException(int rc, std::string message, std::string domain, std::string code, int httpCode)
      : rc_(rc), message_(std::move(message)), domain_(std::move(domain)), code_(std::move(code)),
        httpCode_(httpCode) {}
  const char* what() const noexcept override { return message_.c_str(); }
  int Rc() const noexcept { return rc_; }
  const std::string& Message() const noexcept { return message_; }
  const std::string& Domain() const noexcept { return domain_; }
  const std::string& Code() const noexcept { return code_; }
  int HttpCode() const noexcept { return httpCode_; }

 private:
  int rc_;
  std::string message_;
  std::string domain_;
  std::string code_;
  int httpCode_;
};

// Raised by the configuration-file reader.
class ConfigParserException : public std::exception {
 public:
  explicit ConfigParserException(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace Tlv

// The record of the flat interface. Its texts are owned by the record and
// released with it (tlv_error_free).
struct tlv_error_t {
  std::int32_t rc = 0;
  std::int32_t httpCode = 0;
  char* message = nullptr;
  char* domain = nullptr;
  char* code = nullptr;
};

namespace Tlv {

// rc = code, message = a 64-byte buffer holding the code's text.
tlv_error_t* NewError(int code);
// rc = code, message = a copy of text.
tlv_error_t* NewError(int code, const std::string& text);
// The record of a caught exception: empty texts become null.
tlv_error_t* NewError(const TlvErrorException& error);

}  // namespace Tlv

// Frees a record of the library: true, or false (nothing done) for null.
bool tlv_error_free(tlv_error_t* error);
