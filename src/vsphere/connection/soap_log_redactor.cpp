/*
 * Replaces secrets in logged SOAP text as it arrives in blocks. Feed adds each block to the
 * held-back text, passes Process the part up to the last complete tag or line, and keeps the rest
 * for the next call; Flush passes on whatever is left. The inSecret_ state outlives a call of
 * Process, so a secret that spans several blocks stays hidden until its end tag arrives.
 */
#include "vsphere/connection/soap_log_redactor.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/system/hidden_value.h"

namespace VirtualWareRaw {
namespace {

// Local names of elements whose text is a secret.
constexpr std::array<std::string_view, 4> kSecretElements{"password", "newPassword", "token", "ticket"};
// Kept in lower case with the colon, so that a longer header name starting with the same letters
// does not match.
constexpr std::array<std::string_view, 2> kCookieHeaders{"cookie:", "set-cookie:"};
// A held-back tail longer than this is shown anyway: no tag is that long.
constexpr std::size_t kMaxPending = 4096;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Needed before the three-iterator std::equal, which would otherwise read past the end of a
  // shorter text.
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    // The casts matter: std::tolower is undefined for the negative values a plain char can have.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// The local name of a start tag's text ("ns1:password a='b'" gives "password").
std::string_view LocalName(std::string_view tag) {
  const std::size_t end = tag.find_first_of(" \t\r\n/>");
  std::string_view name = tag.substr(0, end);
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsSecretElement(std::string_view tag) {
  if (tag.empty() || tag.back() == '/') return false;  // empty element: nothing to hide
  const std::string_view name = LocalName(tag);
  return std::find(kSecretElements.begin(), kSecretElements.end(), name) != kSecretElements.end();
}

// Where the next complete unit (tag or line) of the text ends; what comes
// after the last one may still grow.
std::size_t CompletePrefix(std::string_view text) {
  // For "<a>12" the end is 3: the tag can be shown, while "12" may be the start of a longer text
  // and waits.
  const std::size_t lastTagEnd = text.rfind('>');
  const std::size_t lastLineEnd = text.rfind('\n');
  std::size_t end = 0;
  if (lastTagEnd != std::string_view::npos) end = lastTagEnd + 1;
  if (lastLineEnd != std::string_view::npos) end = std::max(end, lastLineEnd + 1);
  return end;
}

}  // namespace

std::string SoapLogRedactor::Feed(std::string_view block) {
  pending_.append(block);
  std::size_t end = CompletePrefix(pending_);
  if (pending_.size() - end > kMaxPending) end = pending_.size();
  std::string shown = Process(std::string_view(pending_).substr(0, end));
  pending_.erase(0, end);
  return shown;
}

std::string SoapLogRedactor::Flush() {
  // Text of a secret still open here is dropped without a placeholder, because Process writes that
  // at the end tag.
  std::string shown = Process(pending_);
  pending_.clear();
  return shown;
}

std::string SoapLogRedactor::Process(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const bool lineStart = i == 0 || text[i - 1] == '\n';
    if (lineStart && !inSecret_) {
      const std::string_view rest = text.substr(i);
      const auto header = std::find_if(kCookieHeaders.begin(), kCookieHeaders.end(),
                                       [&](std::string_view h) { return StartsWithNoCase(rest, h); });
      if (header != kCookieHeaders.end()) {
        // The search stops at the line feed and leaves it for the next round, which copies it and
        // then sees a new line start. A carriage return is kept too, so "Cookie: a=1\r\n" becomes
        // "Cookie: *****\r\n".
        std::size_t lineEnd = rest.find('\n');
        if (lineEnd == std::string_view::npos) lineEnd = rest.size();
        std::size_t valueEnd = lineEnd;
        if (valueEnd > 0 && rest[valueEnd - 1] == '\r') --valueEnd;
        out.append(rest.substr(0, header->size()));
        out.append(" ").append(Platform::kHiddenValue);
        out.append(rest.substr(valueEnd, lineEnd - valueEnd));
        i += lineEnd;
        continue;
      }
    }
    const char c = text[i];
    if (c == '<') {
      const std::size_t close = text.find('>', i);
      const std::size_t tagEnd = close == std::string_view::npos ? text.size() : close + 1;
      const std::string_view tag = text.substr(i + 1, (close == std::string_view::npos ? text.size() : close) - i - 1);
      // The placeholder goes out just before the end tag, once however many blocks the secret
      // took: "<token>ab</token>" becomes "<token>*****</token>".
      if (inSecret_ && !tag.empty() && tag.front() == '/') {
        inSecret_ = false;
        out.append(Platform::kHiddenValue);
      } else if (!inSecret_ && !tag.empty() && tag.front() != '/' && IsSecretElement(tag)) {
        inSecret_ = true;
      }
      if (!inSecret_ || tag.empty() || tag.front() != '/') out.append(text.substr(i, tagEnd - i));
      i = tagEnd;
      continue;
    }
    if (!inSecret_) out.push_back(c);
    ++i;
  }
  return out;
}

}  // namespace VirtualWareRaw
