#pragma once

#include <functional>

namespace ui_toolkit::qt {

// A few threads, made once and kept for the program's life, that share a
// large fill, copy or own-raster run with the painting thread: handing a
// job to threads that wait awake costs a wake-up, where making threads for
// it cost their start and end on every call.

// How many threads a job may be shared among, the calling one included
// (1 to 4; fewer where the machine has fewer cores).
int painting_threads();

// Calls `job(share)` once for every share from 0 to `shares` - 1 and returns
// when all are done. The calling thread takes share 0 and then, with the
// kept threads, whichever shares are left, one at a time: shares run in any
// order on any thread, so a job must not depend on which. One job at a
// time: a caller that finds the threads busy (another painting thread) runs
// all its shares itself.
void share_painting(int shares, const std::function<void(int)>& job);

}  // namespace ui_toolkit::qt
