// The lanes of one multi-lane MD5 path as jobs: buffers in, digests out. No I/O, no files.
#pragma once

#include "MD5Lanes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes after the end of a buffer handed to SubmitLastInPlace that the
// manager may overwrite with the message's final blocks.
constexpr std::size_t kMD5LanePadRoom = 128;

// Where the job in a slot stands.
enum class MD5Job {
    Idle,     // no job: Begin starts one
    Hungry,   // every whole block it was given is digested: it waits for its next buffer
    Ready,    // it has blocks for the next Step
    Done,     // its digest is complete: TakeDigest
};

// How a buffer handed to a job stands in its message.
enum class MD5Piece {
    More,   // more bytes follow in a later buffer
    Last,   // the message ends with this buffer
};

// What a Step may expect: whether more jobs may join the lanes before the
// step after it.
enum class MD5Joining {
    Soon,     // more jobs are coming: keep the lanes' path
    NotNow,   // none will join now: lanes too few to pay for a step of every
              // lane finish the bytes they hold on the scalar path instead
};

// A multi-buffer MD5 lane manager, in the manner of ISA-L's: a slot per lane
// of the path, each holding one message (a job) at a time. The caller starts
// a job in an idle slot, hands it its message a buffer at a time, and steps
// the lanes: a Step advances every job that has blocks through the path's
// block function at once (on the narrowest form of the path that holds them,
// or on the scalar path when few are busy and none will join). A job whose
// buffer is used up asks for the next one (Hungry); one whose final blocks
// are digested holds its digest (Done).
//
// Buffers are read in place, in the Steps after Submit: one must stay as it
// is until its job is Hungry, Done or dropped. A buffer that is not the last
// is taken in whole 64-byte blocks: its last length % 64 bytes are not
// taken, and the caller hands them again at the start of its next buffer.
//
// Slots never move: a job keeps its slot from Begin to TakeDigest or Drop,
// whatever lane its words sit in.
//
// Threads: a manager belongs to the one thread that feeds it. Managers on
// different threads share nothing but the constant path tables.
class CMD5LaneManager
{
public:
    // The lanes of `engine` (and of its narrow forms, which the manager uses
    // by itself when few lanes are busy).
    explicit CMD5LaneManager(const MD5LanesEngine& engine);

    // How many jobs it holds at once: the path's lanes.
    int Slots() const { return m_width; }
    MD5Job State(int slot) const { return m_jobs[std::size_t(slot)].state; }
    // Slots holding a job not yet done: Hungry or Ready.
    int Busy() const;

    // Starts a new message in an idle slot; it is Hungry until given bytes.
    void Begin(int slot);
    // Hands a Hungry job the next `length` bytes of its message at `data`.
    // With MD5Piece::More, their whole blocks only (see above); with Last,
    // all of them, the message ending there: its final blocks (RFC 1321's
    // padding and length) are built in a block of the manager's own. The job
    // is then Ready, or still Hungry if it was given no whole block.
    void Submit(int slot, const unsigned char* data, std::size_t length, MD5Piece piece);
    // The same as Submit(..., Last), but the final blocks are built in the
    // caller's buffer, in the kMD5LanePadRoom bytes after its `length`, so
    // that they follow the data in place and take no step of their own.
    void SubmitLastInPlace(int slot, unsigned char* data, std::size_t length);
    // Gives up a Hungry or Ready job (its bytes could not be read); the slot
    // is Idle.
    void Drop(int slot);

    // Advances every Ready job by as many blocks as each of them has (on the
    // scalar path: each by all of its own). Call with no job Hungry. Jobs
    // whose buffers are used up become Hungry, or Done after their final
    // blocks.
    void Step(MD5Joining joining);

    // The digest of a Done job (RFC 1321, 3.5: A, B, C, D, low byte first);
    // the slot is Idle again.
    void TakeDigest(int slot, unsigned char digest[16]);

private:
    // One slot's job.
    struct Job {
        const unsigned char* p = nullptr; // the next block to digest
        std::size_t blocks = 0;           // whole blocks left at p
        std::size_t tailBlocks = 0;       // final blocks waiting in `tail` once p's are done
        std::uint64_t length = 0;         // message bytes taken so far
        int lane = 0;                     // the lane whose words it uses
        MD5Job state = MD5Job::Idle;
        bool last = false;                // its final blocks have been handed over
        unsigned char digest[16] = {};    // the digest, once Done
        unsigned char tail[128] = {};     // the final blocks, for MD5Piece::Last
    };

    const MD5LanesEngine& PathFor(int ready) const;
    void Gather(int width);
    void Advance(Job& job, std::size_t blocks);
    void StepScalar(Job& job);

    const MD5LanesEngine* m_engine;   // the path of the lanes
    const MD5LanesEngine& m_scalar = *MD5LanesEngineFor(MD5Isa::scalar); // for the last few jobs
    int m_width;                      // its lanes
    std::vector<Job> m_jobs;          // by slot
    int m_slotOf[kMD5MaxLanes];       // the slot whose job uses each lane
    MD5LaneState m_state {};          // every lane's chaining words
};

// Digests `count` whole in-memory messages with `engine` through a lane
// manager, a slot per message at a time, into digests[i]. For benchmarks and
// tests: the steps the program runs over files, on memory.
void MD5LanesDigestBuffers(const MD5LanesEngine& engine, const unsigned char* const data[],
                           const std::size_t length[], std::size_t count, unsigned char (*digests)[16]);
