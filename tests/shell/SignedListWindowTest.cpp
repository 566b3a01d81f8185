// A signed list in the window: the message bar says what its signature is, in its colour, and Import Key.
#include "MessageBar.h"
#include "ShellFixture.h"
#include "Signatures.h"
#include "TestKeyring.h"

#include <QCryptographicHash>
#include <QFile>
#include <QToolButton>

namespace {

using Kind = CMessageBar::Kind;

// Opens checksum lists with real detached signatures in a shown main window and reads the message
// bar's text, colour and buttons. A test writes the list into its own folder, signs it, and opens
// it through the menu command with a scripted file dialog; the bar is read once the event loop has
// run. Signatures come from gpg keyrings made for the tests. The signer's keyring is shared by the
// whole suite while the window and folder are new for each test, so a key that one test imports is
// still there for the tests after it.
class SignedListWindow : public ShellTest
{
protected:
    static void SetUpTestSuite()
    {
        s_signer = std::make_unique<testkeys::Keyring>(QStringLiteral("Signer <signer@example.org>"));
        s_signer->Use();
    }
    // Releases the keyring at the end of the suite instead of leaving it to the destruction of
    // statics at exit.
    static void TearDownTestSuite() { s_signer.reset(); }

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // key.
        ASSERT_TRUE(s_signer->Ok()) << "gpg could not make the test key";
        // The view exists only after ShellTest::SetUp, and the service has to be in place before
        // the first list is opened.
        view()->GetCheckList().SetSignatureService(&SystemSignatures());
        for (const char* name : {"a", "b"}) {
            write(QLatin1String(name), QByteArray("bytes of ") + name);
            // A line in sha256sum's format: 64 hex digits, two spaces, the name and a newline. The
            // digests match the files just written, so a run over this list passes.
            m_list += QCryptographicHash::hash(QByteArray("bytes of ") + name, QCryptographicHash::Sha256).toHex()
                      + "  " + name + "\n";
        }
    }

    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // The assertions leave only this helper, not the calling test; the same holds for command.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    void command(unsigned id)
    {
        QAction* action = menuAction(id);
        ASSERT_NE(action, nullptr);
        action->trigger();
        // Gives updates that wait for the event loop their turn before the caller looks at the
        // bar.
        idle();
    }
    void open(const QString& name)
    {
        // The answer must be ready first, because the command asks for the file while it runs.
        ui.AnswerFileDialog(path(name));
        command(res::ID_FILE_OPEN);
    }
    CMessageBar* bar() const { return frame->findChild<CMessageBar*>(QStringLiteral("messageBar")); }
    QString good(const testkeys::Keyring& key) const
    {
        // The fingerprint is new with each generated key, so the expected text is put together
        // from the key.
        return QStringLiteral("Good signature from ") + key.UserId() + QStringLiteral(" (key ")
               + signatures::GroupsOfFour(key.Fingerprint()) + QStringLiteral(").");
    }

    static inline std::unique_ptr<testkeys::Keyring> s_signer;
    QTemporaryDir m_dir;
    QByteArray m_list;
};

// The bar after the load and after a run: the signature first, in the
// colour of the greater concern of the two.
TEST_F(SignedListWindow, TheBarSaysTheSignatureAtLoadAndAtTheStartOfEveryRun)
{
    const QString bad = QStringLiteral("BAD signature: SHA256SUMS was changed after it was signed. "
                                       "Do not trust its digests.");
    struct Case {
        const char* name;
        bool sign, changeAfter;
        QString loadText;           // empty: the bar stays closed
        // The two kinds are separate because a run reports its own result as well: in the bad case
        // all files pass, yet the bar must stay at Error.
        Kind loadKind, runKind;
    };
    const Case cases[] = {
        {"unsigned", false, false, QString(), Kind::Positive, Kind::Positive},
        {"good", true, false, good(*s_signer), Kind::Positive, Kind::Positive},
        {"bad", true, true, bad, Kind::Error, Kind::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the signature of the case before, so each case starts unsigned.
        QFile::remove(path(QStringLiteral("SHA256SUMS.sig")));
        write(QStringLiteral("SHA256SUMS"), m_list);
        if (c.sign) {
            ASSERT_TRUE(s_signer->SignDetached(path(QStringLiteral("SHA256SUMS"))));
        }
        // Changed in a way that still passes: only the signature can tell.
        if (c.changeAfter)
            write(QStringLiteral("SHA256SUMS"), m_list + "# changed\n");
        open(QStringLiteral("SHA256SUMS"));
        // Two rows in the bad case too: the added # line is a comment and makes no row.
        ASSERT_EQ(list().GetItemCount(), 2);
        if (c.loadText.isEmpty()) {
            EXPECT_FALSE(bar()->IsOpen());
        } else {
            ASSERT_TRUE(bar()->IsOpen());
            EXPECT_EQ(bar()->Text(), c.loadText);
            EXPECT_EQ(bar()->CurrentKind(), c.loadKind);
            EXPECT_TRUE(bar()->ActionTexts().isEmpty());
        }
        command(res::ID_MD5_RUN);
        ASSERT_TRUE(bar()->IsOpen());
        // The signature's line stays above the result: the unsigned case shows only "All 2 files
        // passed", the signed ones show two lines.
        const QString before = c.loadText.isEmpty() ? QString() : c.loadText + QLatin1Char('\n');
        EXPECT_EQ(bar()->Text(), before + QStringLiteral("All 2 files passed"));
        EXPECT_EQ(bar()->CurrentKind(), c.runKind);
    }
}

// A key not in the keyring: the bar's Import Key asks for a key file, shows
// the key and asks, imports it, and the list's signature is checked again.
TEST_F(SignedListWindow, ImportKeyFromTheBarImportsTheKeyAndChecksAgain)
{
    // Use is called only on s_signer, so this key can sign the list while the keyring that checks
    // it does not hold it.
    const testkeys::Keyring newcomer(QStringLiteral("Newcomer <new@example.org>"));
    ASSERT_TRUE(newcomer.Ok());
    write(QStringLiteral("SHA256SUMS"), m_list);
    ASSERT_TRUE(newcomer.SignDetached(path(QStringLiteral("SHA256SUMS")), true));
    ASSERT_TRUE(newcomer.ExportPublicKey(path(QStringLiteral("newcomer.asc"))));
    open(QStringLiteral("SHA256SUMS"));
    ASSERT_TRUE(bar()->IsOpen());
    EXPECT_EQ(bar()->Text(), QStringLiteral("Signed by key ") + signatures::GroupsOfFour(newcomer.Fingerprint())
                                 + QStringLiteral(", which is not in your keyring."));
    EXPECT_EQ(bar()->CurrentKind(), Kind::Warning);
    EXPECT_EQ(bar()->ActionTexts(), QStringList{QStringLiteral("Import Key\u2026")});
    auto* button = bar()->findChild<QToolButton*>(QStringLiteral("messageBarAction"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());

    // Both answers are set before the click, because the handler asks for the file and then for
    // consent.
    ui.AnswerFileDialog(path(QStringLiteral("newcomer.asc")));
    ui.boxAnswers.push_back(IDYES);
    QTest::mouseClick(button, Qt::LeftButton);
    idle();
    // Exactly one box: the question. The outcome is reported in the bar, not in a second box.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(signatures::GroupsOfFour(newcomer.Fingerprint())));
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("Newcomer <new@example.org>")));
    EXPECT_TRUE(s_signer->Holds(newcomer.Fingerprint()));
    ASSERT_TRUE(bar()->IsOpen());
    EXPECT_EQ(bar()->Text(), good(newcomer));
    EXPECT_EQ(bar()->CurrentKind(), Kind::Positive);
    // Checking the signature again must not add the list's rows a second time.
    EXPECT_EQ(list().GetItemCount(), 2);
}

// Messages of one command add up: each on a line, each button kept, the
// bar in the colour of the most concerning.
TEST_F(SignedListWindow, TheBarHoldsSeveralMessagesAndButtons)
{
    int first = 0, second = 0;
    bar()->ShowMessage(Kind::Positive, QStringLiteral("one"), QStringLiteral("First"), [&] { ++first; });
    // The most serious message is put in the middle, so neither the first kind (Positive) nor the
    // last (Warning) can pass for the greatest.
    bar()->AddMessage(Kind::Error, QStringLiteral("two"), {{QStringLiteral("Second"), [&] { ++second; }}});
    bar()->AddMessage(Kind::Warning, QStringLiteral("three"));
    EXPECT_EQ(bar()->Text(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(bar()->CurrentKind(), Kind::Error);
    // The third message brings no button, so three lines go with two buttons.
    EXPECT_EQ(bar()->ActionTexts(), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    auto* button2 = bar()->findChild<QToolButton*>(QStringLiteral("messageBarAction2"));
    ASSERT_NE(button2, nullptr);
    QTest::mouseClick(button2, Qt::LeftButton);
    // A click runs the action of its own button only, and closes the bar.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(bar()->IsOpen());
    // Shown anew, a message stands alone again.
    bar()->ShowMessage(Kind::Positive, QStringLiteral("alone"));
    EXPECT_EQ(bar()->Text(), QStringLiteral("alone"));
    EXPECT_TRUE(bar()->ActionTexts().isEmpty());
    // The old pointer is used after ShowMessage, so the bar has to hide a spare button and not
    // delete it.
    EXPECT_FALSE(button2->isVisible());
}

} // namespace
