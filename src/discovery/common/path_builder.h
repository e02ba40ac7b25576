#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "discovery/common/escaper.h"

// Hierarchical paths built one escaped component at a time, so a component
// holding the separator cannot read as two components.
namespace DedIzeriz {

inline constexpr std::uint32_t kEmptyPathComponent = 0x15D0515;

struct PathBuilderTools {
  std::unique_ptr<Escaper> ComponentEscaper;
  wchar_t Separator = L'\\';
  // Put in front of every path GetPath returns, when set.
  std::optional<std::wstring> Root;
};

class PathBuilder {
 public:
  // The path is text from start, count characters (to the end for npos).
  // Raises the expression-test error for tools without an escaper.
  PathBuilder(const PathBuilderTools& tools, const std::wstring& text, std::size_t start = 0,
              std::size_t count = std::wstring::npos);

  // A builder for the child path; this one is unchanged. An empty component
  // raises 0x15D0515.
  std::unique_ptr<PathBuilder> AddChild(const std::wstring& component) const;
  std::wstring GetPath() const;

 private:
  const PathBuilderTools* tools_;
  std::wstring path_;
  bool withoutRoot_ = false;
};

// Components kept as they are, joined with "\" (registry key paths).
std::unique_ptr<PathBuilder> CreateBackslashPathBuilder(const std::wstring& text);
// Components with "/" and "\" escaped by "\", joined with "/".
std::unique_ptr<PathBuilder> CreateSlashPathBuilder(const std::wstring& text);

}  // namespace DedIzeriz
