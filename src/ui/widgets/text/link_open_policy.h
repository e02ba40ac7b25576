#pragma once
#include <string>

// Which links from texts the shell may open. Texts can carry outside words
// (server replies, installer messages), so only web pages open, and a file
// link only when it names the log folder itself.
namespace WTLWidgets {

// True for "http://" and "https://" links (scheme matched without case), and
// for "file://" followed by exactly the log folder (a trailing separator
// allowed). Everything else is refused, "www" links, other schemes and file
// links elsewhere included.
bool IsLinkAllowedToOpen(const std::wstring& link, const std::wstring& logFolder);

}  // namespace WTLWidgets
