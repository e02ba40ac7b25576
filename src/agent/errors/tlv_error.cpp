/*
 * Translates result codes and HTTP statuses and builds the plain error records of the flat
 * interface. A record is held by an owning pointer while it is filled and released to the caller
 * at the end; from then on tlv_error_free is the way to dispose of it.
 */
#include "agent/errors/tlv_error.h"

#include <cstring>
#include <memory>

#include "agent/text/text_helpers.h"

namespace Tlv {
namespace {

// Texts as the library has always spelled them; callers match them.
constexpr const char* kTexts[] = {
    "No error",
    "A null pointer was passed as an argument",
    "Not enough memory",
    "Connection error",
    "Server returned an incorrect response",
    "Incorrect credentials",
    "Invalid argument is provided",
    "Internal error has occured",
    "Methos is not implemented yet",
    "Token signature is invalid",
    "Token's verification failed",
    "Passed buffer is too small",
    "Operation was aborted by from client's side",
    "",
    "",
    "Internal server error has occured",
};

constexpr std::size_t kCodeTextBuffer = 64;

char* CopyOrNull(const std::string& text) { return text.empty() ? nullptr : DuplicateText(text); }

// Owns a record under construction, so a failed allocation leaks nothing.
struct RecordDeleter {
  // Works for half-filled records too, because texts not yet set are null and deleting null does
  // nothing.
  void operator()(tlv_error_t* error) const { tlv_error_free(error); }
};
using Record = std::unique_ptr<tlv_error_t, RecordDeleter>;

}  // namespace

const char* GetErrorText(int code) noexcept {
  // The table is indexed by code, so its order must follow the constants. Codes such as -1 or 16
  // lie outside and give the empty text, as do 13 and 14, whose entries are empty.
  if (code < 0 || code >= static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]))) return "";
  return kTexts[code];
}

int HttpStatusToCode(long status) noexcept {
  // The order matters: 503 would also pass the test for 400.
  if (status >= 500) return kInternalServerError;
  if (status >= 400) return kIncorrectCredentials;
  if (status >= 200 && status <= 299) return kNoError;
  return kIncorrectResponse;
}

tlv_error_t* NewError(int code) {
  Record error(new tlv_error_t);
  error->rc = code;
  // The buffer starts zeroed and at most 63 characters are copied, so the text stays terminated.
  error->message = new char[kCodeTextBuffer]();
  std::strncpy(error->message, GetErrorText(code), kCodeTextBuffer - 1);
  return error.release();
}

tlv_error_t* NewError(int code, const std::string& text) {
  Record error(new tlv_error_t);
  error->rc = code;
  error->message = DuplicateText(text);
  return error.release();
}

tlv_error_t* NewError(const TlvErrorException& exception) {
  Record error(new tlv_error_t);
  error->rc = exception.Rc();
  error->httpCode = exception.HttpCode();
  error->message = CopyOrNull(exception.Message());
  error->domain = CopyOrNull(exception.Domain());
  error->code = CopyOrNull(exception.Code());
  return error.release();
}

}  // namespace Tlv

bool tlv_error_free(tlv_error_t* error) {
  if (error == nullptr) return false;
  // The texts are freed with delete[], so whatever is put into a record must come from new[].
  delete[] error->message;
  delete[] error->domain;
  delete[] error->code;
  delete error;
  return true;
}
