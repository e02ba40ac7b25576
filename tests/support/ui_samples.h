#pragma once

// The pictures the tests leave in <build>/ui-samples for people to look at.
// The same test runs in two processes at once (its own and the shuffled
// program), so each picture lands by rename: a reader sees a whole picture,
// the old one or the new one.

#include <functional>
#include <string>

namespace TestSupport {

// Writes <build>/ui-samples/name (name may hold a subfolder, made when
// missing) through `write`, which is handed a path of this process's own
// beside it. False, with nothing left behind, when `write` or the rename fails.
bool KeepUiSample(const std::string& name, const std::function<bool(const std::string& path)>& write);
// Where KeepUiSample puts the picture of that name.
std::string UiSamplePath(const std::string& name);

}  // namespace TestSupport
