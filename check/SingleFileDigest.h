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
    CSingleFileDigest(const QString& path, Algorithm algorithm, CDigestJob::Engine engine);

    ProgressInfo Progress() const override;

    // The digest, once the file was read to its end.
    const std::optional<Digest>& Result() const { return m_digest; }
    // The file error, when it could not be opened or read.
    const std::optional<CFileException>& Failure() const { return m_failure; }

private:
    bool PumpOnce() override;

    const QString m_path;
    bool m_done = false;
    std::optional<Digest> m_digest;
    std::optional<CFileException> m_failure;
};
