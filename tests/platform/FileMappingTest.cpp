// The mapping of an open file's first bytes and its fault guard: what gets
// mapped, a real SIGBUS from a file cut short after it was mapped turned into
// Shorter (again and again, nested, on several threads at once), which pages
// are in memory, a thread's page faults, and faults that are not the guard's
// left to kill.
#include "File.h"
#include "FileMapping.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

const auto kPage = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));

// The bytes 0, 1, ..., 250, 0, 1, ...: no two neighbouring pages alike.
QByteArray Pattern(std::uint64_t size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

std::uint64_t SumOf(const QByteArray& bytes, std::uint64_t size)
{
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < size; ++i)
        sum += static_cast<unsigned char>(bytes[qsizetype(i)]);
    return sum;
}

// A file of pattern bytes in a folder of its own, opened and mapped whole.
struct MappedFixture {
    explicit MappedFixture(std::uint64_t size, const char* name = "mapped.bin")
    {
        EXPECT_TRUE(dir.isValid());
        path = dir.filePath(QString::fromLatin1(name));
        bytes = Pattern(size);
        testfiles::Write(path, bytes);
        file = std::make_unique<CFile>(path);
        mapping = std::make_unique<CFileMapping>(*file, size);
    }
    // Cuts the file short, as another process would, while it is mapped.
    void Truncate(std::uint64_t size) const
    {
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), off_t(size)), 0);
    }

    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    std::unique_ptr<CFile> file;
    std::unique_ptr<CFileMapping> mapping;
};

// Sums the mapping's bytes from `from` to `to` under its guard; `reached`
// is the last offset it was about to read.
struct GuardedSum {
    MappedRun Run(std::uint64_t from, std::uint64_t to)
    {
        const std::uint8_t* data = mapping.Data();
        auto work = [this, data, from, to] {
            for (std::uint64_t i = from; i < to; ++i) {
                reached = i;
                sum = sum + data[i];
            }
        };
        return mapping.Guarded(work);
    }

    const CFileMapping& mapping;
    volatile std::uint64_t reached = 0;
    volatile std::uint64_t sum = 0;
};

// What gets mapped: the first bytes of a regular file, no more than its size
// at open, and nothing for 0 bytes or a closed file.
TEST(FileMapping, MapsTheFirstBytesOrNothing)
{
    const struct {
        const char* name;
        std::uint64_t size;
        std::uint64_t bytes;
        bool mapped;
    } rows[] = {
        {"a page", 4096, 4096, true},
        {"a page and a byte", 4097, 4097, true},
        {"the start of a file", 64 * 1024 + 3, 8192 + 5, true},
        {"one byte", 1, 1, true},
        {"no bytes", 64 * 1024, 0, false},
        {"past its size", 64 * 1024, 64 * 1024 + 1, false},
        {"an empty file", 0, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MappedFixture fixture(row.size);
        const CFileMapping mapping(*fixture.file, row.bytes);
        ASSERT_EQ(mapping.IsMapped(), row.mapped);
        if (!row.mapped) {
            EXPECT_EQ(mapping.Data(), nullptr);
            EXPECT_EQ(mapping.Size(), 0u);
            continue;
        }
        ASSERT_EQ(mapping.Size(), row.bytes);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(mapping.Data()), qsizetype(row.bytes)),
                  fixture.bytes.left(qsizetype(row.bytes)));
    }
    MappedFixture closed(8192);
    closed.file->Close();
    EXPECT_FALSE(CFileMapping(*closed.file, 4096).IsMapped());
}

// A file system that cannot map (sysfs): nothing mapped, the caller reads.
TEST(FileMapping, AFileSystemThatCannotMapGivesNothing)
{
    for (const char* name : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state",
                             "/sys/kernel/uevent_seqnum"}) {
        std::unique_ptr<CFile> file;
        try {
            file = std::make_unique<CFile>(QString::fromLatin1(name));
        } catch (...) {
            continue;
        }
        if (file->GetLength() == 0)
            continue;
        EXPECT_FALSE(CFileMapping(*file, file->GetLength()).IsMapped()) << name;
        return;
    }
    GTEST_SKIP() << "no sysfs attribute to open here";
}

// A file cut short after it was mapped: the pages wholly past its new end
// raise SIGBUS, which ends the guarded call with Shorter exactly there; the
// pages before it read as ever (the partial last page with zeros after the
// end). The thread can fault again in a later guard, so the jump out of the
// handler left SIGBUS unblocked.
TEST(FileMapping, GuardTurnsAFaultPastTheNewEndIntoShorter)
{
    const std::uint64_t size = 16 * kPage + 100;
    const struct {
        const char* name;
        std::uint64_t newSize;
    } rows[] = {
        {"emptied", 0},
        {"to one byte", 1},
        {"to a page less a byte", kPage - 1},
        {"to a page", kPage},
        {"to a page and a byte", kPage + 1},
        {"to half", 8 * kPage + 17},
        {"to its last whole page", 16 * kPage},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MappedFixture fixture(size);
        ASSERT_TRUE(fixture.mapping->IsMapped());
        fixture.Truncate(row.newSize);
        const std::uint64_t firstMissing = (row.newSize + kPage - 1) / kPage * kPage;
        for (int again = 0; again < 3; ++again) {
            GuardedSum all{*fixture.mapping};
            EXPECT_EQ(all.Run(0, size), MappedRun::Shorter);
            EXPECT_EQ(all.reached, firstMissing);
            // What is still there reads as ever, zeros after the end.
            GuardedSum kept{*fixture.mapping};
            ASSERT_EQ(kept.Run(0, firstMissing), MappedRun::Done);
            EXPECT_EQ(kept.sum, SumOf(fixture.bytes, row.newSize));
        }
    }
    // Not cut short: the whole call runs.
    MappedFixture whole(size);
    GuardedSum all{*whole.mapping};
    EXPECT_EQ(all.Run(0, size), MappedRun::Done);
    EXPECT_EQ(all.sum, SumOf(whole.bytes, size));
}

// A thread's page faults: touching a page of a mapping for the first time
// is one; another thread's touches are not this thread's.
TEST(FileMapping, CountsThisThreadsPageFaults)
{
    MappedFixture fixture(64 * kPage);
    const std::uint8_t* data = fixture.mapping->Data();
    std::uint64_t otherThreads = 0;
    std::thread other([&] {
        const std::uint64_t before = ThreadPageFaults();
        volatile std::uint8_t byte = data[32 * kPage];
        (void)byte;
        otherThreads = ThreadPageFaults() - before;
    });
    other.join();
    EXPECT_GE(otherThreads, 1u);
    const std::uint64_t before = ThreadPageFaults();
    volatile std::uint8_t byte = data[0];
    (void)byte;
    EXPECT_GE(ThreadPageFaults() - before, 1u);
}

// Guards nest: a fault is taken by the guard whose mapping it is in, the
// inner one or the outer one, and the other goes on as if nothing happened.
TEST(FileMapping, NestedGuardsEachTakeTheirOwnFaults)
{
    MappedFixture outer(8 * kPage, "outer.bin"), inner(8 * kPage, "inner.bin");
    inner.Truncate(2 * kPage);
    outer.Truncate(4 * kPage);
    const std::uint8_t* outerData = outer.mapping->Data();
    const std::uint8_t* innerData = inner.mapping->Data();

    // A fault in the inner mapping ends the inner call only.
    MappedRun innerRun = MappedRun::Done;
    volatile bool outerWentOn = false;
    auto innerFaults = [&] {
        auto touchInner = [innerData] {
            volatile std::uint8_t byte = innerData[3 * kPage];
            (void)byte;
        };
        innerRun = inner.mapping->Guarded(touchInner);
        outerWentOn = true;
    };
    EXPECT_EQ(outer.mapping->Guarded(innerFaults), MappedRun::Done);
    EXPECT_EQ(innerRun, MappedRun::Shorter);
    EXPECT_TRUE(outerWentOn);

    // A fault in the outer mapping during the inner call ends both.
    volatile bool innerReturned = false;
    auto outerFaults = [&] {
        auto touchOuter = [outerData] {
            volatile std::uint8_t byte = outerData[5 * kPage];
            (void)byte;
        };
        inner.mapping->Guarded(touchOuter);
        innerReturned = true;
    };
    EXPECT_EQ(outer.mapping->Guarded(outerFaults), MappedRun::Shorter);
    EXPECT_FALSE(innerReturned);

    // Both guards are gone again: a later guard still works.
    GuardedSum after{*inner.mapping};
    EXPECT_EQ(after.Run(0, 8 * kPage), MappedRun::Shorter);
    EXPECT_EQ(after.reached, 2 * kPage);
}

// Threads guarded at the same time, over mappings of their own and over one
// they share: each fault ends the call of the thread that raised it, and
// only that one.
TEST(FileMapping, SeveralThreadsGuardedAtOnce)
{
    constexpr int kThreads = 8;
    const std::uint64_t size = 64 * kPage;
    MappedFixture shared(size, "shared.bin");
    std::vector<std::unique_ptr<MappedFixture>> own;
    for (int t = 0; t < kThreads; ++t)
        own.push_back(std::make_unique<MappedFixture>(size, "own.bin"));
    shared.Truncate(40 * kPage + 1);
    // Half of the threads' own files are cut short, each at its own page.
    for (int t = 0; t < kThreads; t += 2)
        own[std::size_t(t)]->Truncate(std::uint64_t(t + 1) * 4 * kPage);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        struct Result {
            MappedRun ownRun = MappedRun::Done, sharedRun = MappedRun::Done;
            std::uint64_t ownReached = 0, sharedReached = 0, ownSum = 0;
        };
        std::vector<Result> results(kThreads);
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                Result& r = results[std::size_t(t)];
                GuardedSum mine{*own[std::size_t(t)]->mapping};
                r.ownRun = mine.Run(0, size);
                r.ownReached = mine.reached;
                r.ownSum = mine.sum;
                // Odd threads read the shared mapping from its far end, even
                // ones from its start: some fault sooner than others.
                GuardedSum ours{*shared.mapping};
                r.sharedRun = t % 2 ? ours.Run(48 * kPage, size) : ours.Run(0, size);
                r.sharedReached = ours.reached;
            });
        for (std::thread& t : threads)
            t.join();
        for (int t = 0; t < kThreads; ++t) {
            SCOPED_TRACE(t);
            const Result& r = results[std::size_t(t)];
            if (t % 2 == 0) {
                EXPECT_EQ(r.ownRun, MappedRun::Shorter);
                EXPECT_EQ(r.ownReached, std::uint64_t(t + 1) * 4 * kPage);
            } else {
                EXPECT_EQ(r.ownRun, MappedRun::Done);
                EXPECT_EQ(r.ownSum, SumOf(own[std::size_t(t)]->bytes, size));
            }
            EXPECT_EQ(r.sharedRun, MappedRun::Shorter);
            EXPECT_EQ(r.sharedReached, t % 2 ? 48 * kPage : 41 * kPage);
        }
    }
}

// Which pages are in memory: all of a file just written; once it is let go
// from the page cache (where the file system lets it go), only those read
// again; those of a file cut short before its new end; none outside the
// mapping.
TEST(FileMapping, TellsWhichPagesAreInMemory)
{
    const std::uint64_t size = 1024 * kPage;
    MappedFixture fixture(size);
    const CFileMapping& mapping = *fixture.mapping;
    EXPECT_TRUE(mapping.InMemory(0, size));
    EXPECT_TRUE(mapping.InMemory(kPage + 5, 3 * kPage));
    EXPECT_TRUE(mapping.InMemory(size - 1, 1));
    EXPECT_FALSE(mapping.InMemory(size - 1, 2));
    EXPECT_FALSE(mapping.InMemory(size + 1, 0));

    if (testfiles::DropFromMemory(fixture.path)) {
        EXPECT_FALSE(mapping.InMemory(0, kPage));
        EXPECT_FALSE(mapping.InMemory(0, size));
        // Read again: those pages (and what the kernel reads ahead, far less
        // than the whole file) are back.
        std::vector<char> buffer(16 * kPage);
        ASSERT_EQ(fixture.file->ReadAt(buffer.data(), std::uint32_t(buffer.size()), 0), buffer.size());
        EXPECT_TRUE(mapping.InMemory(0, 16 * kPage));
        EXPECT_FALSE(mapping.InMemory(0, size));
    } else {
        std::printf("this file system keeps its files in memory; letting go not tested\n");
    }

    // Cut short, the pages before the new end are still there. (Those past
    // it may be too, in a large folio the truncation could not split; a
    // guarded call takes the fault on them.)
    MappedFixture cut(64 * kPage);
    cut.Truncate(40 * kPage);
    EXPECT_TRUE(cut.mapping->InMemory(32 * kPage, 8 * kPage));
}

// Faults that are not a guard's are left to the handler before ours or the
// default action: the process dies of them, whatever guard is running. Each
// statement would go on to exit(0) if its fault were swallowed.
TEST(FileMappingDeathTest, FaultsOutsideTheGuardedRangeAreNotSwallowed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        void (*statement)();
    } rows[] = {
        {"a cut mapping touched outside any guard",
         [] {
             MappedFixture cut(4 * kPage);
             cut.Truncate(kPage);
             volatile std::uint8_t byte = cut.mapping->Data()[2 * kPage];
             (void)byte;
             std::exit(0);
         }},
        {"a guarded call that touches another cut mapping",
         [] {
             MappedFixture guarded(4 * kPage, "guarded.bin"), cut(4 * kPage, "cut.bin");
             cut.Truncate(kPage);
             const std::uint8_t* elsewhere = cut.mapping->Data();
             auto touch = [elsewhere] {
                 volatile std::uint8_t byte = elsewhere[2 * kPage];
                 (void)byte;
             };
             guarded.mapping->Guarded(touch);
             std::exit(0);
         }},
        {"the mapping another thread guards, touched on this one",
         [] {
             MappedFixture cut(4 * kPage);
             cut.Truncate(kPage);
             std::atomic<bool> guarding{false};
             std::thread other([&] {
                 auto wait = [&] {
                     guarding = true;
                     for (;;)
                         std::this_thread::yield();
                 };
                 cut.mapping->Guarded(wait);
             });
             while (!guarding)
                 std::this_thread::yield();
             volatile std::uint8_t byte = cut.mapping->Data()[2 * kPage];
             (void)byte;
             std::exit(0);
         }},
        {"a SIGBUS sent during a guarded call, not raised by a fault in it",
         [] {
             MappedFixture mapped(4 * kPage);
             auto send = [] { ::raise(SIGBUS); };
             mapped.mapping->Guarded(send);
             std::exit(0);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DEATH(row.statement(), "");
    }
}

} // namespace
