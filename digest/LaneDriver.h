// The feed's files through a multi-lane MD5 manager: this opens and reads them, the manager digests the bytes.
#pragma once

class IDigestFeed;
struct MD5LanesEngine;

// Digests the feed's files until its Next says End and every lane is done, or
// a stop is requested, each slot of a lane manager (MD5LaneManager.h) on the
// selected path holding one open file: a slot whose file ends reports it
// (Finished) and takes the next one; a file that cannot be opened or read is
// reported (Failed) and the slot moves on. Files are opened relative to
// folders held open (CFolderCache); each slot reads its file into a buffer of
// its own, 64 KiB at a time, and hands it to the manager. When the feed has
// nothing to give now, the manager is told none will join, so that streams
// too few to pay for a step of every lane (a lone large file, the end of a
// list) go on on the scalar path, and rejoin the lanes' steps once the feed
// has files again. Files of other algorithms are digested whole, at once,
// while the lanes' files wait. StopRequested is polled between reads and
// steps of at most a few megabytes; once it is true nothing more is reported
// and the call returns, dropping the files in hand.
// Threads: call it on one thread per feed; every member of `feed` is called
// on that thread. Calls on different threads share nothing but the path
// chosen once by MD5LanesSelected.
void RunDigestFeedLanes(IDigestFeed& feed);
// The same on a given path (tests compare the paths).
void RunDigestFeedLanes(IDigestFeed& feed, const MD5LanesEngine& engine);
