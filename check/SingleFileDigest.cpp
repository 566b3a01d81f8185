#include "SingleFileDigest.h"

#include "Texts.h"

CSingleFileDigest::CSingleFileDigest(const QString& path, Algorithm algorithm, COrderedRun::Engine engine)
    : CJobTask(1, std::move(engine))
    , m_path(path)
    , m_algorithm(algorithm)
{
}

RunNext CSingleFileDigest::Next(RunItem& item)
{
    if (m_given)
        return RunNext::End;
    m_given = true;
    item.tag = 0;
    item.path = m_path;
    item.algorithm = m_algorithm;
    return RunNext::File;
}

ProgressInfo CSingleFileDigest::Progress() const
{
    ProgressInfo info;
    info.filesDone = m_digest ? 1 : 0;
    info.filesTotal = 1;
    info.bytesDone = m_run.BytesRead();
    info.bytesTotal = m_run.BytesOpened();
    info.bytesTotalFinal = info.bytesTotal > 0 || m_done;
    info.currentFile = m_path;
    // Nothing is compared: the counts the window shows for every digest run stay at zero.
    info.tally = res::text::ProgressTallyText(0, 0);
    return info;
}
