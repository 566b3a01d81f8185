// The list beside a file, what it costs Open Single File:
//  - the search over a SHA256SUMS of N lines whose last line names the file,
//    against loading that same list through the commands (LoadListFile);
//  - Open Single File of a large file with a SHA256SUMS beside it while MD5
//    is chosen (the file digested for both at once), against Open Single
//    File with no list beside it (MD5 alone), and against the two digests
//    one after the other.
// Warm cache, median of R runs, each reference measured in the same run.
//
//   bench_list_beside [--lines N] [--mib M] [--repeat R]

#include "BenchClock.h"
#include "CheckList.h"
#include "ListBeside.h"
#include "ListCtrl.h"
#include "ScriptedUiServices.h"
#include "SingleFileDigest.h"
#include "velmoraDoc.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    long lines = 1000000, mib = 512, repeat = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--lines"))
            lines = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--mib"))
            mib = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--repeat"))
            repeat = std::atol(argv[i + 1]);
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString folder = dir.path() + QLatin1Char('/');

    // A list of `lines` lines, the file it names last.
    {
        QByteArray list;
        list.reserve(static_cast<qsizetype>(lines) * 80);
        const QByteArray digest(64, 'a');
        for (long i = 1; i < lines; ++i)
            list += digest + "  pool/main/file-" + QByteArray::number(static_cast<qlonglong>(i)) + ".deb\n";
        list += digest + "  small.iso\n";
        WriteBytes(folder + QStringLiteral("SHA256SUMS"), list);
        WriteBytes(folder + QStringLiteral("small.iso"), "abc");
    }
    std::vector<bench::Span> search, load;
    for (long r = 0; r < repeat; ++r) {
        beside::Search found;
        search.push_back(bench::Measure([&] { found = beside::FindListBeside(folder + QStringLiteral("small.iso")); }));
        if (!found.found)
            return 1;
        CListCtrl rows;
        CvelmoraDoc doc;
        ScriptedUiServices ui;
        CCheckList commands(rows, doc, ui);
        load.push_back(bench::Measure([&] { commands.LoadListFile(folder + QStringLiteral("SHA256SUMS")); },
                                      bench::ProcessCpuSeconds));
    }
    const bench::Span s = bench::MedianSpan(search), l = bench::MedianSpan(load);
    std::printf("search over %ld lines: %.3f s (list load %.3f s, ratio %.2f)\n", lines, s.wall, l.wall, s.wall / l.wall);

    // A large file, and a list beside it in a folder of its own.
    const QString big = folder + QStringLiteral("big/image.iso");
    QDir().mkpath(folder + QStringLiteral("big"));
    {
        QByteArray chunk(1 << 20, '\0');
        std::mt19937 random(1);
        for (char& c : chunk)
            c = static_cast<char>(random());
        QFile f(big);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (long i = 0; i < mib; ++i)
            f.write(chunk);
    }
    const auto openSingle = [&](bool withList) {
        if (withList)
            WriteBytes(folder + QStringLiteral("big/SHA256SUMS"), QByteArray(64, '0') + "  image.iso\n");
        else
            QFile::remove(folder + QStringLiteral("big/SHA256SUMS"));
        CListCtrl rows;
        CvelmoraDoc doc;
        ScriptedUiServices ui;
        CCheckList commands(rows, doc, ui);
        ui.AnswerFileDialog(big);
        return bench::Measure([&] { commands.OnOpenSingleFile(); }, bench::ProcessCpuSeconds);
    };
    std::vector<bench::Span> both, alone, oneAfterOther;
    openSingle(false);   // warms the cache
    for (long r = 0; r < repeat; ++r) {
        both.push_back(openSingle(true));
        alone.push_back(openSingle(false));
        oneAfterOther.push_back(bench::Measure(
            [&] {
                for (const Algorithm a : {Algorithm::MD5, Algorithm::SHA256}) {
                    CSingleFileDigest task(big, a, RunDigestFeed);
                    ScriptedUiServices ui;
                    ui.RunProgress(task);
                }
            },
            bench::ProcessCpuSeconds));
    }
    const bench::Span b = bench::MedianSpan(both), a = bench::MedianSpan(alone), o = bench::MedianSpan(oneAfterOther);
    std::printf("Open Single File of %ld MiB, MD5 chosen, SHA256SUMS beside: %.3f s wall, %.3f s CPU\n", mib, b.wall, b.cpu);
    std::printf("  no list beside (MD5 alone): %.3f s wall (ratio %.2f)\n", a.wall, b.wall / a.wall);
    std::printf("  MD5 then SHA-256, one after the other: %.3f s wall (ratio %.2f)\n", o.wall, b.wall / o.wall);
    return 0;
}
