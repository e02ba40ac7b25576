#pragma once

// Error codes of the SimpleDB layer (module 0x022D).

#include <cstdint>

namespace SimpleDB {

// The Windows Installer's own description of a failure (cause only).
inline constexpr std::uint32_t kInstallerErrorRecordCode = 0x022D0000;
// SQLite refused a row under an integrity rule (UNIQUE, NOT NULL, ...).
inline constexpr std::uint32_t kConstraintViolationCode = 0x022D0001;
inline constexpr std::uint32_t kSqliteErrorCode = 0x022D0003;
inline constexpr std::uint32_t kInsertWithoutValuesCode = 0x022D0004;
inline constexpr std::uint32_t kMsiOpenFailedCode = 0x022D0006;
inline constexpr std::uint32_t kMsiViewOpenFailedCode = 0x022D0007;
inline constexpr std::uint32_t kMsiExecuteFailedCode = 0x022D0008;
inline constexpr std::uint32_t kMsiFetchFailedCode = 0x022D0009;
inline constexpr std::uint32_t kMsiTextValueFailedCode = 0x022D000A;
inline constexpr std::uint32_t kColumnTypeMismatchCode = 0x022D000B;
inline constexpr std::uint32_t kUpdateWithoutValuesCode = 0x022D000C;
inline constexpr std::uint32_t kMsiEmptyValueCode = 0x022D000D;

}  // namespace SimpleDB
