// Open Single File's digest: one file on one worker, under the progress window.
#pragma once

#include "Digest.h"
#include "FileException.h"
#include "JobTask.h"

#include <QString>

#include <optional>
#include <vector>

class CSingleFileDigest final : public CJobTask
{
public:
    CSingleFileDigest(const QString& path, Algorithm algorithm, COrderedRun::Engine engine);
    // The file digested for each of `algorithms` at once, one worker each,
    // so a file wanted for two algorithms costs about one read.
    CSingleFileDigest(const QString& path, std::vector<Algorithm> algorithms, COrderedRun::Engine engine);

    ProgressInfo Progress() const override;

    // The digest (of the first algorithm), once the file was read to its end.
    const std::optional<Digest>& Result() const { return m_digests.front(); }
    // The digest of each algorithm, in the order given.
    const std::vector<std::optional<Digest>>& Results() const { return m_digests; }
    // The file error, when it could not be opened or read.
    const std::optional<CFileException>& Failure() const { return m_failure; }

private:
    RunNext Next(RunItem& item) override;
    // A stop leaves the row pending, whatever came in meanwhile.
    void Digested(std::size_t tag, const Digest& digest) override
    {
        if (!m_run.Stopping())
            m_digests[tag] = digest;
    }
    bool FileFailed(std::size_t, const CFileException& error) override
    {
        if (!m_run.Stopping() && !m_failure)
            m_failure = error;
        return true;
    }
    void RunEnded() override { m_done = true; }

    const QString m_path;
    const std::vector<Algorithm> m_algorithms;
    std::size_t m_given = 0;   // the digests handed to the run
    bool m_done = false;
    std::vector<std::optional<Digest>> m_digests;   // one per algorithm
    std::optional<CFileException> m_failure;
};
