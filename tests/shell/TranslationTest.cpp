// The window in German and in French: the translation installed as the
// program installs it for the user's locale, then the menu bar, the prompts,
// the status panes, the headings, a run's verdicts and message bar, a box,
// and Qt's own buttons. The cells keep their English: they are list data.
#include "ShellFixture.h"

#include "CheckRow.h"
#include "Texts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include <ostream>

namespace {

struct Language {
    const char* locale;
    QStringList menuBar;
    QString openSingleFilePrompt;   // the File menu's first item, in the message pane
    QString saveTooltip;            // toolbar button 2, Chinese in the source
    QString idle;                   // the message pane with nothing to say
    QStringList headings;
    QString filesPane, passedPane, modifiedPane;   // after one pass and one modification of two files
    QString passedVerdict, modifiedVerdict;        // the "MD5" cell as shown
    QString runSummary;                            // the message bar after the run
    QString cantOpenBox;                           // the box's text after the file's path
    QString yesButton;                             // Qt's own, from qtbase_*.qm
};

void PrintTo(const Language& l, std::ostream* os)
{
    *os << l.locale;
}

const Language kLanguages[] = {
    {"de_DE",
     {"&Datei", "&MD5", "&Bearbeiten", "&Ansicht", "&Hilfe"},
     "Einzelne Datei öffnen",
     "Speichern",
     "Bereit",
     {"Dateipfad", "Dateiname", "MD5", "MD5 (erwartet)"},
     "Dateien: 2",
     "Unverändert: 1",
     "Verändert: 1",
     "Unverändert  ",
     "Verändert",
     "1 verändert, 0 fehlend oder unlesbar, von 2 Dateien",
     ": Die Datei lässt sich nicht öffnen, bitte prüfen Sie sie",
     "&Ja"},
    {"fr_FR",
     {"&Fichier", "&MD5", "É&dition", "&Affichage", "A&ide"},
     "Ouvrir un fichier seul",
     "Enregistrer",
     "Prêt",
     {"Chemin", "Nom du fichier", "MD5", "MD5 attendue"},
     "Fichiers\u00a0: 2",
     "Intacts\u00a0: 1",
     "Modifiés\u00a0: 1",
     "Non modifié  ",
     "Modifié",
     "1 modifié(s), 0 manquant(s) ou illisible(s), sur 2 fichiers",
     "\u00a0: impossible d'ouvrir le fichier, veuillez le vérifier",
     "&Oui"},
};

class TranslatedWindow : public ShellTest, public ::testing::WithParamInterface<Language>
{
protected:
    void SetUp() override
    {
        // As main() does for the user's locale, before any window exists.
        ASSERT_TRUE(res::text::InstallTranslations(QString::fromLatin1(GetParam().locale)));
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        res::text::RemoveTranslations();
    }

    QStringList menuBarTexts() const
    {
        QStringList texts;
        for (QAction* top : frame->menuBar()->actions())
            texts << top->text();
        return texts;
    }
    QStringList headings() const
    {
        QStringList texts;
        for (int c = 0; c < model().columnCount(); ++c)
            texts << model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return texts;
    }
    QString shown(int row, int column) const { return model().index(row, column).data().toString(); }
    QString barText() const
    {
        const QLabel* text = frame->findChild<QLabel*>(QStringLiteral("messageBarText"));
        return text && text->isVisible() ? text->text() : QString();
    }
    static QByteArray Md5Hex(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    }
};

TEST_P(TranslatedWindow, MenusPromptsPanesAndHeadingsAreInTheLanguage)
{
    const Language& l = GetParam();
    EXPECT_EQ(menuBarTexts(), l.menuBar);
    EXPECT_EQ(menuAction(res::ID_FILE_NEW)->statusTip(), l.openSingleFilePrompt);
    QAction* save = toolBar()->actions().value(2);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->toolTip(), l.saveTooltip);
    idle();
    EXPECT_EQ(pane("paneMessage")->text(), l.idle);
    EXPECT_EQ(headings(), l.headings);
    // The settings' names and the title are names: never translated.
    EXPECT_EQ(res::LoadString(res::AFX_IDS_APP_TITLE), QStringLiteral("velmora"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velmora 1.1--Corvel"));
}

TEST_P(TranslatedWindow, ARunShowsItsVerdictsPanesMessageBarAndBoxInTheLanguageWhileTheCellsKeepEnglish)
{
    const Language& l = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("same.txt", "same\n");
    write("changed.txt", "changed since\n");
    write("MD5SUMS", Md5Hex("same\n") + "  same.txt\n" + Md5Hex("before\n") + "  changed.txt\n");
    ui.AnswerFileDialog(dir.filePath(QStringLiteral("MD5SUMS")));
    menuAction(res::ID_FILE_OPEN)->trigger();
    ASSERT_EQ(list().GetItemCount(), 2);
    menuAction(res::ID_MD5_RUN)->trigger();
    idle();

    // Rows come in reverse line order: changed.txt on top.
    EXPECT_EQ(list().GetItemText(0, checkrow::colMD5), QStringLiteral("File Modify"));
    EXPECT_EQ(list().GetItemText(1, checkrow::colMD5), QStringLiteral("File not Modify  ") + Md5Hex("same\n"));
    EXPECT_EQ(shown(0, checkrow::colMD5), l.modifiedVerdict);
    EXPECT_EQ(shown(1, checkrow::colMD5), l.passedVerdict + QString::fromLatin1(Md5Hex("same\n")));
    EXPECT_EQ(pane("paneFiles")->text(), l.filesPane);
    EXPECT_EQ(pane("panePassed")->text(), l.passedPane);
    EXPECT_EQ(pane("paneModified")->text(), l.modifiedPane);
    EXPECT_EQ(barText(), l.runSummary);

    // A file that has gone stops the next run with a box.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("same.txt"))));
    ui.boxes.clear();
    menuAction(res::ID_MD5_CHECK_AGAIN)->trigger();
    idle();
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_TRUE(ui.boxes.back().text.endsWith(l.cantOpenBox)) << ui.boxes.back().text.toStdString();
    EXPECT_EQ(ui.boxes.back().caption, QStringLiteral("velmora"));
}

TEST_P(TranslatedWindow, QtsOwnButtonsComeWithQtsTranslation)
{
    const QString qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QDir(qt).exists(QStringLiteral("qtbase_de.qm")))
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed in " << qt.toStdString();
    QMessageBox box(QMessageBox::Question, QStringLiteral("velmora"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), GetParam().yesButton);
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedWindow, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& row) {
                             return std::string(row.param.locale);
                         });

// Without a translation the window is the English it always was, and a
// language that is not shipped leaves it so.
TEST_F(ShellTest, AnUnshippedLanguageLeavesTheWindowInEnglish)
{
    EXPECT_FALSE(res::text::InstallTranslations(QStringLiteral("ja_JP")));
    EXPECT_EQ(res::LoadMenu(res::IDR_ENGLISH_MENU).front().text, QStringLiteral("File(&F)"));
    EXPECT_EQ(res::Prompt(res::ID_FILE_SAVE_AS), QString::fromUtf16(u"保存文档"));
    EXPECT_EQ(res::FileCountPane(3), QStringLiteral("File Number 3"));
    res::text::RemoveTranslations();
}

} // namespace
