#pragma once

// The program's log: the channel "file" writes "bootstrapper.log" in the log
// folder (log_directory.h), appending, up to 10 MiB, every level, each line
// with its time stamp and time-zone offset; it becomes the default channel.

namespace OrvaInstaller {

// Call after SetLogDirectory. A channel the logging library cannot set up is
// skipped without a message; nothing is raised.
void ConfigureBootstrapperLog();

}  // namespace OrvaInstaller
