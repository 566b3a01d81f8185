// Checking a download in the window: the list beside a file, a digest from
// the clipboard, listed files that are not here, and the message bar that
// carries several messages at once.
#include "ShellFixture.h"
#include "ListBeside.h"
#include "MessageBar.h"
#include "RowState.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Both constants are digests of the three bytes abc, which the tests write as a file's whole
// content. A list line built from them therefore matches that file, and a run of one repeated
// digit of the same length does not.
const QByteArray kSha256Abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const QByteArray kMd5Abc = "900150983cd24fb0d6963f7d28e17f72";

// Each test gets a temporary directory of its own, because the shell looks for checksum lists
// beside the file being checked. A list left there by another test would change the messages.
class DownloadCheckTest : public ShellTest
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so no test writes to a
        // directory that could not be made.
        ShellTest::SetUp();
        ASSERT_TRUE(m_tmp.isValid());
    }
    QString path(const char* name) const { return m_tmp.path() + QLatin1Char('/') + QLatin1String(name); }
    void write(const char* name, const QByteArray& bytes) const
    {
        // The file closes when f goes out of scope, so the bytes are on disk before the shell
        // opens it. Truncate lets a test write the same list twice with different content.
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(view(), k, mods);
        idle();
    }
    CMessageBar* bar() const { return frame->findChild<CMessageBar*>(QStringLiteral("messageBar")); }
    bool barShown() const { return bar()->isVisible(); }
    // The message bar's buttons on screen, by their texts.
    QStringList barButtons() const
    {
        QStringList texts;
        // A button counts as visible only while the bar itself is, so a closed bar gives an empty
        // list. Tests compare the texts in order, so the order of the bar's child buttons matters
        // too.
        for (QToolButton* b : bar()->findChildren<QToolButton*>())
            if (b->objectName().startsWith(QLatin1String("messageBarAction")) && b->isVisible())
                texts << b->text();
        return texts;
    }
    QToolButton* barButton(const QString& text) const
    {
        // The text must be equal, not just similar. The result is null when no button on screen
        // has it.
        for (QToolButton* b : bar()->findChildren<QToolButton*>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    QString toolTip(int row, int column) const { return model().index(row, column).data(Qt::ToolTipRole).toString(); }

    QTemporaryDir m_tmp;
};

TEST_F(DownloadCheckTest, OpenSingleFileSaysWhetherTheFileMatchesTheListBesideIt)
{
    write("image.iso", "abc");
    // A list line is the digest, two spaces and the bare file name, which refers to a file in the
    // list's own directory.
    write("SHA256SUMS", kSha256Abc + "  image.iso\n");
    // The answer is set before the key, since the dialog is asked for while Ctrl+N is being
    // handled.
    ui.AnswerFileDialog(path("image.iso"));
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return barShown(); }));
    EXPECT_EQ(bar()->Text(), QStringLiteral("image.iso matches the digest in SHA256SUMS."));
    EXPECT_EQ(bar()->CurrentKind(), CMessageBar::Kind::Positive);
    // The row is Open Single File's, with its MD5 digest; its tooltip says the same.
    EXPECT_EQ(list().GetItemText(0, 2), QString::fromLatin1(kMd5Abc));
    EXPECT_EQ(toolTip(0, 2), QString::fromLatin1(kMd5Abc) + QStringLiteral("\nimage.iso matches the digest in SHA256SUMS."));
    EXPECT_TRUE(toolTip(0, 0).endsWith(QStringLiteral("\nimage.iso matches the digest in SHA256SUMS.")));

    // Sixty-four zeros have the length of a SHA-256 digest, so the line still reads as one and
    // only the comparison fails.
    write("SHA256SUMS", QByteArray(64, '0') + "  image.iso\n");
    ui.AnswerFileDialog(path("image.iso"));
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return barShown(); }));
    EXPECT_EQ(bar()->Text(), QStringLiteral("image.iso does NOT match the digest in SHA256SUMS."));
    EXPECT_EQ(bar()->CurrentKind(), CMessageBar::Kind::Error);
    EXPECT_TRUE(toolTip(0, 1).endsWith(QStringLiteral("image.iso does NOT match the digest in SHA256SUMS.")));
    // A mismatch is told in the bar and the tooltips, not in a message box.
    EXPECT_TRUE(ui.boxes.empty());

    // No list names the file: no message.
    QFile::remove(path("SHA256SUMS"));
    ui.AnswerFileDialog(path("image.iso"));
    key(Qt::Key_N, Qt::ControlModifier);
    // The bar showed the mismatch before this key, so opening a file also takes the old message
    // away.
    EXPECT_FALSE(barShown());
    EXPECT_EQ(toolTip(0, 2), QString::fromLatin1(kMd5Abc));
}

TEST_F(DownloadCheckTest, TheRunsMessageAndTheListBesideADroppedFileStandTogether)
{
    write("image.iso", "abc");
    write("SHA256SUMS", QByteArray(64, 'e') + "  image.iso\n");
    // Setting the path alone adds no row; OnInitialUpdate takes the document's file into the list.
    doc.SetPathName(path("image.iso"));
    view()->OnInitialUpdate();
    menuAction(res::ID_MD5_RUN)->trigger();
    ASSERT_TRUE(WaitFor([&] { return barShown(); }));
    // The run and the list beside the file judge separately: the run passes the row, while
    // sixty-four e digits are not the digest of abc. Both lines stay, the run's first, and the bar
    // takes the more urgent kind.
    EXPECT_EQ(bar()->Text(), QStringLiteral("All 1 files passed\nimage.iso does NOT match the digest in SHA256SUMS."));
    EXPECT_EQ(bar()->CurrentKind(), CMessageBar::Kind::Error);
}

TEST_F(DownloadCheckTest, CompareWithClipboardComparesTheSelectedRowsFile)
{
    QAction* item = menuAction(res::ID_EDIT_COMPARE_CLIPBOARD);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Compare With Clipboard\tCtrl+Shift+V(&C)"));
    EXPECT_TRUE(menuNamed(QStringLiteral("Edit(&E)"))->actions().contains(item));

    write("image.iso", "abc");
    write("other.iso", "a");
    // New rows go in at the top: other.iso is opened first and ends up in row 1, image.iso second
    // and in row 0.
    for (const char* name : {"other.iso", "image.iso"}) {
        ui.AnswerFileDialog(path(name));
        key(Qt::Key_N, Qt::ControlModifier);
    }
    clickCell(0, 1);   // image.iso
    // The clipboard may hold upper case digits, a trailing newline or a whole list line. The
    // SHA-256 case matches although the row shows only an MD5 digest, so the answer needs the file
    // itself digested with the clipboard's algorithm.
    const struct {
        const char* what;
        QByteArray clipboard;
        const char* said;
        CMessageBar::Kind kind;
    } cases[] = {
        {"its digest", kMd5Abc.toUpper() + "\n", "The clipboard's digest matches image.iso.", CMessageBar::Kind::Positive},
        {"another digest", QByteArray(32, '0'), "The clipboard's digest does NOT match image.iso.", CMessageBar::Kind::Error},
        {"a whole SHA-256 line", kSha256Abc + "  image.iso", "The clipboard's digest matches image.iso.",
         CMessageBar::Kind::Positive},
        {"no digest", "thanks for downloading",
         "The clipboard holds no digest: copy its hexadecimal digits or a whole checksum line.", CMessageBar::Kind::Warning},
    };
    // Row 0 stays selected throughout. The whole text is compared, so each message must replace
    // the one before instead of being added to it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(WaitFor([&] { return barShown(); }));
        EXPECT_EQ(bar()->Text(), QString::fromLatin1(c.said));
        EXPECT_EQ(bar()->CurrentKind(), c.kind);
    }
    // The other row, from the menu.
    clickCell(1, 1);
    // This is the digest of abc, while other.iso holds a; the same clipboard text that matched row
    // 0 must fail for row 1.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kMd5Abc));
    item->trigger();
    idle();
    EXPECT_EQ(bar()->Text(), QStringLiteral("The clipboard's digest does NOT match other.iso."));
    // The rows are as they were.
    EXPECT_EQ(list().GetItemText(0, 2), QString::fromLatin1(kMd5Abc));
    EXPECT_EQ(list().GetItemCount(), 2);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DownloadCheckTest, FilesNotHereStopTheRunUntilTheBarsButtonSkipsThem)
{
    QAction* skip = menuAction(res::ID_MD5_SKIP_NOT_HERE);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->text(), QStringLiteral("Skip Files That Are Not Here(&S)"));
    EXPECT_TRUE(skip->isCheckable());
    // The tick is read after idle(), when menu items take over the current state.
    idle();
    EXPECT_FALSE(skip->isChecked());
    EXPECT_TRUE(menuNamed(QStringLiteral("MD5(&M)"))->actions().contains(skip));

    // Four images listed, one of them here.
    write("b.iso", "abc");
    // Only b.iso exists on disk; the other three lines name files that were never written.
    write("SHA256SUMS", QByteArray(64, '1') + "  a.iso\n" + kSha256Abc + "  b.iso\n" + QByteArray(64, '2')
                            + "  c.iso\n" + QByteArray(64, '3') + "  d.iso\n");
    ui.AnswerFileDialog(path("SHA256SUMS"));
    key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(list().GetItemCount(), 4);

    // Off: the run stops at the first with its box, and the bar offers to skip them.
    menuAction(res::ID_MD5_RUN)->trigger();
    ASSERT_TRUE(WaitFor([&] { return barShown(); }));
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The list's last line stands at the top: rows 0 to 3 are d.iso, c.iso, b.iso and a.iso. The
    // run starts at row 0, so d.iso is the first file it can't open.
    EXPECT_EQ(ui.boxes[0].text, path("d.iso") + QStringLiteral("Can't Open File Please Check it"));
    EXPECT_EQ(barButtons(), (QStringList{"Show Problems Only", "Skip Files That Are Not Here"}));
    QToolButton* button = barButton(QStringLiteral("Skip Files That Are Not Here"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // One click does two things: it turns the option on and starts the run again. The test doesn't
    // trigger the run command a second time.
    QTest::mouseClick(button, Qt::LeftButton);
    idle();

    // On, and run again: the one here is checked, the others passed over.
    EXPECT_TRUE(view()->GetCheckList().SkipNotHere());
    EXPECT_TRUE(skip->isChecked());
    // Still the one box from the first run, so the second run passed three missing files without
    // asking.
    EXPECT_EQ(ui.boxes.size(), 1u);
    // b.iso is in row 2 because the rows stand in the reverse order of the lines.
    EXPECT_EQ(list().GetItemText(2, 2), QStringLiteral("File not Modify  ") + QString::fromLatin1(kSha256Abc));
    for (int row : {0, 1, 3})
        EXPECT_EQ(list().GetItemText(row, 2), QStringLiteral("File Not Here"));
    ASSERT_TRUE(WaitFor([&] { return barShown(); }));
    // Missing files are counted apart from failures. One passed and three not here still makes a
    // positive message, with no button left to offer and no file counted as modified.
    EXPECT_EQ(bar()->Text(), QStringLiteral("All 1 files passed\n3 listed files are not here."));
    EXPECT_EQ(bar()->CurrentKind(), CMessageBar::Kind::Positive);
    EXPECT_TRUE(barButtons().isEmpty());
    EXPECT_EQ(pane("panePassed")->text(), QStringLiteral("Passed Files  1"));
    EXPECT_EQ(pane("paneModified")->text(), QStringLiteral("Modify Files 0"));

    // No problem: Problems Only shows nothing, F8 finds nothing.
    key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view()->model()->rowCount(), 0);
    // The second press turns the filter off, so F8 searches the full list of four rows and not an
    // empty one.
    key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_F8);
    EXPECT_TRUE(selectedRows().empty());

    // The menu item turns it off again.
    skip->trigger();
    idle();
    // The option is read from the check list itself, which the menu item and the bar's button both
    // change.
    EXPECT_FALSE(view()->GetCheckList().SkipNotHere());
}

TEST_F(DownloadCheckTest, TheBarAddsMessagesAndButtonsUntilANewMessageOrAClose)
{
    int first = 0, second = 0;
    bar()->AddMessage(CMessageBar::Kind::Positive, QStringLiteral("one"), QStringLiteral("First"), [&] { ++first; });
    EXPECT_TRUE(bar()->IsOpen());
    bar()->AddMessage(CMessageBar::Kind::Warning, QStringLiteral("two"), QStringLiteral("Second"), [&] { ++second; });
    // The button's text and action may be left out; this message adds a line but no button.
    bar()->AddMessage(CMessageBar::Kind::Positive, QStringLiteral("three"));
    idle();
    EXPECT_EQ(bar()->Text(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(bar()->CurrentKind(), CMessageBar::Kind::Warning);   // the more urgent stays
    EXPECT_EQ(barButtons(), (QStringList{"First", "Second"}));
    QTest::mouseClick(barButton(QStringLiteral("Second")), Qt::LeftButton);
    idle();
    // A click runs that button's action alone, once, and closes the whole bar with all three
    // messages.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(bar()->IsOpen());

    // A new message starts afresh: the added button is gone.
    bar()->AddMessage(CMessageBar::Kind::Error, QStringLiteral("bad"));
    // An empty text adds just a button. Two are added here so that ShowMessage has more than one
    // to remove.
    bar()->AddMessage(CMessageBar::Kind::Positive, QString(), QStringLiteral("Again"), [] {});
    bar()->AddMessage(CMessageBar::Kind::Positive, QString(), QStringLiteral("More"), [] {});
    bar()->ShowMessage(CMessageBar::Kind::Positive, QStringLiteral("fresh"));
    idle();
    EXPECT_EQ(bar()->Text(), QStringLiteral("fresh"));
    // AddMessage would have kept the Error kind; ShowMessage drops it along with the text and the
    // buttons.
    EXPECT_EQ(bar()->CurrentKind(), CMessageBar::Kind::Positive);
    EXPECT_TRUE(barButtons().isEmpty());
}

// The search under the real progress loop: its thread wakes the loop, and
// the loop ends with what it found.
class BesideSearchLive : public LiveWindowTest {};

TEST_F(BesideSearchLive, EndsUnderTheRealProgressLoopWithTheListFound)
{
    const QString dir = m_tmp.path() + QLatin1Char('/');
    // Each file closes at the end of its turn, so both are complete on disk before the search
    // starts.
    for (const auto& [name, bytes] : {std::pair<const char*, QByteArray>{"image.iso", "abc"},
                                      {"SHA256SUMS", kSha256Abc + "  image.iso\n"}}) {
        QFile f(dir + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    CBesideSearch search(dir + QStringLiteral("image.iso"));
    // RunProgress comes back once the search has ended, so the result is read only after it.
    m_ui.RunProgress(search);
    ASSERT_TRUE(search.Result().found.has_value());
    EXPECT_EQ(search.Result().found->listPath, dir + QStringLiteral("SHA256SUMS"));
    EXPECT_EQ(search.Result().found->algorithm, Algorithm::SHA256);
    EXPECT_FALSE(search.Result().stopped);
    // The list holds a single line, and it names the file.
    EXPECT_EQ(search.Progress().linesRead, 1);
}

} // namespace
