// Open Single File's digest: one file on one worker, under the progress window.
#pragma once

#include "Digest.h"
#include "FileException.h"
#include "JobTask.h"

#include <QString>

#include <optional>

class CSingleFileDigest final : public CJobTask
{
public:
    CSingleFileDigest(const QString& path, Algorithm algorithm, COrderedRun::Engine engine);

    ProgressInfo Progress() const override;

    // The digest, once the file was read to its end.
    const std::optional<Digest>& Result() const { return m_digest; }
    // The file error, when it could not be opened or read.
    const std::optional<CFileException>& Failure() const { return m_failure; }

private:
    RunNext Next(RunItem& item) override;
    // A stop leaves the row pending, whatever came in meanwhile.
    void Digested(std::size_t, const Digest& digest) override
    {
        if (!m_run.Stopping())
            m_digest = digest;
    }
    bool FileFailed(std::size_t, const CFileException& error) override
    {
        if (!m_run.Stopping())
            m_failure = error;
        return true;
    }
    void RunEnded() override { m_done = true; }

    const QString m_path;
    const Algorithm m_algorithm;
    bool m_given = false;   // the file has gone to the run
    bool m_done = false;
    std::optional<Digest> m_digest;
    std::optional<CFileException> m_failure;
};
