// The core's text unit: English as it always was without a translation,
// Qt's plural forms per language with one, verdict cells that stay English
// while the window shows them translated, path bytes kept as they are, and
// coreutils' texts from coreutils' catalogue under a German C locale.
#include "Texts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <ostream>

// Readable QString values in GoogleTest's failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Installs a language for one test and takes it away after.
class Language
{
public:
    // The install result is kept rather than asserted here, because a fatal GoogleTest assertion
    // can't be used in a constructor. A test asks installed() before it relies on translated text.
    explicit Language(const char* locale) : m_installed(res::text::InstallTranslations(QString::fromLatin1(locale))) {}
    // Runs even when the install failed. RemoveTranslations() isn't told which language to take
    // away, so keep the lifetimes of two Language objects from overlapping.
    ~Language() { res::text::RemoveTranslations(); }
    bool installed() const { return m_installed; }

private:
    bool m_installed;
};

struct PluralCase {
    const char* locale;   // nullptr: no translation
    std::int64_t count;
    const char* unreadFiles;   // UnreadFilesText(count, {"r"}) up to its reasons
};

// Stands in the same namespace as PluralCase so that GoogleTest finds it by argument-dependent
// lookup. The null check matters, since streaming a null char pointer is undefined.
void PrintTo(const PluralCase& c, std::ostream* os)
{
    *os << (c.locale ? c.locale : "English") << " " << c.count;
}

class TextsPlural : public ::testing::TestWithParam<PluralCase>
{
};

TEST_P(TextsPlural, CountsTakeTheLanguagesForms)
{
    const PluralCase& c = GetParam();
    // Optional, so that a case without a locale installs nothing, and declared outside the if so
    // that the translation lasts until the test body ends.
    std::optional<Language> language;
    if (c.locale) {
        language.emplace(c.locale);
        ASSERT_TRUE(language->installed());
    }
    // Section 0 is the heading line. The count and the list of reasons are separate arguments, so
    // a count of 0 or 5 goes with the single reason "r"; sections 1 to 2 below are the blank line
    // and that reason, and whatever follows them isn't compared.
    EXPECT_EQ(res::text::UnreadFilesText(c.count, {QStringLiteral("r")}).section(QLatin1Char('\n'), 0, 0),
              QString::fromUtf8(c.unreadFiles));
    // What the box lists comes after a blank line, one reason a line.
    EXPECT_EQ(res::text::UnreadFilesText(c.count, {QStringLiteral("r")}).section(QLatin1Char('\n'), 1, 2),
              QStringLiteral("\nr"));
}

INSTANTIATE_TEST_SUITE_P(Table, TextsPlural, ::testing::Values(
    PluralCase{nullptr, 1, "1 file could not be read:"},
    PluralCase{nullptr, 2, "2 files could not be read:"},
    PluralCase{nullptr, 0, "0 files could not be read:"},
    PluralCase{"de_DE", 1, "1 Datei konnte nicht gelesen werden:"},
    PluralCase{"de_DE", 2, "2 Dateien konnten nicht gelesen werden:"},
    PluralCase{"de_DE", 0, "0 Dateien konnten nicht gelesen werden:"},
    // French counts 0 as one.
    PluralCase{"fr_FR", 0, "0 fichier n'a pas pu être lu\u00a0:"},
    PluralCase{"fr_FR", 1, "1 fichier n'a pas pu être lu\u00a0:"},
    PluralCase{"fr_FR", 5, "5 fichiers n'ont pas pu être lus\u00a0:"}));

TEST(Texts, EnglishIsAsItAlwaysWasWithoutATranslation)
{
    // The last line counts what the list leaves out: 3 unread files less the 2 reasons given is 1
    // more.
    EXPECT_EQ(res::text::UnreadFilesText(3, {QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("3 files could not be read:\n\na\nb\n... and 1 more."));
    EXPECT_EQ(res::text::SaveOverSourceListText(QStringLiteral("/l/MD5SUMS"), 1),
              QStringLiteral("Saving here writes this check's results in place of the expected digests that "
                             "/l/MD5SUMS holds; 1 expected digests will be lost. Save anyway?"));
    // Markers inside a path must survive. With chained arg() calls, the 7 would land in the path's
    // own %1 and give "/l/7%2".
    EXPECT_EQ(res::text::NotAListText(QStringLiteral("/l/%1%2"), 7),
              QStringLiteral("/l/%1%2 is not a checksum list: line 7 is longer than 1 MiB."));
    EXPECT_EQ(res::text::CantOpenText(QStringLiteral("/f")), QStringLiteral("/fCan't Open File Please Check it"));
    // The %1 is still in the returned text, for the caller to put the file's name in.
    EXPECT_EQ(res::text::FileErrorText(2), QStringLiteral("%1 was not found."));
    // A code without a text of its own gives a null string, not merely an empty one.
    EXPECT_TRUE(res::text::FileErrorText(15).isNull());
    EXPECT_EQ(res::text::OpenListFilter(QStringLiteral("*.md5")),
              QStringLiteral("Checksum lists|*.md5|MD5SUMS File (MD5SUM*.*)|MD5SUMS.*|All Files (*.*)|*.*||"));
}

TEST(Texts, VerdictCellsStayEnglishAndAreShownInTheLanguage)
{
    const QString digest = QStringLiteral("0123456789abcdef0123456789abcdef");
    const Language german("de_DE");
    ASSERT_TRUE(german.installed());
    // The cell functions return English although German is installed; only ShownCell translates.
    EXPECT_EQ(res::text::PassedCell(digest), QStringLiteral("File not Modify  ") + digest);
    EXPECT_EQ(res::text::ModifiedCell(), QStringLiteral("File Modify"));
    // In a passed cell only the words before the digest change. "File Modify later" begins like a
    // verdict yet must come back untouched, so matching the start of a cell isn't enough for the
    // modified verdict.
    const struct {
        QString cell, shown;
    } rows[] = {
        {res::text::PassedCell(digest), QStringLiteral("Unverändert  ") + digest},
        {res::text::ModifiedCell(), QStringLiteral("Verändert")},
        {res::text::MissingCell(), QStringLiteral("Fehlt")},
        {res::text::UnreadableCell(), QStringLiteral("Nicht lesbar")},
        {digest, digest},                                    // a digest of a row added alone
        {QStringLiteral("File Modify later"), QStringLiteral("File Modify later")},   // not a verdict
        {QString(), QString()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(res::text::ShownCell(row.cell), row.shown);
}

TEST(Texts, PathBytesSurviveATranslatedLine)
{
    const Language german("de_DE");
    ASSERT_TRUE(german.installed());
    // A lone E9 byte is invalid UTF-8, so decoding the path into a QString and encoding it again
    // would replace it. The line is therefore compared as bytes, with UTF-8 German around the raw
    // path.
    const QByteArray path("/home/\xE9t\xE9/velmora.conf");   // Latin-1 bytes, not UTF-8
    EXPECT_EQ(res::text::SettingsNotSavedLine(path, QStringLiteral("Keine Berechtigung")),
              QByteArray("velmora: die Einstellungen konnten nicht in ") + path
                  + QByteArray(" gespeichert werden: Keine Berechtigung\n"));
    EXPECT_EQ(res::text::InvalidThreadsText("\xFF"), QByteArray("ungültige Anzahl an Threads: „\xFF“"));
}

TEST(Texts, InstallingAndRemovingTellTablesToBuildAgain)
{
    // Compared only for a change, since earlier tests in the same process may already have moved
    // the number.
    const int before = res::text::TranslationGeneration();
    {
        // The inner block ends this object's life, so the check after it sees English again.
        const Language french("fr_FR");
        EXPECT_TRUE(french.installed());
        EXPECT_NE(res::text::TranslationGeneration(), before);
        EXPECT_EQ(res::text::FileErrorText(2), QStringLiteral("%1 est introuvable."));
    }
    EXPECT_EQ(res::text::FileErrorText(2), QStringLiteral("%1 was not found."));
    const Language japanese("ja_JP");
    EXPECT_FALSE(japanese.installed()) << "no Japanese translation ships";
    EXPECT_EQ(res::text::FileErrorText(2), QStringLiteral("%1 was not found."));
}

// coreutils' catalogue under the C locale the environment would set.
class CoreutilsTexts : public ::testing::Test
{
protected:
    // A skip here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "the locale de_DE.UTF-8 is not generated (scripts/deps.sh generates it as root)";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CoreutilsTexts, ComeFromCoreutilsCatalogueWithItsPluralForms)
{
    EXPECT_EQ(res::text::OkWord(), QByteArray("OK"));
    EXPECT_EQ(res::text::FailedWord(), QByteArray("FEHLSCHLAG"));
    EXPECT_EQ(res::text::FailedOpenOrReadWord(), QByteArray("FEHLSCHLAG öffnen oder lesen"));
    EXPECT_EQ(res::text::MismatchedWarning(1), QByteArray("WARNUNG: 1 berechnete Prüfsumme passte NICHT"));
    EXPECT_EQ(res::text::MismatchedWarning(2), QByteArray("WARNUNG: 2 berechnete Prüfsummen passten NICHT"));
    // The line number is larger than 32 bits can hold, so a narrower parameter would show up here.
    // The escaped bytes are U+2010, a hyphen that differs from the ASCII one.
    EXPECT_EQ(res::text::ImproperlyFormattedLine("L", 12345678901, "SHA256"),
              QByteArray("L: 12345678901: nicht korrekt formatierte SHA256\xE2\x80\x90Prüfsummenzeile"));
    EXPECT_EQ(res::text::NoProperlyFormattedLines("'a b'"),
              QByteArray("'a b': keine korrekt formatierte Prüfsummenzeile gefunden"));
    // Switching the locale within the test shows that the words are looked up on each call; a text
    // cached from the German calls would fail here.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(res::text::FailedWord(), QByteArray("FAILED"));
    EXPECT_EQ(res::text::MismatchedWarning(2), QByteArray("WARNING: 2 computed checksums did NOT match"));
}

} // namespace

// The application object lives on main's stack, so it exists before the first test installs a
// translator and outlasts the last one.
int main(int argc, char** argv)
{
    // Translators are installed into a core application; no display.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
