// What reading one small file costs on this machine, set (b)'s 50,000 files
// page-cached, one thread: the file layer as a run uses it, against the bare
// system calls it makes in a plain loop (the floor for any arrangement of
// them), md5sum's own calls, and the same calls batched through io_uring.
// Prints microseconds a file and each against the bare loop. Then what
// getting the bytes of set (a)'s large files costs: read() into a buffer
// against mapping each file (MAP_POPULATE) and touching every cache line.
//
//   bench_file_calls [--repeat N] [--keep]
#include "BenchClock.h"
#include "BenchSets.h"

#include "File.h"
#include "FolderCache.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/io_uring.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// Times alternative ways of getting file bytes, each held as a named lambda in a Way table. Every
// way runs once untimed, then the ways take turns for the given number of rounds, and the median
// process CPU time of each is printed against entry 0 of its table. The ways share one read buffer
// and add to a running counter, so the reads have a visible result. Ring serves the io_uring way
// alone: entries are queued with Next and reach the kernel at Submit.
constexpr size_t kRead = 64 * 1024;
// O_NONBLOCK keeps an open from waiting on a FIFO, and O_NOCTTY keeps a terminal from becoming the
// controlling one. The md5sum way opens with O_RDONLY alone.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// A bare io_uring: one submission ring and one completion ring, no library.
class Ring
{
public:
    // If the setup call fails, m_fd stays negative and nothing is mapped, so callers must check
    // Ok() before Next or Submit.
    explicit Ring(unsigned entries)
    {
        io_uring_params p {};
        m_fd = static_cast<int>(::syscall(__NR_io_uring_setup, entries, &p));
        if (m_fd < 0)
            return;
        // The index array comes last in the submission ring, so its offset plus its length gives
        // the size to map. With 256 entries the array adds 1,024 bytes.
        m_sqSize = p.sq_off.array + p.sq_entries * sizeof(unsigned);
        m_cqSize = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
        m_sqesSize = p.sq_entries * sizeof(io_uring_sqe);
        // The three mappings share one descriptor, and the offset constant picks the region.
        // MAP_SHARED is essential, because the kernel and this process exchange the indices and
        // entries through this memory.
        m_sq = static_cast<char*>(::mmap(nullptr, m_sqSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_fd, IORING_OFF_SQ_RING));
        m_cq = static_cast<char*>(::mmap(nullptr, m_cqSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_fd, IORING_OFF_CQ_RING));
        m_sqes = static_cast<io_uring_sqe*>(::mmap(nullptr, m_sqesSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_fd, IORING_OFF_SQES));
        // The kernel reports offsets in bytes, which is why they are added to char pointers before
        // the cast.
        m_sqTail = reinterpret_cast<unsigned*>(m_sq + p.sq_off.tail);
        m_sqMask = reinterpret_cast<unsigned*>(m_sq + p.sq_off.ring_mask);
        m_sqArray = reinterpret_cast<unsigned*>(m_sq + p.sq_off.array);
        m_cqHead = reinterpret_cast<unsigned*>(m_cq + p.cq_off.head);
        m_cqTail = reinterpret_cast<unsigned*>(m_cq + p.cq_off.tail);
        m_cqMask = reinterpret_cast<unsigned*>(m_cq + p.cq_off.ring_mask);
        m_cqes = reinterpret_cast<io_uring_cqe*>(m_cq + p.cq_off.cqes);
        // The private tail starts level with the shared one and runs ahead of it while entries are
        // being queued.
        m_tail = *m_sqTail;
    }
    ~Ring()
    {
        if (m_fd < 0)
            return;
        ::munmap(m_sq, m_sqSize);
        ::munmap(m_cq, m_cqSize);
        ::munmap(m_sqes, m_sqesSize);
        ::close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }

    // The caller fills the returned entry before the next Submit, and must not queue more entries
    // between two Submits than the ring holds. The largest group here is 64, in a ring of 256.
    io_uring_sqe& Next()
    {
        // The tail counts up without wrapping to the ring size, and the mask turns it into a slot:
        // with 256 entries, tail 300 gives 300 & 255 = 44.
        const unsigned i = m_tail & *m_sqMask;
        m_sqArray[i] = i;
        ++m_tail;
        // Slots are reused, so a link flag or user_data left from an earlier batch would otherwise
        // carry over. The close entries rely on user_data being 0.
        std::memset(&m_sqes[i], 0, sizeof(io_uring_sqe));
        return m_sqes[i];
    }
    // Submits what was queued and waits for `wait` completions, each handed to `done`.
    void Submit(unsigned count, unsigned wait, const std::function<void(const io_uring_cqe&)>& done)
    {
        // The release store publishes the tail only after the entries are written, so the kernel
        // cannot see a slot before its contents.
        __atomic_store_n(m_sqTail, m_tail, __ATOMIC_RELEASE);
        ::syscall(__NR_io_uring_enter, m_fd, count, wait, IORING_ENTER_GETEVENTS, nullptr, 0);
        // Only this side moves the completion head, so a plain read is enough. The tail is written
        // by the kernel and needs the acquire load, which makes the completions before it visible.
        unsigned head = *m_cqHead;
        const unsigned tail = __atomic_load_n(m_cqTail, __ATOMIC_ACQUIRE);
        for (; head != tail; ++head)
            done(m_cqes[head & *m_cqMask]);
        // Moving the head hands the slots back to the kernel, so it comes after the callbacks, and
        // a callback must not keep a reference to its completion.
        __atomic_store_n(m_cqHead, head, __ATOMIC_RELEASE);
    }

private:
    int m_fd = -1;
    char* m_sq = nullptr;
    char* m_cq = nullptr;
    io_uring_sqe* m_sqes = nullptr;
    size_t m_sqSize = 0, m_cqSize = 0, m_sqesSize = 0;
    // These point into the ring mappings and are not unmapped on their own.
    unsigned *m_sqTail = nullptr, *m_sqMask = nullptr, *m_sqArray = nullptr;
    unsigned *m_cqHead = nullptr, *m_cqTail = nullptr, *m_cqMask = nullptr;
    io_uring_cqe* m_cqes = nullptr;
    unsigned m_tail = 0;
};

} // namespace

int main(int argc, char** argv)
{
    int repeat = 5;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        // Text that is not a number gives 0 from atoi and is raised to 1, so each median has at
        // least one sample.
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
    }
    const std::string dir = bench::SetDir('b');
    const std::vector<size_t> sizes = bench::SetBSizes();
    if (!bench::SetMatches(dir, sizes) && !bench::MakeSet(dir, sizes)) {
        std::fprintf(stderr, "could not write set (b) in %s\n", dir.c_str());
        return 1;
    }
    // Paths are built in both forms before any timing, so the conversions are not charged to a
    // way. The ring entries also point into these strings, which must stay unchanged while a batch
    // is in flight.
    std::vector<std::string> names;
    for (size_t i = 0; i < sizes.size(); ++i)
        names.push_back(dir + "/" + bench::SetFileName(static_cast<int>(i)));
    std::vector<QString> paths;
    for (const std::string& n : names)
        paths.push_back(QString::fromStdString(n));
    std::vector<unsigned char> buffer(CFile::kBufferSize);
    std::vector<unsigned char> piece(kRead);
    uint64_t total = 0;   // keeps the reads from being optimised away, and checks them

    // The lambdas capture main's locals by reference and must not outlive them.
    struct Way {
        const char* name;
        std::function<void()> run;
    };
    // The bare loop has to stay first, because the report divides by the median of entry 0.
    const std::vector<Way> ways = {
        {"bare calls: stat, open, lease, read, close",
         [&] {
             for (const std::string& n : names) {
                 struct stat st {};
                 ::fstatat(AT_FDCWD, n.c_str(), &st, 0);
                 const int fd = ::openat(AT_FDCWD, n.c_str(), kOpenFlags);
                 ::fcntl(fd, F_SETLEASE, F_RDLCK);
                 // One read is enough, as the set's largest files are 64 KiB, the size of the
                 // buffer.
                 total += static_cast<uint64_t>(::read(fd, piece.data(), kRead));
                 ::close(fd);
             }
         }},
        {"the file layer (CFile, folder cache, first read from memory)",
         [&] {
             CFolderCache folders;
             for (const QString& p : paths) {
                 CFile file(p, buffer.data(), &folders, CFile::Reading::AtOnce);
                 // Starting at 0 means nothing is added if the cached read delivers nothing. The
                 // loop below then reads until Read returns 0.
                 uint32_t got = 0;
                 file.ReadIfCached(piece.data(), static_cast<uint32_t>(kRead), got);
                 total += got;
                 while (const uint32_t more = file.Read(piece.data(), static_cast<uint32_t>(kRead)))
                     total += more;
             }
         }},
        {"md5sum's calls: open, fstat, fadvise, read, read, close",
         [&] {
             for (const std::string& n : names) {
                 const int fd = ::openat(AT_FDCWD, n.c_str(), O_RDONLY);
                 struct stat st {};
                 ::fstat(fd, &st);
                 ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
                 total += static_cast<uint64_t>(::read(fd, piece.data(), kRead));
                 // The second read finds the end of the file and adds 0.
                 total += static_cast<uint64_t>(::read(fd, piece.data(), kRead));
                 ::close(fd);
             }
         }},
        {"io_uring, 32 files a batch: statx, open, lease (a call each), read+close",
         [&] {
             Ring ring(256);
             if (!ring.Ok())
                 return;
             constexpr size_t kBatch = 32;
             // The reads of a batch are in flight together, so each file needs its own buffer.
             std::vector<std::vector<unsigned char>> buffers(kBatch, std::vector<unsigned char>(kRead));
             std::vector<struct statx> stats(kBatch);
             for (size_t b = 0; b < names.size(); b += kBatch) {
                 // The last batch may be short: with 50,000 files it starts at 49,984 and holds
                 // 16.
                 const size_t e = std::min(names.size(), b + kBatch);
                 const auto n = static_cast<unsigned>(e - b);
                 int fds[kBatch];
                 for (size_t i = b; i < e; ++i) {
                     io_uring_sqe& q = ring.Next();
                     q.opcode = IORING_OP_STATX;
                     q.fd = AT_FDCWD;
                     q.addr = reinterpret_cast<uint64_t>(names[i].c_str());
                     q.len = STATX_TYPE | STATX_SIZE;
                     // For statx, the off field carries the address of the result buffer and len
                     // carries the field mask.
                     q.off = reinterpret_cast<uint64_t>(&stats[i - b]);
                 }
                 ring.Submit(n, n, [](const io_uring_cqe&) {});
                 for (size_t i = b; i < e; ++i) {
                     io_uring_sqe& q = ring.Next();
                     q.opcode = IORING_OP_OPENAT;
                     q.fd = AT_FDCWD;
                     q.addr = reinterpret_cast<uint64_t>(names[i].c_str());
                     q.open_flags = kOpenFlags;
                     // Completions may arrive in any order, so the entry carries its slot in the
                     // batch: file 70 in the batch starting at 64 is slot 6.
                     q.user_data = i - b;
                 }
                 ring.Submit(n, n, [&](const io_uring_cqe& c) { fds[c.user_data] = c.res; });
                 for (size_t i = 0; i < n; ++i)
                     ::fcntl(fds[i], F_SETLEASE, F_RDLCK);
                 for (size_t i = 0; i < n; ++i) {
                     io_uring_sqe& r = ring.Next();
                     r.opcode = IORING_OP_READ;
                     r.fd = fds[i];
                     r.addr = reinterpret_cast<uint64_t>(buffers[i].data());
                     r.len = kRead;
                     r.flags = IOSQE_IO_HARDLINK;   // a short read must not cancel the close
                     r.user_data = 1;
                     // The link joins the read to whichever entry is queued next, so the close
                     // must follow directly. It then starts only after the read has finished with
                     // the descriptor.
                     io_uring_sqe& c = ring.Next();
                     c.opcode = IORING_OP_CLOSE;
                     c.fd = fds[i];
                 }
                 // Two entries a file make 64 for a full batch. Closes carry user_data 0 and are
                 // left out of the byte count.
                 ring.Submit(2 * n, 2 * n, [&](const io_uring_cqe& c) {
                     if (c.user_data == 1 && c.res > 0)
                         total += static_cast<uint64_t>(c.res);
                 });
             }
         }},
    };

    uint64_t bytes = 0;
    for (size_t s : sizes)
        bytes += s;
    // Warm the cache, and every path's dentries, once with each.
    for (const Way& w : ways)
        w.run();
    std::vector<std::vector<double>> times(ways.size());
    // Taking the ways in turn within each round spreads any drift in the machine's speed over all
    // of them.
    for (int r = 0; r < repeat; ++r)
        for (size_t w = 0; w < ways.size(); ++w) {
            total = 0;
            const double t0 = bench::ProcessCpuSeconds();
            ways[w].run();
            times[w].push_back(bench::ProcessCpuSeconds() - t0);
            // A total of 0 is let through because the io_uring way returns without reading when no
            // ring can be set up.
            if (total != bytes && total != 0)
                std::fprintf(stderr, "%s read %llu bytes, not %llu\n", ways[w].name,
                             static_cast<unsigned long long>(total), static_cast<unsigned long long>(bytes));
        }
    std::printf("set (b): %zu files page-cached, one thread, CPU time a file, median of %d\n", names.size(), repeat);
    const double floor = bench::Median(times[0]);
    for (size_t w = 0; w < ways.size(); ++w) {
        const double t = bench::Median(times[w]);
        // Seconds for the whole set become microseconds a file: 0.25 s over 50,000 files prints as
        // 5.00 us.
        std::printf("  %-80s %6.2f us  %.2fx\n", ways[w].name, t * 1e6 / double(names.size()), t / floor);
    }
    // The bytes of large files: copied by read(), or mapped.
    const std::string dirA = bench::SetDir('a');
    const std::vector<size_t> sizesA = bench::SetASizes();
    if (!bench::SetMatches(dirA, sizesA) && !bench::MakeSet(dirA, sizesA)) {
        std::fprintf(stderr, "could not write set (a) in %s\n", dirA.c_str());
        return 1;
    }
    uint64_t touched = 0;
    const std::vector<Way> bytesWays = {
        {"read() in 64 KiB pieces",
         [&] {
             for (size_t i = 0; i < sizesA.size(); ++i) {
                 const int fd = ::open((dirA + "/" + bench::SetFileName(static_cast<int>(i))).c_str(), O_RDONLY | O_CLOEXEC);
                 ssize_t got = 0;
                 // One byte in every 64 is touched, so a full 64 KiB piece costs 1,024 additions.
                 // The mapped way uses the same stride, which keeps the two comparable.
                 while ((got = ::read(fd, piece.data(), kRead)) > 0)
                     for (ssize_t k = 0; k < got; k += 64)
                         touched += piece[size_t(k)];
                 ::close(fd);
             }
         }},
        {"mmap (MAP_POPULATE), every cache line touched",
         [&] {
             for (size_t i = 0; i < sizesA.size(); ++i) {
                 const int fd = ::open((dirA + "/" + bench::SetFileName(static_cast<int>(i))).c_str(), O_RDONLY | O_CLOEXEC);
                 const size_t size = sizesA[i];
                 // mmap refuses a length of 0, so an empty file is treated as unmapped and only
                 // closed.
                 void* map = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
                 if (map != MAP_FAILED) {
                     const auto* p = static_cast<const unsigned char*>(map);
                     for (size_t k = 0; k < size; k += 64)
                         touched += p[k];
                     ::munmap(map, size);
                 }
                 ::close(fd);
             }
         }},
    };
    for (const Way& w : bytesWays)
        w.run();
    std::vector<std::vector<double>> bytesTimes(bytesWays.size());
    for (int r = 0; r < repeat; ++r)
        for (size_t w = 0; w < bytesWays.size(); ++w) {
            const double t0 = bench::ProcessCpuSeconds();
            bytesWays[w].run();
            bytesTimes[w].push_back(bench::ProcessCpuSeconds() - t0);
        }
    uint64_t bytesA = 0;
    for (size_t s : sizesA)
        bytesA += s;
    std::printf("set (a): %zu files, %.2f GB page-cached, one thread, CPU time to get the bytes, median of %d\n",
                sizesA.size(), double(bytesA) / 1e9, repeat);
    const double copy = bench::Median(bytesTimes[0]);
    for (size_t w = 0; w < bytesWays.size(); ++w) {
        const double t = bench::Median(bytesTimes[w]);
        std::printf("  %-80s %6.3f s  %.2fx\n", bytesWays[w].name, t, t / copy);
    }
    if (touched == 1)
        std::printf("\n");   // keeps the touching from being optimised away

    // The sets stay for the next run only when asked to.
    if (!keep) {
        // bench_check_run and bench_cli use the same set folders, so removing them makes their
        // next run generate the files again.
        std::filesystem::remove_all(dir);
        std::filesystem::remove_all(dirA);
    }
    return 0;
}
