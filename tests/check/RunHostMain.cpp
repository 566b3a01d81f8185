// The window's verification run as a process of its own, for tests that run
// it under the system's limits: "velmora_run_host LIST [WORKERS]" loads LIST
// through the check-list commands, runs the check on WORKERS workers (the
// default when 0 or left out) and prints each row in list order as md5sum -c
// does ("NAME: OK", "NAME: FAILED", "NAME: FAILED open or read"; "NAME:
// PENDING" for one the run did not reach), NAME relative to the list's folder; every box shown goes to
// standard error. Exit status 0, or 2 for bad arguments.
#include "CheckList.h"
#include "CheckRow.h"
#include "ListCtrl.h"
#include "ListModel.h"
#include "ScriptedUiServices.h"
#include "velmoraDoc.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3)
        return 2;
    const QString list = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString folder = QFileInfo(list).absolutePath() + u'/';

    CListCtrl rows;
    CListModel model(rows);
    CvelmoraDoc doc;
    ScriptedUiServices ui;
    CCheckList commands(rows, doc, ui);
    if (argc == 3)
        commands.SetWorkerCount(static_cast<unsigned>(QByteArray(argv[2]).toUInt()));
    ui.AnswerFileDialog(list);
    commands.OnOpenListFile();
    commands.OnRunCheck();

    // New rows go on top: the list's first line is the last row.
    QByteArray out;
    for (int row = rows.GetItemCount() - 1; row >= 0; --row) {
        QString name = rows.GetItemText(row, 0);
        if (name.startsWith(folder))
            name.remove(0, folder.size());
        const QString verdict = rows.GetItemText(row, 2);
        const char* said = ": PENDING\n";
        if (verdict.startsWith(checkrow::PassedText(QString())))
            said = ": OK\n";
        else if (verdict == checkrow::ModifiedText())
            said = ": FAILED\n";
        else if (verdict == checkrow::MissingText() || verdict == checkrow::UnreadableText())
            said = ": FAILED open or read\n";
        out += name.toLocal8Bit() + said;
    }
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    for (const ScriptedUiServices::Box& box : ui.boxes)
        std::fprintf(stderr, "box: %s\n", box.text.toLocal8Bit().constData());
    return 0;
}
