#pragma once

// The JSON of the REST clients: the cloud's clients (account server,
// authorisation server, the installed agent's local services, the protection
// service) and the management service's enhanced-security client. jsoncpp's
// own classes do the work and decide what counts as JSON and how a value
// converts: the default Reader reads replies
// (a value followed by anything else still reads), Json::Value's conversions
// read members (a missing or null member is "" or 0, a number converts to its
// decimal text, an object or array where a text or number is wanted raises
// Json::LogicError), the styled stream writer with three blanks writes logged
// replies and the fast writer writes sent bodies.
//
// The agent-core client library reads and writes its own JSON with picojson
// (agent/requests/json_reply.h); nothing else reads JSON.
//
// Read members through a const Json::Value: the non-const operator[] adds
// the member it does not find.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace RestJson {

// A reply that should be JSON and is not (module 0x00AC, JSON reply reading).
inline constexpr std::uint32_t kReplyNotJson = 0x00AC0004;

// Replies larger than this are refused unread: the transport takes bodies up
// to 1 GiB, and a document tree costs many times its text.
inline constexpr std::size_t kMaxReplySize = 4 * 1024 * 1024;

// Reads the text with jsoncpp's Reader and its default features. False with
// the reader's messages ("* Line 1, Column 1\n  Syntax error: ...\n") in
// `messages` when it is not JSON, an empty text included; a document nested
// past the reader's depth limit fails with the reader's exception text, one
// over kMaxReplySize with "reply too large".
bool Parse(const std::string& text, Json::Value& out, std::string& messages);

// Parse, or raise 0xAC0004 whose narrow text is the reader's messages.
Json::Value ReadReply(const std::string& text);

// The styled form for the log: jsoncpp's StyledStreamWriter with three blanks
// of indentation ("{\n   \"name\" : \"value\"\n}\n"), ending in a line feed.
std::string Styled(const Json::Value& value);

// The compact form for sent bodies: jsoncpp's FastWriter, one line and a line
// feed, texts escaped as jsoncpp escapes them ("/" stays as it is).
std::string Compact(const Json::Value& value);

}  // namespace RestJson
