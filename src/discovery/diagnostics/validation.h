#pragma once
#include <cstdint>
#include <memory>

#include "core/error/error.h"

// Prerequisite checks as validators combined into AND and OR composites. For
// each child a mode, and optionally a strategy of the caller's, decides what
// becomes of its failure: dropped, traced, handed to the caller, or thrown so
// that an AND stops and answers with it.
namespace DedIzeriz {

inline constexpr std::uint32_t kExpressionTestFailed = 0x15D001F;
inline constexpr std::uint32_t kUnknownErrorHandlingMode = 0x15D0022;

enum ErrorHandlingMode : std::int32_t { EHM_SILENT = 0, EHM_TRACE = 1, EHM_THROW = 2 };

class ErrorHandlingStrategy {
 public:
  // Given a failure, returns a failure (the same or another) or throws one.
  virtual Common::Error OnError(const Common::Error& error) = 0;
  virtual ~ErrorHandlingStrategy() = default;
};

// Traces a non-empty error at level (1..5, else 4); false for an empty error.
bool TraceError(int level, const Common::Error& error);

namespace Diagnostics {

class Validator {
 public:
  virtual ~Validator() = default;
  // Empty: the prerequisite holds.
  virtual Common::Error Validate() = 0;
};

class Validation : public Validator {
 public:
  // Every mode is accepted; the caller's strategy sees each failure first.
  virtual Validation& Add(std::shared_ptr<Validator> validator, ErrorHandlingMode mode,
                          std::shared_ptr<ErrorHandlingStrategy> strategy) = 0;
  // EHM_SILENT is refused with 0x15D001F.
  virtual Validation& Add(std::shared_ptr<Validator> validator, ErrorHandlingMode mode) = 0;
};

// A node of the chain carries the number parameter "IsReturnCode" = 1.
bool ErrorIsReturnCode(const Common::Error& error);
bool ChainHasReturnCode(const Common::Error& error);

// Every failure counts; an AND answers the first thrown failure.
std::unique_ptr<Validation> CreateStrictAndValidation();
// Only failures with a return-code error in their chain count; the others are traced.
std::unique_ptr<Validation> CreateLenientAndValidation();
// Passes at the first passing child; answers its own error when all failed.
std::unique_ptr<Validation> CreateOrValidation(const Common::Error& error);

// Answers a copy of the decoration with the delegatee's failure as its cause.
std::unique_ptr<Validator> CreateDecoratingValidator(std::unique_ptr<Validator> delegatee,
                                                     const Common::Error& decoration);

}  // namespace Diagnostics
}  // namespace DedIzeriz
