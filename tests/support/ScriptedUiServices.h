// User-interface services for tests: dialogs answered from a script, every box recorded.
#pragma once

#include "UiServices.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedUiServices : public IUiServices
{
public:
    struct Box {
        QString caption;
        QString text;
        unsigned type = 0;
        unsigned icon() const { return type & MB_ICONMASK; }
    };

    // Queues the answer of the next file dialog: a chosen path (its name part
    // is taken after the last '/'), or a cancel.
    void AnswerFileDialog(const QString& path);
    void CancelFileDialog();

    // Queues the answer of the next folder dialog: a path, or a cancel.
    void AnswerFolderDialog(const QString& path);
    void CancelFolderDialog();

    std::optional<FileDialogResult> DoModalFileDialog(const FileDialogRequest& request) override;
    std::optional<QString> DoModalFolderDialog() override;
    int MessageBox(const QString& caption, const QString& text, unsigned type) override;
    // Waits as the default does; asks the task to stop once `stopAfterFiles`
    // files are done (when set), or for a list load once `stopLoadAfterLines`
    // lines are read, and records every run.
    void RunProgress(IProgressTask& task) override;

    std::vector<FileDialogRequest> dialogs;  // every dialog asked for, in order
    std::vector<Box> boxes;                  // every box shown, in order
    std::deque<int> boxAnswers;              // answers of the next Yes/No boxes; none left: its default
    int unansweredDialogs = 0;               // dialogs shown with no scripted answer (treated as cancel)
    int folderDialogs = 0;                   // folder dialogs asked for
    std::optional<std::int64_t> stopAfterFiles;   // stop each run once this many files are done
    std::vector<ProgressInfo> progressRuns;  // every task run but list loads, as it was when it ended
    std::optional<std::int64_t> stopLoadAfterLines;   // stop each list load once this many lines are read
    std::vector<ProgressInfo> loadRuns;      // every list load, as it was when it ended
    std::function<void(const ProgressInfo&)> onPump;   // called after every pump of a task still going
    int stopsRequested = 0;                  // stops asked for through stopAfterFiles or stopLoadAfterLines

private:
    std::deque<std::optional<QString>> m_answers;
    std::deque<std::optional<QString>> m_folderAnswers;
};
