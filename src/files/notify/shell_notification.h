#pragma once

// Change notification of shell directories. Every sink has one node with
// its own message id (the smallest free one from 1024); all directories
// given that sink share it. The shell's reports for all nodes reach one
// proxy thread as (message id, event, item-id lists); it queues the folder a
// report touches in the node and calls the sink with a fresh shell
// directory on it. A queued or delivered folder absorbs further reports
// until the sink resumes it. The proxy thread starts with the first node
// and stops when the last node goes.

#include "core/error/error.h"
#include "core/fileobj/file_object_dir.h"
#include "platform/shell/shell.h"

#include <cstdint>

class win32_shell_dir;

namespace ShellNotification {

struct Node;

// Registers the directory's list for the sink: the node (shared, one more
// user) and the registration id, or an error (0x40007, 0x40006).
Common::Error Register(const Platform::ItemIdList& folder, notify_sink* sink, Node*& node, std::uint32_t& id);
// Withdraws the registration (0: none), then ends one use of the node.
void Unregister(std::uint32_t id, Node* node);
// Whether the node serves this sink.
bool Serves(const Node* node, const notify_sink* sink);
// Takes the delivered entry of the folder out of the node's queue.
void Resume(Node* node, const Platform::ItemIdList& folder);
// The node's message id.
std::uint32_t MessageId(const Node* node);
// Whether the proxy thread runs (for tests).
bool IsProxyRunningForTesting();

}  // namespace ShellNotification
