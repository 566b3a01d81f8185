// Find New Files and Save Digests As in the window: their menu items and keys, the rows and the message
// bar over a folder whose files were changed, removed, moved and added, Problems Only and F8 over the
// new and moved rows, and the saved list checked by sha256sum -c.
#include "AuditTree.h"
#include "FileName.h"
#include "MessageBar.h"
#include "RowState.h"
#include "ShellFixture.h"
#include "Texts.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <set>
#include <sys/stat.h>

namespace {

class NewFilesWindowTest : public ShellTest
{
protected:
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(view(), k, mods);
        idle();
    }
    CMessageBar* bar() const { return frame->findChild<CMessageBar*>(QStringLiteral("messageBar")); }
    bool barShown() const { return bar() && bar()->isVisible(); }
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < view()->model()->rowCount(); ++row)
            names << view()->model()->index(row, 1).data().toString();
        return names;
    }
    // The "MD5" cell of the row named `name` (bytes), or "<none>".
    QString md5Of(const QByteArray& name) const
    {
        for (int row = 0; row < list().GetItemCount(); ++row)
            if (list().GetItemText(row, 1) == FileName::Decode(name))
                return list().GetItemText(row, 2);
        return QStringLiteral("<none>");
    }
};

TEST_F(NewFilesWindowTest, FindsNewAndMovedFilesCountsThemAndSavesTheFolderAsItIs)
{
    QTemporaryDir tmp;
    const QByteArray root = FileName::Encode(tmp.path()) + "/tree";
    ASSERT_EQ(::mkdir(root.constData(), 0755), 0);
    const audittree::Cleanup cleanup{root};
    audittree::Make(root);
    const QString folder = FileName::Decode(root);

    QAction* find = menuAction(res::ID_MD5_FIND_NEW_FILES);
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->text(), QStringLiteral("Find New Files\tCtrl+Shift+F(&F)"));
    EXPECT_EQ(menuNamed(QStringLiteral("MD5(&M)"))->actions().indexOf(find),
              menuNamed(QStringLiteral("MD5(&M)"))->actions().indexOf(menuAction(res::ID_MD5_SKIP_NOT_HERE)) + 1);
    QAction* save = menuAction(res::ID_FILE_SAVE_DIGESTS_AS);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QString::fromUtf16(u"Save Digests As\u2026\tCtrl+Shift+S(&G)"));

    // Load the list (Ctrl+O), check it going past the gone files, then Find New Files.
    ui.AnswerFileDialog(folder + QStringLiteral("/SHA256SUMS"));
    key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(list().GetItemCount(), static_cast<int>(audittree::Listed().size()));
    menuAction(res::ID_MD5_KEEP_GOING)->trigger();
    key(Qt::Key_F5);
    activate();
    key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);

    EXPECT_EQ(list().GetItemCount(), 9);
    const std::pair<QByteArray, QString> cells[] = {
        {"changed file.txt", QStringLiteral("File Modify")},
        {"gone.txt", QStringLiteral("File Missing")},
        {"old name.bin", QStringLiteral("File Moved to moved/new name.bin")},
        {"moved/new name.bin", QStringLiteral("New File")},
        {"new file.txt", QStringLiteral("New File")},
        {"n\xe9w \xff.dat", QStringLiteral("New File")},
    };
    for (const auto& [name, md5] : cells)
        EXPECT_EQ(md5Of(name), md5) << name.constData();
    EXPECT_TRUE(md5Of("same.txt").startsWith(QStringLiteral("File not Modify  ")));
    EXPECT_EQ(md5Of("pipe"), QStringLiteral("<none>"));
    EXPECT_EQ(md5Of("SHA256SUMS.asc"), QStringLiteral("<none>"));
    EXPECT_EQ(md5Of("linked/deep.txt"), QStringLiteral("<none>"));

    ASSERT_TRUE(WaitFor([&] { return barShown(); }));
    EXPECT_EQ(bar()->Text(), QStringLiteral("1 modified, 1 missing or unreadable, 2 new, 1 moved, of 9 files"));
    EXPECT_EQ(bar()->CurrentKind(), CMessageBar::Kind::Warning);

    // Problems Only, from the bar's button, shows the new and moved rows too.
    auto* action = bar()->findChild<QToolButton*>(QStringLiteral("messageBarAction"));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(action, Qt::LeftButton);
    idle();
    ASSERT_TRUE(view()->ProblemsOnly());
    EXPECT_EQ(shownNames().size(), 6);
    EXPECT_TRUE(shownNames().contains(QStringLiteral("new file.txt")));
    EXPECT_TRUE(shownNames().contains(QStringLiteral("moved/new name.bin")));
    EXPECT_TRUE(shownNames().contains(QStringLiteral("old name.bin")));
    // F8 visits each of them once before it wraps round.
    std::set<int> visited;
    for (int i = 0; i < 6; ++i) {
        key(Qt::Key_F8);
        visited.insert(view()->currentIndex().row());
    }
    EXPECT_EQ(visited.size(), 6u);
    key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);   // all rows again
    ASSERT_FALSE(view()->ProblemsOnly());

    // Ctrl+Shift+S: the list of the folder as it is, which sha256sum passes.
    ui.AnswerFileDialog(folder + QStringLiteral("/SHA256SUMS.now"));
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs.back().fileName, QStringLiteral("SHA256SUMS"));
    EXPECT_EQ(ui.dialogs.back().initialFolder, folder + QLatin1Char('/'));
    QProcess check;
    check.setWorkingDirectory(folder);
    check.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("--strict"), QStringLiteral("SHA256SUMS.now")});
    ASSERT_TRUE(check.waitForFinished(30000));
    const QByteArray out = check.readAllStandardOutput();
    EXPECT_EQ(check.exitCode(), 0) << out.constData();
    EXPECT_EQ(out.count('\n'), 7);   // six found files and the moved one; the gone one left out
    EXPECT_TRUE(out.contains("moved/new name.bin: OK"));
    EXPECT_FALSE(out.contains("old name.bin"));
}

TEST_F(NewFilesWindowTest, WithNoListLoadedTheKeySaysWhatItNeeds)
{
    key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("velmora"));
    EXPECT_EQ(list().GetItemCount(), 0);
}

// The question before a long walk, under the real progress window and
// boxes: the walk's loop ends, the box asks, and Yes walks on to the end.
class NewFilesLive : public LiveWindowTest
{
};

TEST_F(NewFilesLive, TheQuestionBeforeALongWalkIsAskedBetweenTwoProgressLoopsAndYesGoesOn)
{
    const QByteArray root = FileName::Encode(m_tmp.path()) + "/tree";
    ASSERT_EQ(::mkdir(root.constData(), 0755), 0);
    const audittree::Cleanup cleanup{root};
    audittree::Make(root);
    const QString folder = FileName::Decode(root);
    ASSERT_TRUE(view()->GetCheckList().LoadListFile(folder + QStringLiteral("/SHA256SUMS")));
    view()->GetCheckList().SetWalkFolderLimit(1, false);

    QString asked;
    QTimer answer;
    QElapsedTimer since;
    since.start();
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = box->text();
            answer.stop();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->reject();
        } else if (since.elapsed() > 10000) {
            answer.stop();
        }
    });
    answer.start(10);
    QAction* find = nullptr;
    for (QAction* a : m_frame->findChildren<QAction*>())
        if (a->data().toUInt() == res::ID_MD5_FIND_NEW_FILES)
            find = a;
    ASSERT_NE(find, nullptr);
    find->trigger();   // returns once the command is over
    EXPECT_EQ(asked, res::text::ManyFoldersText(folder + QLatin1Char('/'), 1));
    EXPECT_EQ(list().GetItemCount(), 9);
    EXPECT_EQ(list().GetItemText(0, 1), QStringLiteral("moved/new name.bin"));
    EXPECT_EQ(list().GetItemText(0, 2), QStringLiteral("New File"));
}

} // namespace
