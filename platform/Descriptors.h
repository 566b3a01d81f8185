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

} // namespace descriptors
