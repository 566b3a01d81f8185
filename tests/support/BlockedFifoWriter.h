// A process that waits in open(O_WRONLY) on a FIFO, as a program about to
// feed the FIFO would, for tests that prove a FIFO is never opened.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class BlockedFifoWriter
{
public:
    // Makes the FIFO at `path` and starts the writer; returns once the writer
    // is seen waiting in its open (or, where the kernel does not show that,
    // after a short pause). ok() tells whether all of that worked.
    explicit BlockedFifoWriter(const std::string& path) : m_path(path)
    {
        if (::mkfifo(path.c_str(), 0600) != 0 || ::pipe2(m_woke, O_CLOEXEC) != 0)
            return;
        const char* fifo = m_path.c_str();
        const int wokeFd = m_woke[1];
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls in the child of a threaded process.
            ::signal(SIGPIPE, SIG_DFL);
            const int fd = ::open(fifo, O_WRONLY);
            if (fd < 0)
                ::_exit(2);
            (void)!::write(wokeFd, "w", 1);
            // With no reader left this write raises SIGPIPE, as it would for
            // the real writer.
            (void)!::write(fd, "x", 1);
            ::_exit(0);
        }
        ::close(m_woke[1]);
        m_woke[1] = -1;
        if (m_pid > 0)
            WaitUntilBlocked();
    }

    ~BlockedFifoWriter()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : m_woke)
            if (fd >= 0)
                ::close(fd);
        ::unlink(m_path.c_str());
    }

    BlockedFifoWriter(const BlockedFifoWriter&) = delete;
    BlockedFifoWriter& operator=(const BlockedFifoWriter&) = delete;

    bool ok() const { return m_pid > 0 && m_woke[0] >= 0; }

    // True when the writer's open has returned, that is someone opened the
    // FIFO for reading; waits up to `ms` for it to say so.
    bool Woke(int ms) const
    {
        pollfd p {m_woke[0], POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }

    // Opens the FIFO for reading ourselves and keeps it open while the
    // writer writes its byte and ends. Returns the writer's wait status
    // (exited with 0 when it was alive and well; signalled when it was
    // killed), or -1 when it cannot be had.
    int Release()
    {
        if (m_pid <= 0)
            return -1;
        const int r = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int status = -1;
        if (::waitpid(m_pid, &status, 0) == m_pid)
            m_pid = 0;
        if (r >= 0)
            ::close(r);
        return status;
    }

private:
    void WaitUntilBlocked() const
    {
        const std::string wchan = "/proc/" + std::to_string(m_pid) + "/wchan";
        // A FIFO's open waits in the kernel's wait_for_partner. Where the
        // kernel does not name it, the pause at the end has to do.
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(wchan);
            std::string where;
            in >> where;
            if (where == "wait_for_partner")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    std::string m_path;
    pid_t m_pid = -1;
    int m_woke[2] = {-1, -1};   // the writer writes one byte here once its open returns
};
