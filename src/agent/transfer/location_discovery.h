#pragma once
#include <string>

#include "agent/pipe/pipe_http_client.h"

namespace Tlv {

// The local service's location: its status over the pipe, else the location
// file. When the file has none either, the pipe's failure is raised
// unchanged. A location must be an http(s) URL of a loopback address.
std::string DiscoverLocation(const std::string& pipePath, const PipeHttpClient::Waits& waits);

// True for an http or https URL whose host is localhost or a loopback address.
bool IsLoopbackUrl(const std::string& url);
// True for an http or https URL of any other host.
bool IsRemoteHttpUrl(const std::string& url);

}  // namespace Tlv
