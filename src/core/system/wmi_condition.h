#pragma once
#include <string>

// WQL conditions built from data: values become quoted literals with every
// quote and backslash escaped, so no value can change the query's shape.
namespace Windows {

// value in single quotes, "\" and "'" and '"' preceded by "\".
std::wstring QuoteWqlLiteral(const std::wstring& value);

// property = 'value' / property <> 'value'. property must be a plain name
// (letters, digits, "_", not starting with a digit); another name throws
// Common::Error 0x1403F4.
std::wstring WqlEquals(const std::wstring& property, const std::wstring& value);
std::wstring WqlNotEquals(const std::wstring& property, const std::wstring& value);

// (left) AND (right), (left) OR (right).
std::wstring WqlAnd(const std::wstring& left, const std::wstring& right);
std::wstring WqlOr(const std::wstring& left, const std::wstring& right);

}  // namespace Windows
