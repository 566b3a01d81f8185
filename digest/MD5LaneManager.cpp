#include "MD5LaneManager.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

CMD5LaneManager::CMD5LaneManager(const MD5LanesEngine& engine)
    : m_engine(&engine), m_width(engine.width), m_jobs(std::size_t(engine.width))
{
    for (int i = 0; i < m_width; ++i) {
        m_jobs[std::size_t(i)].lane = i;
        m_slotOf[i] = i;
    }
}

int CMD5LaneManager::Busy() const
{
    int busy = 0;
    for (const Job& job : m_jobs)
        busy += job.state == MD5Job::Hungry || job.state == MD5Job::Ready;
    return busy;
}

void CMD5LaneManager::Begin(int slot)
{
    Job& job = m_jobs[std::size_t(slot)];
    assert(job.state == MD5Job::Idle);
    job.p = nullptr;
    job.blocks = job.tailBlocks = 0;
    job.length = 0;
    job.last = false;
    job.state = MD5Job::Hungry;
    MD5LanesInitLane(m_state, job.lane);
}

void CMD5LaneManager::Submit(int slot, const unsigned char* data, std::size_t length, MD5Piece piece)
{
    Job& job = m_jobs[std::size_t(slot)];
    assert(job.state == MD5Job::Hungry);
    const std::size_t whole = length / 64;
    job.p = data;
    job.blocks = whole;
    if (piece == MD5Piece::More) {
        job.length += whole * 64;
    } else {
        // The bytes after the last whole block and the padding go to the
        // job's own tail, digested after the whole blocks in place.
        const std::size_t rest = length % 64;
        job.length += length;
        if (rest)   // an empty message may come with no buffer at all
            std::memcpy(job.tail, data + whole * 64, rest);
        job.tailBlocks = MD5LanesPad(job.tail, rest, job.length) / 64;
        job.last = true;
        if (job.blocks == 0) {
            job.p = job.tail;
            job.blocks = job.tailBlocks;
            job.tailBlocks = 0;
        }
    }
    if (job.blocks)
        job.state = MD5Job::Ready;
}

void CMD5LaneManager::SubmitLastInPlace(int slot, unsigned char* data, std::size_t length)
{
    Job& job = m_jobs[std::size_t(slot)];
    assert(job.state == MD5Job::Hungry);
    const std::size_t rest = length % 64;
    job.length += length;
    job.p = data;
    job.blocks = (length - rest + MD5LanesPad(data + length - rest, rest, job.length)) / 64;
    job.last = true;
    job.state = MD5Job::Ready;
}

void CMD5LaneManager::Drop(int slot)
{
    Job& job = m_jobs[std::size_t(slot)];
    assert(job.state == MD5Job::Hungry || job.state == MD5Job::Ready);
    job.state = MD5Job::Idle;
}

void CMD5LaneManager::TakeDigest(int slot, unsigned char digest[16])
{
    Job& job = m_jobs[std::size_t(slot)];
    assert(job.state == MD5Job::Done);
    std::memcpy(digest, job.digest, sizeof job.digest);
    job.state = MD5Job::Idle;
}

// The narrowest form of the path that has room for `ready` lanes: a step of
// lanes nobody uses costs as much as one of busy lanes.
const MD5LanesEngine& CMD5LaneManager::PathFor(int ready) const
{
    const MD5LanesEngine* path = m_engine;
    while (path->narrow && ready <= path->narrow->width)
        path = path->narrow;
    return *path;
}

// Moves the Ready jobs in lanes `width` and above into lanes below it whose
// jobs are not Ready, their words with them, so a step of the first `width`
// lanes takes them all. There is room: no more than `width` jobs are Ready.
void CMD5LaneManager::Gather(int width)
{
    int free = 0;
    for (int lane = width; lane < m_width; ++lane) {
        Job& moving = m_jobs[std::size_t(m_slotOf[lane])];
        if (moving.state != MD5Job::Ready)
            continue;
        while (m_jobs[std::size_t(m_slotOf[free])].state == MD5Job::Ready)
            ++free;
        // A Done job's digest is already out of its words, so the two lanes
        // swap jobs and only the moving job's words need to follow it.
        Job& staying = m_jobs[std::size_t(m_slotOf[free])];
        std::swap(m_slotOf[free], m_slotOf[lane]);
        staying.lane = lane;
        moving.lane = free;
        for (int w = 0; w < 4; ++w)
            m_state.m_word[w][free] = m_state.m_word[w][lane];
    }
}

// Moves a Ready job on by `blocks` blocks, into its tail, or out of Ready.
void CMD5LaneManager::Advance(Job& job, std::size_t blocks)
{
    job.p += blocks * 64;
    job.blocks -= blocks;
    if (job.blocks)
        return;
    if (job.tailBlocks) {
        job.p = job.tail;
        job.blocks = job.tailBlocks;
        job.tailBlocks = 0;
        return;
    }
    if (!job.last) {
        job.state = MD5Job::Hungry;
        return;
    }
    MD5LanesDigestLane(m_state, job.lane, job.digest);
    job.state = MD5Job::Done;
}

// Digests every block a Ready job holds on the scalar path, carrying on from
// its lane's words.
void CMD5LaneManager::StepScalar(Job& job)
{
    MD5LaneState one;
    for (int w = 0; w < 4; ++w)
        one.m_word[w][0] = m_state.m_word[w][job.lane];
    while (job.state == MD5Job::Ready) {
        const unsigned char* data[1] = {job.p};
        const std::size_t blocks = job.blocks;
        m_scalar.blocks(one, data, blocks);
        for (int w = 0; w < 4; ++w)
            m_state.m_word[w][job.lane] = one.m_word[w][0];
        Advance(job, blocks);
    }
}

void CMD5LaneManager::Step(MD5Joining joining)
{
    int ready = 0;
    for (const Job& job : m_jobs) {
        assert(job.state != MD5Job::Hungry);
        ready += job.state == MD5Job::Ready;
    }
    if (ready == 0)
        return;
    const MD5LanesEngine& path = PathFor(ready);
    // With no job to join them now, lanes too few to pay for a step of every
    // lane go on the scalar path for the bytes they hold, each at the speed
    // of a lone stream; they rejoin the lanes' steps once jobs come again.
    if (ready < path.minLanes && joining == MD5Joining::NotNow) {
        for (Job& job : m_jobs)
            if (job.state == MD5Job::Ready)
                StepScalar(job);
        return;
    }
    if (path.width < m_width)
        Gather(path.width);
    std::size_t blocks = SIZE_MAX;
    const unsigned char* some = nullptr;
    for (int lane = 0; lane < path.width; ++lane) {
        const Job& job = m_jobs[std::size_t(m_slotOf[lane])];
        if (job.state == MD5Job::Ready) {
            blocks = std::min(blocks, job.blocks);
            some = job.p;
        }
    }
    // A lane with no Ready job digests junk: the bytes of one that is, which
    // reach as far as the step goes.
    const unsigned char* data[kMD5MaxLanes];
    for (int lane = 0; lane < path.width; ++lane) {
        const Job& job = m_jobs[std::size_t(m_slotOf[lane])];
        data[lane] = job.state == MD5Job::Ready ? job.p : some;
    }
    path.blocks(m_state, data, blocks);
    for (int lane = 0; lane < path.width; ++lane) {
        Job& job = m_jobs[std::size_t(m_slotOf[lane])];
        if (job.state == MD5Job::Ready)
            Advance(job, blocks);
    }
}

void MD5LanesDigestBuffers(const MD5LanesEngine& engine, const unsigned char* const data[],
                           const std::size_t length[], std::size_t count, unsigned char (*digests)[16])
{
    CMD5LaneManager lanes(engine);
    std::vector<std::size_t> message(std::size_t(lanes.Slots()));   // each slot's message
    std::size_t next = 0;
    for (;;) {
        for (int slot = 0; slot < lanes.Slots() && next < count; ++slot) {
            if (lanes.State(slot) != MD5Job::Idle)
                continue;
            lanes.Begin(slot);
            lanes.Submit(slot, data[next], length[next], MD5Piece::Last);
            message[std::size_t(slot)] = next++;
        }
        if (lanes.Busy() == 0)
            return;
        lanes.Step(next < count ? MD5Joining::Soon : MD5Joining::NotNow);
        for (int slot = 0; slot < lanes.Slots(); ++slot)
            if (lanes.State(slot) == MD5Job::Done)
                lanes.TakeDigest(slot, digests[message[std::size_t(slot)]]);
    }
}
