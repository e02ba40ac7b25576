/*
 * Brings a server address into the form the clients expect.
 */
#include "cloud/vesk/vesk_records.h"

namespace Vesk {
namespace {

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

std::string NormalizeUrl(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsAsciiSpace(text[begin])) ++begin;
  while (end > begin && IsAsciiSpace(text[end - 1])) --end;
  std::string url = text.substr(begin, end - begin);
  // Trimming comes first so that the slash in "host/ " is seen; "host//" keeps one slash.
  if (!url.empty() && (url.back() == '/' || url.back() == '\\')) url.pop_back();
  if (url.find("://") == std::string::npos) url = "https://" + url;
  return url;
}

}  // namespace Vesk
