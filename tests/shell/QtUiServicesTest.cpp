// Qt's dialogs behind the user-interface services: icons, captions, file dialog forms.
#include "ModalAnswer.h"
#include "QtUiServices.h"
#include "FileName.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Runs QtUiServices against Qt's real dialogs and checks both what they show and what the caller
// gets back. The dialog calls block until the dialog closes, so a test arms a callback first, with
// WhenModal or a timer of its own, and then makes the call. The callback runs inside the dialog's
// event loop, copies properties into locals and closes the dialog. The checks follow once the call
// has returned, starting with `answered`, because the locals hold only their starting values if
// the callback never ran. The wildcard, icon and line-cutting rules are checked through static
// functions, without a dialog.
class QtUiServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setWindowTitle(QStringLiteral("main"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ui.SetMainWindow(&window);
    }
    QMainWindow window;
    // Declared after window and so destroyed before it: the pointer given to SetMainWindow stays
    // valid for as long as ui lives.
    QtUiServices ui;
};

} // namespace

TEST_F(QtUiServicesTest, IconFollowsTheBoxType)
{
    // In the Windows values the icon is a small number inside the type, not one flag per icon:
    // MB_ICONEXCLAMATION (0x30) contains the bits of MB_ICONSTOP (0x10) and MB_ICONQUESTION
    // (0x20). Testing single bits would give Critical for a warning. The MB_SYSTEMMODAL row checks
    // that bits outside the icon part do not disturb the result.
    struct Case { unsigned type; QMessageBox::Icon icon; };
    const Case cases[] = {
        {MB_OK | MB_ICONSTOP, QMessageBox::Critical},
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning},
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Information},
        {MB_OK | MB_ICONQUESTION, QMessageBox::Question},
        {MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL, QMessageBox::Warning},
        {MB_OK, QMessageBox::NoIcon},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtUiServices::IconFromType(c.type), c.icon) << c.type;
}

TEST_F(QtUiServicesTest, MessageBoxIsModalToTheMainWindowWithCaptionTextAndIcon)
{
    bool answered = false;
    QString title, text;
    // These starting values differ from the expected ones, so a property that was never read
    // cannot pass.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    bool modal = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        parent = box->parentWidget();
        modal = box->isModal();
        // With OK as the only button, Qt lets Escape press it, which is why the result below is
        // IDOK and not a cancel code.
        QTest::keyClick(box, Qt::Key_Escape);
    }, &answered);
    // Markup-like text is shown as it is; a name's undecodable byte as its escape.
    const int result = ui.MessageBox(QStringLiteral("velmora"),
                                     QString::fromUtf16(u"/tmp/<b>x</b>\xdce9 was not found."),
                                     MB_OK | MB_ICONSTOP);
    ASSERT_TRUE(answered);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(title, QStringLiteral("velmora"));
    // An undecodable byte travels as the lone surrogate 0xDC00 plus the byte: 0xDCE9 is byte 0xE9,
    // shown as the four characters \xE9.
    EXPECT_EQ(text, QStringLiteral("/tmp/<b>x</b>\\xE9 was not found."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(parent, &window);
    EXPECT_TRUE(modal);
}

TEST_F(QtUiServicesTest, OpenFormTakesAnyTypedNameAndNeverPreselectsAWildcard)
{
    QTemporaryDir dir;
    // This file is never created. A dialog that accepts only existing files would refuse the name
    // and stay open.
    const QString missing = dir.filePath(QStringLiteral("not-there.bin"));
    bool answered = false;
    QString preselected, title;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        mode = dialog->acceptMode();
        filters = dialog->nameFilters();
        // The line edit inside Qt's own dialog goes by this object name. It must be read before
        // selectFile, which replaces its text.
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            preselected = edit->text();
        dialog->selectFile(missing);
        // QFileDialog redeclares accept as protected, so the call goes through QDialog; being
        // virtual, it still reaches QFileDialog's version.
        static_cast<QDialog*>(dialog)->accept();   // the file dialog's own checks run
    }, &answered);
    FileDialogRequest request;
    request.bOpenFileDialog = true;
    request.defaultExt = QStringLiteral("*.*");
    // A wildcard in place of a name must leave the name field empty, as checked below.
    request.fileName = QStringLiteral("*.*");
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    const auto result = ui.DoModalFileDialog(request);
    ASSERT_TRUE(answered);
    EXPECT_EQ(title, QStringLiteral("Open"));
    EXPECT_EQ(mode, QFileDialog::AcceptOpen);
    EXPECT_TRUE(preselected.isEmpty()) << preselected.toStdString();
    // The request carries no filter, so either no filter at all or Qt's own default entry is
    // right.
    EXPECT_TRUE(filters.isEmpty() || filters == QStringList{QStringLiteral("All Files (*)")})
        << filters.join(QStringLiteral(";;")).toStdString();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->pathName, missing);
    EXPECT_EQ(result->fileName, QStringLiteral("not-there.bin"));
}

TEST_F(QtUiServicesTest, AChosenNameThatIsNotUtf8ComesBackAsItsBytes)
{
    // Qt's dialog shows the byte 0xE9 as U+FFFD; the choice still names the
    // Latin-1 file, not its UTF-8 twin.
    QTemporaryDir dir;
    // The name is built as raw bytes and created with open(2), because a QString decoded from it
    // would already have lost the byte 0xE9.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9.txt";
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The twin has the same visible name in valid UTF-8 (C3 A9). With both files present, a choice
    // mapped back to the wrong one still names an existing file, and only the byte comparison
    // below tells them apart.
    QFile twin(dir.filePath(QString::fromUtf8("caf\xc3\xa9.txt")));
    ASSERT_TRUE(twin.open(QIODevice::WriteOnly));
    bool answered = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->selectFile(QFile::decodeName(latin1));
        static_cast<QDialog*>(dialog)->accept();
    }, &answered);
    const auto result = ui.DoModalFileDialog(FileDialogRequest{});
    ::unlink(latin1.constData());
    // The Latin-1 file is already unlinked here, so an assertion that ends the test early does not
    // skip its removal.
    ASSERT_TRUE(answered);
    ASSERT_TRUE(result.has_value());
    // The path is compared as encoded bytes; the short name is compared in its UTF-16 form, where
    // byte 0xE9 is U+DCE9.
    EXPECT_EQ(FileName::Encode(result->pathName), latin1);
    EXPECT_EQ(result->fileName, QString::fromUtf16(u"caf\xdce9.txt"));
}

TEST_F(QtUiServicesTest, OpenFormConvertsTheFilterAndCancelGivesNothing)
{
    bool answered = false;
    QStringList filters;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        dialog->reject();
    }, &answered);
    FileDialogRequest request;
    request.bOpenFileDialog = true;
    request.filter = QStringLiteral("MD5SUMS File (MD5SUM*.*)|MD5SUMS.*|All Files (*.*)|*.*||");
    const auto result = ui.DoModalFileDialog(request);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(result.has_value());
    // MD5SUMS.* gains a second pattern without the dot, and *.* becomes *, since Qt's patterns
    // take the dot literally. The label keeps its own parentheses and the patterns follow in a new
    // pair.
    EXPECT_EQ(filters, (QStringList{"MD5SUMS File (MD5SUM*.*) (MD5SUMS.* MD5SUMS)", "All Files (*.*) (*)"}));
}

// Windows wildcards as Qt patterns: a list named plain MD5SUMS, or a file
// without any dot, must stay visible under the list filters.
TEST(QtNameFilterTest, WindowsWildcardsKeepNamesWithoutAnExtension)
{
    // A Windows filter is a run of label|patterns pairs closed by a double bar, with semicolons
    // between patterns. Qt wants "label (patterns)" with spaces between patterns and ;; between
    // entries. An empty filter stays empty.
    struct Case { const char* windows; const char* qt; };
    const Case cases[] = {
        {"MD5SUMS File (MD5SUM*.*)|MD5SUMS.*|All Files (*.*)|*.*||",
         "MD5SUMS File (MD5SUM*.*) (MD5SUMS.* MD5SUMS);;All Files (*.*) (*)"},
        {"Text (*.txt;*.log)|*.txt;*.log||", "Text (*.txt;*.log) (*.txt *.log)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtUiServices::NameFilterFromWindowsFilter(QString::fromLatin1(c.windows)).toStdString(),
                  std::string(c.qt));

    const QString qtFilter = QtUiServices::NameFilterFromWindowsFilter(
        QStringLiteral("MD5SUMS File (MD5SUM*.*)|MD5SUMS.*|All Files (*.*)|*.*||"));
    const QStringList groups = qtFilter.split(QStringLiteral(";;"));
    const auto patternsOf = [](const QString& group) {
        // The last parenthesis is the right one because the label may hold a pair too. For "All
        // Files (*.*) (*)", 19 characters long, open is 16, and mid(17, 1) gives "*".
        const qsizetype open = group.lastIndexOf(QLatin1Char('('));
        return group.mid(open + 1, group.size() - open - 2).split(QLatin1Char(' '));
    };
    ASSERT_EQ(groups.size(), 2);
    for (const char* name : {"MD5SUMS", "MD5SUMS.txt"})
        EXPECT_TRUE(QDir::match(patternsOf(groups[0]), QString::fromLatin1(name))) << name;
    // The added pattern must not widen the filter to unrelated names.
    EXPECT_FALSE(QDir::match(patternsOf(groups[0]), QStringLiteral("notes.txt")));
    for (const char* name : {"MD5SUMS", "README", "a.b"})
        EXPECT_TRUE(QDir::match(patternsOf(groups[1]), QString::fromLatin1(name))) << name;
}

TEST_F(QtUiServicesTest, SaveFormPreselectsTheNameAndAsksBeforeReplacing)
{
    QTemporaryDir dir;
    bool answered = false;
    QString preselected, title;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    bool confirms = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        mode = dialog->acceptMode();
        // Qt's option is the negative one, so confirmation is on when it is not set.
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            preselected = edit->text();
        dialog->setDirectory(dir.path());
        // The folder is new and empty, so accept has nothing to replace and opens no nested
        // question that would wait for an answer.
        dialog->selectFile(dir.filePath(QStringLiteral("MD5SUMS")));
        static_cast<QDialog*>(dialog)->accept();   // the file dialog's own checks run
    }, &answered);
    FileDialogRequest request;
    request.bOpenFileDialog = false;
    request.fileName = QStringLiteral("MD5SUMS");
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = QStringLiteral("MD5SUMS Files (MD5SUM*.*)|MD5SUMS.*|AllFiles (*.*)|*.*||");
    const auto result = ui.DoModalFileDialog(request);
    ASSERT_TRUE(answered);
    EXPECT_EQ(title, QStringLiteral("Save As"));
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_TRUE(confirms);
    EXPECT_EQ(preselected, QStringLiteral("MD5SUMS"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->pathName, dir.filePath(QStringLiteral("MD5SUMS")));
    EXPECT_EQ(result->fileName, QStringLiteral("MD5SUMS"));
}

// A line of a box longer than 1,024 characters is cut in the middle; the
// words around a path stay, as do its start and end.
TEST(QtBoxText, LongLinesAreCutInTheMiddle)
{
    const QString path1k = QLatin1Char('/') + QString(1023, QLatin1Char('a'));   // exactly the limit
    const QString longPath = QStringLiteral("/start") + QString(5000, QLatin1Char('m')) + QStringLiteral("end");
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");   // a surrogate pair
    // A cut line keeps 511 characters, the ellipsis and 512 characters, 1,024 in all; a line of
    // 1,025 therefore loses two characters. In pairsStayWhole the 511th character is the first
    // half of a pair and the 512th from the end is a second half; both halves are dropped, leaving
    // 510 + 1 + 511 = 1,022. Escapes are written after the cut, so the last row's result is 1,030
    // long, over the limit.
    const struct {
        const char* name;
        QString text;
        QString shown;
    } rows[] = {
        {"short", QStringLiteral("/tmp/x was not found."), QStringLiteral("/tmp/x was not found.")},
        {"atTheLimit", path1k, path1k},
        {"overByOne", path1k + QLatin1Char('z'), path1k.left(511) + QChar(0x2026) + (path1k + QLatin1Char('z')).right(512)},
        {"eachLine", longPath + QStringLiteral("\nsecond\n") + longPath,
         longPath.left(511) + QChar(0x2026) + longPath.right(512) + QStringLiteral("\nsecond\n")
             + longPath.left(511) + QChar(0x2026) + longPath.right(512)},
        // The cut falls between the halves of a pair on both sides: the pairs go whole.
        {"pairsStayWhole", QString(510, QLatin1Char('a')) + emoji + QString(1000, QLatin1Char('b')) + emoji
                               + QString(511, QLatin1Char('c')),
         QString(510, QLatin1Char('a')) + QChar(0x2026) + QString(511, QLatin1Char('c'))},
        // An undecodable byte is cut as one character and then shown as its escape.
        {"escapesAfterTheCut", QString::fromUtf16(u"\xdce9") + QString(2000, QLatin1Char('x')) + QString::fromUtf16(u"\xdcff"),
         QStringLiteral("\\xE9") + QString(510, QLatin1Char('x')) + QChar(0x2026) + QString(511, QLatin1Char('x'))
             + QStringLiteral("\\xFF")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString shown = QtUiServices::BoxText(row.text);
        // Sizes are compared first for a short message; the texts are compared as a bool, which
        // keeps thousands of characters out of a failure.
        EXPECT_EQ(shown.size(), row.shown.size());
        EXPECT_TRUE(shown == row.shown);
    }
}

// A file exception for a 1 MiB name shows its box at once, the name cut.
TEST_F(QtUiServicesTest, ABoxForAOneMebibyteNameShowsAtOnce)
{
    const QString name = QStringLiteral("/tmp/") + QString(1 << 20, QLatin1Char('n')) + QStringLiteral("/MD5SUMS");
    const QString message = QStringLiteral("Access to ") + name + QStringLiteral(" was denied.");
    bool answered = false;
    QString text;
    QElapsedTimer sinceCall;
    qint64 shownAfter = -1;
    // Polls every 5 ms from inside the box's own event loop, so the measured time covers preparing
    // the text as well as laying out and showing the box.
    auto* watch = new QTimer(&window);
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box counts as shown only once its window is exposed; until then the next tick looks
        // again.
        if (!box || !box->isVisible() || !QTest::qWaitForWindowExposed(box, 10))
            return;
        // Stopped before Escape is sent, so no later tick overwrites the time.
        watch->stop();
        shownAfter = sinceCall.elapsed();
        answered = true;
        text = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    watch->start(5);
    sinceCall.start();
    ui.MessageBox(QStringLiteral("velmora"), message, MB_OK | MB_ICONEXCLAMATION);
    ASSERT_TRUE(answered);
    // The starting value -1 would also pass this, so the assertion on answered has to come first.
    EXPECT_LT(shownAfter, 500);
    // The message is a single line of over a million characters, so it is cut to exactly the
    // limit, with the ellipsis falling among the n's.
    EXPECT_EQ(text.size(), QtUiServices::kMaxBoxLineChars);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Access to /tmp/nnn"))) << text.left(40).toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("nnn/MD5SUMS was denied."))) << text.right(40).toStdString();
    EXPECT_TRUE(text.contains(QChar(0x2026)));
}
