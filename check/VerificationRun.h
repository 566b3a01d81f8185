// The verification run's window side: pending rows out to a digest job in row order, results back into the rows.
#pragma once

#include "Digest.h"
#include "FileException.h"
#include "JobTask.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CListCtrl;
class CvelmoraDoc;

// The run's source and sink over the list's rows: gives the pending rows'
// paths in row order and applies their results as the run gives them back,
// strictly in row order, so everything shown is as if the rows had been
// read one after another. Lives on the window's thread; the workers never
// see a row.
class CVerificationRun final : public CJobTask
{
public:
    enum class End { none, completed, failed, stopped };

    // `lookAhead`: files handed out ahead of the first row not yet applied.
    // `newDigests`: the algorithm for rows with no expected digest.
    // `keepGoing`: a file that cannot be read marks its row "File Missing"
    // or "File Unreadable" and the run goes on; otherwise it ends the run.
    CVerificationRun(CListCtrl& list, CvelmoraDoc& doc, unsigned workers, COrderedRun::Engine engine,
                     std::size_t lookAhead, Algorithm newDigests, bool keepGoing = false);

    ProgressInfo Progress() const override;

    // The digest of `row`'s file, made already (by the first-file trial):
    // the run gives it to the row in its turn instead of reading the file
    // again, when the row is still to be digested in that algorithm. Before
    // the run starts.
    void UseDigest(int row, const Digest& digest) { m_known.emplace(row, digest); }

    End Outcome() const;
    // The file error that ended a failed run.
    const CFileException& Failure() const { return *m_failure; }

    // Listed files that are not there: with `skip` on, the row of a file
    // with an expected digest that does not exist is marked "File Not Here"
    // and passed over, with no box, counted neither passed nor modified.
    void SetSkipNotHere(bool skip) { m_skipNotHere = skip; }
    // True when a failed run ended at a listed file that does not exist,
    // which skipping such files would have passed over.
    bool EndedAtListedFileNotHere() const { return m_endedNotHere; }

    // What this run found, row by row as applied.
    struct Tally {
        std::int64_t files = 0;        // rows applied, failed ones included
        std::int64_t passed = 0;       // matched their expected digest, or were digested
        std::int64_t modified = 0;
        std::int64_t unread = 0;       // missing or unreadable
        std::int64_t notHere = 0;      // listed files not there, passed over; not among `files`
    };
    const Tally& Counts() const { return m_tally; }
    // With keep-going on: the first kMaxReported files that could not be read, in row order.
    static constexpr std::size_t kMaxReported = 10;
    const std::vector<CFileException>& Unread() const { return m_unread; }

private:
    // The source: pending rows, and rows whose file could not be read before.
    RunNext Next(RunItem& item) override;
    // The sink.
    void Digested(std::size_t row, const Digest& digest) override;
    bool FileFailed(std::size_t row, const CFileException& error) override;
    void Reached(std::size_t row) override;
    COrderedRun::State Turn() override;

    void ApplyRow(int row, const Digest& digest);
    void ApplyFailure(int row, const CFileException& error);

    CListCtrl& m_list;
    CvelmoraDoc& m_doc;
    const Algorithm m_newDigests;
    const bool m_keepGoing;
    const int m_count;                  // the number of rows, taken once
    int m_nextRow = 0;                  // the next row to look at for handing out
    std::int64_t m_filesTotal = 0;
    std::int64_t m_filesDone = 0;
    std::int32_t m_passed = 0;
    std::int32_t m_modified = 0;
    std::optional<CFileException> m_failure;
    Tally m_tally;
    std::vector<CFileException> m_unread;   // at most kMaxReported
    std::optional<std::pair<int, Digest>> m_known;   // a row's digest made before the run
    bool m_skipNotHere = false;
    bool m_endedNotHere = false;            // the failure was a listed file not there
};
