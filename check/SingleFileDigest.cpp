#include "SingleFileDigest.h"

CSingleFileDigest::CSingleFileDigest(const QString& path, Algorithm algorithm, CDigestJob::Engine engine)
    : CJobTask(1, std::move(engine))
    , m_path(path)
{
    m_job.Add(0, path, algorithm);
    m_job.EndInput();
}

bool CSingleFileDigest::PumpOnce()
{
    if (StopRequested()) {
        CancelAndJoin();   // the row stays pending
        m_done = true;
        return false;
    }
    const bool workersEnded = m_job.WorkersEnded();
    std::vector<CDigestJob::Result> results = m_job.TakeResults();
    if (!results.empty()) {
        if (results.front().error)
            m_failure = results.front().error;
        else
            m_digest = results.front().digest;
    } else if (const std::exception_ptr error = m_job.WorkerError()) {
        m_job.Join();
        std::rethrow_exception(error);
    } else if (!workersEnded) {
        return true;
    }
    m_job.Join();
    m_done = true;
    return false;
}

ProgressInfo CSingleFileDigest::Progress() const
{
    ProgressInfo info;
    info.filesDone = m_digest ? 1 : 0;
    info.filesTotal = 1;
    info.bytesDone = m_job.BytesRead();
    info.bytesTotal = m_job.BytesOpened();
    info.bytesTotalFinal = info.bytesTotal > 0 || m_done;
    info.currentFile = m_path;
    return info;
}
