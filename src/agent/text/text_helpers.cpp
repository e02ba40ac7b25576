/*
 * Joins URL parts, escapes form values and makes caller-owned C strings; the functions share no
 * state.
 */
#include "agent/text/text_helpers.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <new>

namespace Tlv {

std::string JoinUrl(const std::string& base, const std::string& path) {
  if (base.empty()) return path;
  if (path.empty()) return base;
  const bool baseSlash = base.back() == '/';
  const bool pathSlash = path.front() == '/';
  // "a/" and "/b" give "a/b": the base gives up its slash.
  if (baseSlash && pathSlash) return base.substr(0, base.size() - 1) + path;
  if (!baseSlash && !pathSlash) return base + "/" + path;
  return base + path;
}

std::string EscapeUrlComponent(const std::string& text) {
  // curl's escaping needs no easy handle (it ignores the one it is given).
  std::unique_ptr<char, decltype(&curl_free)> escaped(curl_easy_escape(nullptr, text.c_str(), 0), &curl_free);
  // A null result is raised here, since building a std::string from null is undefined.
  if (!escaped) throw std::bad_alloc();
  return escaped.get();
}

char* DuplicateText(const std::string& text) {
  // Measured with strlen and not size(), so the length + 1 bytes copied end exactly at the first
  // NUL.
  const std::size_t length = std::strlen(text.c_str());
  char* copy = new char[length + 1];
  std::memcpy(copy, text.c_str(), length + 1);
  return copy;
}

}  // namespace Tlv
