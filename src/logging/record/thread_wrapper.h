#pragma once

// The library's own threads: started with a routine and its argument, joined
// once. A null record means the thread could not be started; callers then go
// on without it.

namespace Logging {

struct ThreadRecord;

ThreadRecord* StartThread(void (*routine)(void* argument), void* argument);
// Waits for the thread without a time limit and frees the record.
void JoinThread(ThreadRecord* thread);

}  // namespace Logging
