#include "CommandLine.h"

#include "Algorithms.h"
#include "CheckCommand.h"
#include "DigestJob.h"
#include "DigestCommand.h"
#include "Terminal.h"
#include "Texts.h"

#include <QByteArray>

#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <new>
#include <vector>

namespace {

enum class Mode { None, Check, Digest };

// The mode the first of --check and --digest names, before any "--".
Mode ModeOf(int argc, char** argv)
{
    // The scan stops at "--", so a file named "--check" can still be given after it as an operand.
    for (int i = 1; i < argc && QByteArrayView(argv[i]) != "--"; ++i) {
        if (QByteArrayView(argv[i]) == "--check")
            return Mode::Check;
        if (QByteArrayView(argv[i]) == "--digest")
            return Mode::Digest;
    }
    return Mode::None;
}

bool BothModes(int argc, char** argv)
{
    bool check = false, digest = false;
    for (int i = 1; i < argc && QByteArrayView(argv[i]) != "--"; ++i) {
        check = check || QByteArrayView(argv[i]) == "--check";
        digest = digest || QByteArrayView(argv[i]) == "--digest";
    }
    return check && digest;
}

int Usage(const QByteArray& message)
{
    terminal::Error(message);
    terminal::ErrorLine(res::text::TryHelpLine(terminal::kProgram));
    return 1;
}

// What getopt says of an option given last without its value.
int MissingValue(const QByteArray& option)
{
    terminal::ErrorLine(res::text::MissingValueLine(terminal::kProgram, option));
    terminal::ErrorLine(res::text::TryHelpLine(terminal::kProgram));
    return 1;
}

QByteArray AlgorithmChoices()
{
    QByteArray names;
    for (const AlgorithmInfo& info : Algorithms()) {
        if (!NamedInLists(info.id))
            continue;
        if (!names.isEmpty())
            names += ", ";
        names += QByteArray(info.tag).toLower();
        if (info.lengthsTag)
            names += ", " + LengthsName(info.id).toLatin1();
    }
    return names;
}

// "--opt VALUE" or "--opt=VALUE" (also "-a VALUE" for `shortName`): true
// when argv[i] is that option, with its value in `value` (i moves past it).
// A missing value leaves `value` null.
bool TakeValue(int argc, char** argv, int& i, QByteArrayView longName, QByteArrayView shortName,
               std::optional<QByteArray>& value)
{
    const QByteArrayView arg(argv[i]);
    if (arg == longName || (!shortName.isEmpty() && arg == shortName)) {
        // Still returns true when the value is missing, so the caller must test `value` before
        // using it. The next argument is taken whatever it looks like, even if it starts with a
        // dash.
        value = i + 1 < argc ? std::optional<QByteArray>(QByteArray(argv[++i])) : std::nullopt;
        return true;
    }
    // The size test keeps the index inside the argument. In "--threads=8" the '=' is at index 9
    // and the value starts at 10; "--threads=" gives an empty value, not a null one.
    if (arg.startsWith(longName) && arg.size() > longName.size() && arg[longName.size()] == '=') {
        value = arg.sliced(longName.size() + 1).toByteArray();
        return true;
    }
    return false;
}

// Declared ahead because the entry point below calls it before its definition.
std::optional<int> RunMode(int argc, char** argv);

} // namespace

std::optional<int> RunCommandLineMode(int argc, char** argv)
{
    // Whatever escapes a run ends it with a reason and status 1, never with
    // abort() and a core dump.
    try {
        return RunMode(argc, argv);
    } catch (const std::bad_alloc&) {
        terminal::Error(res::text::OutOfMemoryLine());
    } catch (const std::exception& e) {
        terminal::Error(e.what());
    } catch (...) {
        terminal::Error(res::text::UnexpectedErrorLine());
    }
    return 1;
}

namespace {

std::optional<int> RunMode(int argc, char** argv)
{
    const Mode mode = ModeOf(argc, argv);
    if (mode == Mode::None)
        return std::nullopt;
#ifdef __GLIBC__
    // Each worker thread would get an allocator arena of its own, each
    // holding its peak of the paths and results it handled: about 2 MB a
    // worker for a long list, with one worker per CPU. Four arenas serve the
    // workers as fast (measured: a 20,000-file check, the same time) and
    // keep a 5,000,000-line list near 50 MB on 15 CPUs. Set before any
    // thread starts.
    mallopt(M_ARENA_MAX, 4);
#endif
    // coreutils' texts in the user's language, as md5sum -c prints them.
    res::text::CliLocale();
    if (BothModes(argc, argv))
        return Usage(res::text::BothModesText());

    CheckOptions check;
    DigestOptions digest;
    std::vector<QByteArray> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (optionsEnded || arg == "-" || !arg.startsWith('-')) {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--check" || arg == "--digest")
            continue;
        std::optional<QByteArray> value;
        if (TakeValue(argc, argv, i, "--threads", {}, value)) {
            if (!value)
                return MissingValue(arg);
            bool number = false;
            uint n = value->toUInt(&number);
            if (!number)
                return Usage(res::text::InvalidThreadsText(*value));
            // Capped as the window's setting is: more would only cost memory.
            if (n > CDigestJob::MaxWorkers()) {
                n = CDigestJob::MaxWorkers();
                terminal::Error(res::text::TooManyThreadsText(*value, CDigestJob::kMaxWorkersPerCpu, n));
            }
            check.threads = digest.threads = n;
            continue;
        }
        if (mode == Mode::Check) {
            if (arg == "--quiet") check.quiet = true;
            else if (arg == "--status") check.status = true;
            else if (arg == "--strict") check.strict = true;
            else if (arg == "-w" || arg == "--warn") check.warn = true;
            else if (arg == "--ignore-missing") check.ignoreMissing = true;
            else if (arg == "--new-files") check.newFiles = true;
            else if (arg == "--require-signature") check.requireSignature = true;
            else return Usage(res::text::UnknownOptionText(arg, "--check"));
            continue;
        }
        if (arg == "--tag") {
            digest.tag = true;
            continue;
        }
        if (TakeValue(argc, argv, i, "--algorithm", "-a", value)) {
            if (!value)
                return MissingValue(arg);
            const std::optional<Algorithm> algorithm = AlgorithmNamed(*value);
            if (!algorithm)
                return Usage(res::text::InvalidAlgorithmText(value.value_or(QByteArray()), AlgorithmChoices()));
            digest.algorithm = *algorithm;
            continue;
        }
        return Usage(res::text::UnknownOptionText(arg, "--digest"));
    }
    return terminal::Finish(mode == Mode::Check ? RunCheck(operands, check) : RunDigest(operands, digest));
}

} // namespace
