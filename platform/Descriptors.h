// The process's open descriptors: how many it may have, and how many it has.
#pragma once

#include <cstddef>

namespace descriptors {

// The soft limit of open descriptors (RLIMIT_NOFILE); a large number when
// there is none.
std::size_t Limit();
// How many descriptors the process has open now (/proc/self/fd, or a probe
// of the lowest numbers where /proc is not mounted).
std::size_t OpenNow();
// How many more it may open now: Limit() less OpenNow(), 0 at the limit.
std::size_t Spare();

// Gives the calling thread a descriptor table of its own, holding copies of
// the standard streams (0 to 2) and nothing else, so that its opens and
// closes no longer take the lock of the table every other thread uses
// (Linux 5.9 and later). Threads it starts afterwards share its table. Only
// for a thread that neither takes a descriptor from another thread nor
// leaves one for another. False where the system cannot: the thread goes on
// sharing the process's table.
bool TakeOwnTable();

} // namespace descriptors
