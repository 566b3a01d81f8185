/*
 * Digests one file in one or more algorithms by handing the run the same path once for each,
 * tagged with the algorithm's index, which is also its result's slot.
 */
#include "SingleFileDigest.h"

#include "Texts.h"
#include <algorithm>

CSingleFileDigest::CSingleFileDigest(const QString& path, Algorithm algorithm, COrderedRun::Engine engine)
    : CSingleFileDigest(path, std::vector<Algorithm>{algorithm}, std::move(engine))
{
}

// The sizes rely on order: the base measures `algorithms` before the move, and m_digests, declared
// after m_algorithms, measures the member. One slot exists even for no algorithms, so Result() has
// a front.
CSingleFileDigest::CSingleFileDigest(const QString& path, std::vector<Algorithm> algorithms,
                                     COrderedRun::Engine engine)
    : CJobTask(static_cast<unsigned>(std::max<std::size_t>(algorithms.size(), 1)), std::move(engine))
    , m_path(path)
    , m_algorithms(std::move(algorithms))
    , m_digests(std::max<std::size_t>(m_algorithms.size(), 1))
{
}

RunNext CSingleFileDigest::Next(RunItem& item)
{
    if (m_given >= m_algorithms.size())
        return RunNext::End;
    item.tag = m_given;
    item.path = m_path;
    item.algorithm = m_algorithms[m_given];
    ++m_given;
    return RunNext::File;
}

ProgressInfo CSingleFileDigest::Progress() const
{
    ProgressInfo info;
    // Counts digests, not files: one of two algorithms finished gives 1 of 2.
    info.filesDone = std::count_if(m_digests.begin(), m_digests.end(), [](const auto& d) { return d.has_value(); });
    info.filesTotal = static_cast<std::int64_t>(m_algorithms.size());
    info.bytesDone = m_run.BytesRead();
    info.bytesTotal = m_run.BytesOpened();
    // A zero total, as for an empty file, is final only once the run ends.
    info.bytesTotalFinal = (info.bytesTotal > 0 && m_given >= m_algorithms.size()) || m_done;
    info.currentFile = m_path;
    // Nothing is compared: the counts the window shows for every digest run stay at zero.
    info.tally = res::text::ProgressTallyText(0, 0);
    return info;
}
