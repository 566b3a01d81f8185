// What checking a list's signature adds to its load: a list of 100,000
// SHA-256 lines loaded through the command (LoadListFile) unsigned, with a
// detached signature beside it, and clear-signed, in turns in one run, with
// a keyring made for the run. The reference is the unsigned list's load.
//
//   bench_signed_list [--lines N] [--repeat R]
//
// Goal: a signature adds at most 50 ms to the load (median of the repeats).

#include "BenchClock.h"
#include "CheckList.h"
#include "ClearSigned.h"
#include "ListCtrl.h"
#include "ListFile.h"
#include "ScriptedUiServices.h"
#include "Signatures.h"
#include "TestKeyring.h"
#include "velmoraDoc.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// One load of `list` through the command, its wall time in seconds; the
// signature's verdict in `verdict`. Negative on a failed load.
double LoadOnce(const QString& list, SignatureCheck::Verdict& verdict, int& rows)
{
    CListCtrl ctrl;
    CvelmoraDoc doc;
    ScriptedUiServices ui;
    CCheckList commands(ctrl, doc, ui);
    commands.SetSignatureService(&SystemSignatures());
    const bench::Span span = bench::Measure([&] { commands.LoadListFile(list); }, bench::ProcessCpuSeconds);
    verdict = doc.m_signature.verdict;
    rows = ctrl.GetItemCount();
    return ui.boxes.empty() ? span.wall : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int lines = 100000, repeat = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--lines") == 0)
            lines = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--repeat") == 0)
            repeat = std::atoi(argv[i + 1]);
    }

    const testkeys::Keyring key(QStringLiteral("Bench Signer <bench@example.org>"));
    if (!key.Ok()) {
        std::fprintf(stderr, "gpg could not make a key\n");
        return 1;
    }
    key.Use();
    QTemporaryDir dir;
    const QString unsignedList = dir.path() + QStringLiteral("/unsigned/SHA256SUMS");
    const QString detachedList = dir.path() + QStringLiteral("/detached/SHA256SUMS");
    const QString clearList = dir.path() + QStringLiteral("/clear/SHA256SUMS");
    for (const char* sub : {"unsigned", "detached", "clear"})
        QDir(dir.path()).mkdir(QLatin1String(sub));
    QByteArray list;
    list.reserve(static_cast<qsizetype>(lines) * 90);
    for (int i = 0; i < lines; ++i)
        list += QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256).toHex() + "  file-"
                + QByteArray::number(i).rightJustified(6, '0') + ".bin\n";
    if (!WriteFile(unsignedList, list) || !WriteFile(detachedList, list) || !key.SignDetached(detachedList)
        || !key.ClearSign(unsignedList, clearList)) {
        std::fprintf(stderr, "could not write or sign the lists\n");
        return 1;
    }

    struct Kind {
        const char* name;
        QString path;
        SignatureCheck::Verdict verdict;
        std::vector<double> wall;
    };
    Kind kinds[] = {
        {"unsigned (reference)", unsignedList, SignatureCheck::Verdict::Unsigned, {}},
        {"detached signature", detachedList, SignatureCheck::Verdict::Good, {}},
        {"clear-signed", clearList, SignatureCheck::Verdict::Good, {}},
    };
    // In turns, so a change in the machine's load touches every kind alike.
    for (int r = 0; r < repeat + 1; ++r) {
        for (Kind& k : kinds) {
            SignatureCheck::Verdict verdict {};
            int rows = 0;
            const double wall = LoadOnce(k.path, verdict, rows);
            if (wall < 0 || verdict != k.verdict || rows != lines) {
                std::fprintf(stderr, "%s: the load failed or its signature was not as made\n", k.name);
                return 1;
            }
            if (r > 0)   // the first round warms the page cache and gpg
                k.wall.push_back(wall);
        }
    }
    // The check alone, for what it costs beside the reading: the
    // clear-signed list's signature over its signed text.
    std::vector<double> alone;
    for (int r = 0; r < repeat; ++r) {
        alone.push_back(bench::Measure([&] {
                            CListFileReader forSignature(clearList);
                            const QByteArray signature = clearsigned::SignatureOf(forSignature);
                            CListFileReader forText(clearList);
                            clearsigned::CSignedText text(forText);
                            qsizetype at = 0;
                            SystemSignatures().VerifyDetached(
                                signatures::ReaderOf(signature, at),
                                [&](char* buffer, std::size_t count) {
                                    return static_cast<long long>(text.Read(buffer, count));
                                });
                        }).wall);
    }
    const double reference = Median(kinds[0].wall);
    std::printf("list of %d SHA-256 lines, %d loads each (median wall time)\n", lines, repeat);
    bool ok = true;
    for (const Kind& k : kinds) {
        const double ms = Median(k.wall) * 1e3;
        const double added = ms - reference * 1e3;
        std::printf("  %-22s %8.1f ms  ratio %.2f  added %+6.1f ms\n", k.name, ms, Median(k.wall) / reference,
                    added);
        ok = ok && added <= 50.0;
    }
    std::printf("  (the clear-signed list's check alone: %.1f ms)\n", Median(alone) * 1e3);
    std::printf("goal: a signature adds at most 50 ms: %s\n", ok ? "met" : "NOT met");
    return 0;
}
