/*
 * Builds hierarchical paths by adding escaped components to a copy of the parent builder. A
 * builder points at its tools without owning them, so they must outlive it and its children; the
 * two factories use function-local statics, which last until the program ends. The root is added
 * by GetPath on each call and not stored in path_, so children do not repeat it.
 */
#include "discovery/common/path_builder.h"

#include "discovery/common/error_makers.h"

namespace DedIzeriz {
namespace {

PathBuilderTools MakeTools(std::unique_ptr<Escaper> escaper, wchar_t separator) {
  PathBuilderTools tools;
  tools.ComponentEscaper = std::move(escaper);
  tools.Separator = separator;
  return tools;
}

const PathBuilderTools& BackslashTools() {
  static const PathBuilderTools tools = MakeTools(CreateStandardEscaper(), L'\\');
  return tools;
}

const PathBuilderTools& SlashTools() {
  static const PathBuilderTools tools = MakeTools(CreateStandardEscaper(L'/', L'\\'), L'/');
  return tools;
}

}  // namespace

// The text is taken as a finished path and not escaped. A start beyond its end gives an empty path
// instead of the exception substr would throw.
PathBuilder::PathBuilder(const PathBuilderTools& tools, const std::wstring& text, std::size_t start, std::size_t count)
    : tools_(&tools), path_(start < text.size() ? text.substr(start, count) : std::wstring()) {
  if (!tools.ComponentEscaper) throw MakeExpressionError(COMMON_ERROR_LOCATION, "Tools->ComponentEscaper");
}

std::unique_ptr<PathBuilder> PathBuilder::AddChild(const std::wstring& component) const {
  if (component.empty())
    throw Common::Error(COMMON_ERROR_LOCATION, kEmptyPathComponent,
                        L"An empty child name is not allowed for the path builder.");
  const std::wstring escaped = tools_->ComponentEscaper->Escape(component);
  auto child = std::make_unique<PathBuilder>(*this);
  // An empty parent adds no leading separator. On a slash path, a with the component b/c becomes
  // a/b\/c; on a backslash path the component goes in unchanged.
  child->path_ = path_.empty() ? escaped : path_ + tools_->Separator + escaped;
  return child;
}

std::wstring PathBuilder::GetPath() const {
  if (tools_->Root && !withoutRoot_) return *tools_->Root + tools_->Separator + path_;
  return path_;
}

std::unique_ptr<PathBuilder> CreateBackslashPathBuilder(const std::wstring& text) {
  return std::make_unique<PathBuilder>(BackslashTools(), text);
}

std::unique_ptr<PathBuilder> CreateSlashPathBuilder(const std::wstring& text) {
  return std::make_unique<PathBuilder>(SlashTools(), text);
}

}  // namespace DedIzeriz
