/*
 * Answers dialogs and message boxes from queues a test fills beforehand, and records what was
 * asked for. File and folder answers wait in separate first-in, first-out queues, where an empty
 * optional means cancel; a drained queue also cancels, but counts in unansweredDialogs. Tasks are
 * pumped to their end on the calling thread, with at most one stop request per run.
 */
#include "ScriptedUiServices.h"

void ScriptedUiServices::AnswerFileDialog(const QString& path)
{
    m_answers.emplace_back(path);
}

void ScriptedUiServices::CancelFileDialog()
{
    m_answers.emplace_back(std::nullopt);
}

std::optional<FileDialogResult> ScriptedUiServices::DoModalFileDialog(const FileDialogRequest& request)
{
    dialogs.push_back(request);
    if (m_answers.empty()) {
        ++unansweredDialogs;
        return std::nullopt;
    }
    std::optional<QString> answer = std::move(m_answers.front());
    m_answers.pop_front();
    if (!answer)
        return std::nullopt;
    const qsizetype slash = answer->lastIndexOf(QLatin1Char('/'));
    // For "/tmp/a.md5" the last slash is at 4, so the name is "a.md5"; a path without a slash is
    // its own name.
    return FileDialogResult{*answer, slash < 0 ? *answer : answer->mid(slash + 1)};
}

void ScriptedUiServices::AnswerFolderDialog(const QString& path)
{
    m_folderAnswers.emplace_back(path);
}

void ScriptedUiServices::CancelFolderDialog()
{
    m_folderAnswers.emplace_back(std::nullopt);
}

std::optional<QString> ScriptedUiServices::DoModalFolderDialog()
{
    ++folderDialogs;
    if (m_folderAnswers.empty()) {
        ++unansweredDialogs;
        return std::nullopt;
    }
    const bool answered = m_folderAnswers.front().has_value();
    const QString path = answered ? *m_folderAnswers.front() : QString();
    m_folderAnswers.pop_front();
    if (!answered)
        return std::nullopt;
    return path;
}

int ScriptedUiServices::MessageBox(const QString& caption, const QString& text, unsigned type)
{
    boxes.push_back(Box{caption, text, type});
    // Other box types leave boxAnswers untouched, so a test queues answers for Yes/No boxes alone.
    if ((type & MB_TYPEMASK) != MB_YESNO)
        return IDOK;
    if (boxAnswers.empty())
        return (type & MB_DEFBUTTON2) ? IDNO : IDYES;
    const int answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
}

void ScriptedUiServices::RunProgress(IProgressTask& task)
{
    // A list load says so by counting lines; it has stops and a record of its own.
    const bool load = task.Progress().linesRead >= 0;
    // Held by reference, so a limit that onPump changes during the run counts at the next check.
    const std::optional<std::int64_t>& stopAt = load ? stopLoadAfterLines : stopAfterFiles;
    bool stopAsked = false;
    while (task.Pump()) {
        if (onPump)
            onPump(task.Progress());
        const ProgressInfo p = task.Progress();
        // One pump may pass the limit: with a limit of 3, a count going from 2 to 5 still stops.
        if (!stopAsked && stopAt && (load ? p.linesRead : p.filesDone) >= *stopAt) {
            task.RequestStop();
            stopAsked = true;
            ++stopsRequested;
            continue;   // the next Pump ends the task, or soon after
        }
        task.WaitForWork(std::chrono::milliseconds(100));
    }
    (load ? loadRuns : progressRuns).push_back(task.Progress());
}
