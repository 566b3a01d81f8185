#include "FileMapping.h"
#include "File.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The guarded call running on a thread: the range it reads and where its
// guard takes up again after a fault there. Lives in RunGuarded's frame.
struct Guard {
    const std::uint8_t* begin;   // the mapping's first byte
    const std::uint8_t* end;     // one past its last
    Guard* outer;                // the guard this one is nested in, or nullptr
    sigjmp_buf jump;             // RunGuarded's frame, before the call
};

// This thread's innermost guard. Initial-exec, so that reading it in the
// signal handler is a plain load, never a lazy allocation.
[[gnu::tls_model("initial-exec")]] thread_local Guard* t_guard = nullptr;

// What SIGBUS did before our handler: faults that are not ours go there.
struct sigaction g_previous {};

void OnSigbus(int signal, siginfo_t* info, void* context)
{
    // Only a fault the kernel raised (not a SIGBUS sent by kill) in the
    // range of a guard of this thread: that guard's call ends.
    if (info && info->si_code > 0) {
        const auto* at = static_cast<const std::uint8_t*>(info->si_addr);
        for (Guard* guard = t_guard; guard; guard = guard->outer)
            if (at >= guard->begin && at < guard->end)
                siglongjmp(guard->jump, 1);
    }
    // Anything else is handled as if we were not there.
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // The default action (an ignored fault would only repeat for ever): a
    // fault raises SIGBUS again as the instruction runs again, and kills;
    // a signal that was sent is sent again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
    if (!info || info->si_code <= 0)
        ::raise(SIGBUS);
}

// Installs the handler once for the process; false when it cannot.
bool HandlerInstalled()
{
    static const bool installed = [] {
        if (::sigaction(SIGBUS, nullptr, &g_previous) != 0)
            return false;
        struct sigaction ours {};
        ours.sa_sigaction = OnSigbus;
        ours.sa_flags = SA_SIGINFO;
        sigemptyset(&ours.sa_mask);
        return ::sigaction(SIGBUS, &ours, nullptr) == 0;
    }();
    return installed;
}

} // namespace

std::uint64_t ThreadPageFaults()
{
    rusage usage {};
    if (::getrusage(RUSAGE_THREAD, &usage) != 0)
        return 0;
    return static_cast<std::uint64_t>(usage.ru_minflt) + static_cast<std::uint64_t>(usage.ru_majflt);
}

CFileMapping::CFileMapping(const CFile& file, std::uint64_t bytes)
{
    if (file.m_hFile < 0 || bytes == 0 || bytes > file.m_nLength || bytes > SIZE_MAX || !HandlerInstalled())
        return;
    void* at = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ, MAP_SHARED, file.m_hFile, 0);
    if (at == MAP_FAILED)
        return;
    m_data = static_cast<const std::uint8_t*>(at);
    m_size = bytes;
}

CFileMapping::~CFileMapping()
{
    if (m_data)
        ::munmap(const_cast<std::uint8_t*>(m_data), static_cast<std::size_t>(m_size));
}

bool CFileMapping::InMemory(std::uint64_t offset, std::uint64_t size) const
{
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    if (!m_data || offset > m_size || size > m_size - offset)
        return false;
    const std::uint64_t end = offset + size;
    unsigned char resident[256];   // one byte a page
    for (std::uint64_t at = offset / page * page; at < end;) {
        const std::uint64_t bytes = std::min<std::uint64_t>(end - at, sizeof resident * page);
        if (::mincore(const_cast<std::uint8_t*>(m_data) + at, static_cast<std::size_t>(bytes), resident) != 0)
            return false;
        for (std::uint64_t i = 0; i < (bytes + page - 1) / page; ++i)
            if (!(resident[i] & 1))
                return false;
        at += bytes;
    }
    return true;
}

MappedRun CFileMapping::RunGuarded(void (*work)(void*), void* context) const
{
    Guard guard;
    guard.begin = m_data;
    guard.end = m_data + m_size;
    guard.outer = t_guard;
    // The mask is saved too: the jump leaves the handler, in which SIGBUS is blocked.
    if (sigsetjmp(guard.jump, 1) != 0) {
        t_guard = guard.outer;
        return MappedRun::Shorter;
    }
    t_guard = &guard;
    // The handler, on this thread, must see the guard before any byte is touched.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work(context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_guard = guard.outer;
    return MappedRun::Done;
}
