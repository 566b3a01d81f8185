// Signed lists: the signature beside a list, or around it, checked as the list loads, with keyrings made here.
#include "ByteStream.h"
#include "CheckRow.h"
#include "CheckTestSupport.h"
#include "ListFile.h"
#include "Signatures.h"
#include "TestKeyring.h"

#include <QCryptographicHash>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace checktest;

namespace {

using Verdict = SignatureCheck::Verdict;

// The program's keyring (the signer's), and a key it does not hold. These
// run gpg through GPGME, which forks it from the check's thread: they stay
// out of the ThreadSanitizer run, and SignedListThreads below covers the
// same threads with a service that runs nothing.
class GpgSignedList : public CheckFixture
{
protected:
    static void SetUpTestSuite()
    {
        s_signer = std::make_unique<testkeys::Keyring>(QStringLiteral("Signer <signer@example.org>"));
        s_stranger = std::make_unique<testkeys::Keyring>(QStringLiteral("Stranger <stranger@example.org>"));
        s_signer->Use();
    }
    static void TearDownTestSuite()
    {
        s_signer.reset();
        s_stranger.reset();
    }

    void SetUp() override
    {
        CheckFixture::SetUp();
        ASSERT_TRUE(s_signer->Ok() && s_stranger->Ok()) << "gpg could not make the test keys";
        m_commands.SetSignatureService(&SystemSignatures());
        m_commands.SetSignatureHandler([this](const SignatureCheck& check) { m_told.push_back(check); });
    }

    // Files a, b, c and a SHA256SUMS naming them.
    QByteArray MakeFiles()
    {
        QByteArray list;
        for (const char* name : {"a", "b", "c"}) {
            WriteFile(PathOf(QLatin1String(name)), QByteArray("bytes of ") + name);
            list += QCryptographicHash::hash(QByteArray("bytes of ") + name, QCryptographicHash::Sha256).toHex()
                    + "  " + name + "\n";
        }
        return list;
    }

    bool Load(const QString& name)
    {
        m_told.clear();
        return m_commands.LoadListFile(PathOf(name));
    }

    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            names << m_list.GetItemText(row, checkrow::colFileName);
        return names;
    }

    static inline std::unique_ptr<testkeys::Keyring> s_signer;
    static inline std::unique_ptr<testkeys::Keyring> s_stranger;
    std::vector<SignatureCheck> m_told;   // what the signature handler was told, load by load
};

QString Good(const testkeys::Keyring& key)
{
    return QStringLiteral("Good signature from ") + key.UserId() + QStringLiteral(" (key ")
           + signatures::GroupsOfFour(key.Fingerprint()) + QStringLiteral(").");
}

TEST(SignatureTexts, AClearSignedHeaderIsALineOfItsOwn)
{
    const QByteArray header = signatures::kClearSignedHeader;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool holds;
    };
    const Case cases[] = {
        {"first line", header + "\nHash: SHA256\n", true},
        {"after other lines, CR LF", "a\r\n" + header + "\r\n", true},
        {"the last line, no line end", "a\n" + header, true},
        {"trailing blanks", header + " \t\n", true},
        {"after a byte-order mark", QByteArray(kUtf8Bom) + header + "\n", true},
        {"inside a line", "x" + header + "\n", false},
        {"more after it", header + "x\n", false},
        {"a detached signature", "-----BEGIN PGP SIGNATURE-----\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(signatures::HoldsClearSignedHeader(c.bytes), c.holds);
    }
}

TEST(SignatureTexts, AFingerprintIsShownInGroupsOfFour)
{
    EXPECT_EQ(signatures::GroupsOfFour("5cdca6cc4eb99df23761e84042863fd172c8ffbb"),
              QStringLiteral("5CDC A6CC 4EB9 9DF2 3761 E840 4286 3FD1 72C8 FFBB"));
    EXPECT_EQ(signatures::GroupsOfFour("42863FD172C8FFBB"), QStringLiteral("4286 3FD1 72C8 FFBB"));
    SignatureCheck failed;
    failed.verdict = Verdict::NotChecked;
    failed.reason = QStringLiteral("No such file or directory.");
    EXPECT_EQ(CCheckList::SignatureText(failed, QStringLiteral("/x/SHA256SUMS")),
              QStringLiteral("The signature of SHA256SUMS could not be checked: No such file or directory."));
    EXPECT_TRUE(CCheckList::SignatureText(SignatureCheck{}, QStringLiteral("/x/SHA256SUMS")).isEmpty());
}

// Detached signatures of each kind beside a list: what the message bar is
// told, while the rows are the list's lines whatever the signature says.
TEST_F(GpgSignedList, ADetachedSignatureIsCheckedAsTheListLoads)
{
    struct Case {
        const char* name;
        const char* ending;         // of the signature beside the list
        bool byStranger;            // signed by a key the keyring does not hold
        bool changedAfter;          // the list changed after it was signed
        Verdict verdict;
    };
    const Case cases[] = {
        {"binary, good", ".sig", false, false, Verdict::Good},
        {"armoured, good", ".asc", false, false, Verdict::Good},
        {"binary, list changed", ".sig", false, true, Verdict::Bad},
        {"armoured, list changed", ".asc", false, true, Verdict::Bad},
        {"unknown key", ".sig", true, false, Verdict::UnknownKey},
    };
    const QByteArray list = MakeFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* ending : {".gpg", ".asc", ".sig"})
            QFile::remove(PathOf(QStringLiteral("SHA256SUMS")) + QLatin1String(ending));
        WriteFile(PathOf("SHA256SUMS"), list);
        const testkeys::Keyring& key = c.byStranger ? *s_stranger : *s_signer;
        ASSERT_TRUE(key.SignDetached(PathOf("SHA256SUMS"), QByteArrayView(c.ending) == ".asc"));
        if (c.changedAfter)
            WriteFile(PathOf("SHA256SUMS"), QByteArray(list).replace(" b\n", " B\n"));

        ASSERT_TRUE(Load("SHA256SUMS"));
        EXPECT_EQ(m_list.GetItemCount(), 3);
        ASSERT_EQ(m_told.size(), 1u);
        EXPECT_EQ(m_told[0].verdict, c.verdict);
        EXPECT_EQ(m_doc.m_signature.verdict, c.verdict);
        const QString text = CCheckList::SignatureText(m_doc.m_signature, m_doc.m_strListPath);
        switch (c.verdict) {
        case Verdict::Good:
            EXPECT_EQ(text, Good(*s_signer));
            break;
        case Verdict::Bad:
            EXPECT_EQ(text, QStringLiteral("BAD signature: SHA256SUMS was changed after it was signed. "
                                           "Do not trust its digests."));
            break;
        case Verdict::UnknownKey:
            // The signature names its key by the whole fingerprint.
            EXPECT_EQ(text, QStringLiteral("Signed by key ") + signatures::GroupsOfFour(s_stranger->Fingerprint())
                                + QStringLiteral(", which is not in your keyring."));
            break;
        default:
            ADD_FAILURE() << "no such case";
        }
    }
}

TEST_F(GpgSignedList, AnUnsignedListSaysNothingAndASignatureThatIsNoneCouldNotBeChecked)
{
    WriteFile(PathOf("SHA256SUMS"), MakeFiles());
    ASSERT_TRUE(Load("SHA256SUMS"));
    EXPECT_TRUE(m_told.empty());
    EXPECT_EQ(m_doc.m_signature.verdict, Verdict::Unsigned);

    // Not a signature at all, and a signature file that cannot be read.
    WriteFile(PathOf("SHA256SUMS.asc"), "this is no signature\n");
    ASSERT_TRUE(Load("SHA256SUMS"));
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_EQ(m_told[0].verdict, Verdict::NotChecked);
    EXPECT_FALSE(m_told[0].reason.isEmpty());
    EXPECT_TRUE(CCheckList::SignatureText(m_told[0], m_doc.m_strListPath)
                    .startsWith(QStringLiteral("The signature of SHA256SUMS could not be checked: ")));
    EXPECT_EQ(m_list.GetItemCount(), 3);

    ASSERT_EQ(::chmod(FileName::Encode(PathOf("SHA256SUMS.asc")).constData(), 0), 0);
    if (::geteuid() != 0) {
        ASSERT_TRUE(Load("SHA256SUMS"));
        ASSERT_EQ(m_told.size(), 1u);
        EXPECT_EQ(m_told[0].verdict, Verdict::NotChecked);
    }
}

// A clear-signed list: the rows are the signed text's lines, and lines
// before or after the signed message make no row, even checksum lines.
TEST_F(GpgSignedList, AClearSignedListGivesTheLinesOfItsSignedTextOnly)
{
    const QByteArray list = MakeFiles();
    WriteFile(PathOf("plain"), list);
    ASSERT_TRUE(s_signer->ClearSign(PathOf("plain"), PathOf("signed")));
    const QByteArray signedBytes = ReadFile(PathOf("signed"));
    const QByteArray outside = QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex();
    const QByteArray wrapped = outside + "  before\n# a comment\n" + signedBytes + outside + "  after\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        Verdict verdict;
    };
    const Case cases[] = {
        {"good", signedBytes, Verdict::Good},
        {"good, with lines before and after", wrapped, Verdict::Good},
        {"changed inside the signed text", QByteArray(wrapped).replace("  b\n", "  B\n"), Verdict::Bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(PathOf("CHECKSUM"), c.bytes);
        ASSERT_TRUE(Load("CHECKSUM"));
        ASSERT_EQ(m_told.size(), 1u);
        EXPECT_EQ(m_told[0].verdict, c.verdict);
        const QString second = c.verdict == Verdict::Bad ? QStringLiteral("B") : QStringLiteral("b");
        EXPECT_EQ(Names(), (QStringList{"c", second, "a"}));
        // The armour is no line of the list: nothing was skipped.
        EXPECT_EQ(m_doc.m_nSkippedLines, 0);
        EXPECT_EQ(m_doc.m_nFileCount, 3);
    }
    EXPECT_EQ(CCheckList::SignatureText(m_told[0], m_doc.m_strListPath),
              QStringLiteral("BAD signature: CHECKSUM was changed after it was signed. Do not trust its digests."));
}

// The signed text as the framework has it, checked against what gpg
// signed: escapes undone, trailing blanks dropped, CR LF lines, blank lines,
// and a second message after the first (no part of the list).
TEST_F(GpgSignedList, AClearSignedListsTextIsTheTextGpgSigned)
{
    const QByteArray a = QCryptographicHash::hash("bytes of a", QCryptographicHash::Sha256).toHex();
    const QByteArray b = QCryptographicHash::hash("bytes of b", QCryptographicHash::Sha256).toHex();
    MakeFiles();
    struct Case {
        const char* name;
        QByteArray plain;            // what is clear-signed
        bool secondMessage;          // another signed message follows
        QStringList names;           // the rows, top down
    };
    const Case cases[] = {
        {"dash-escaped lines", "-- made by hand\n" + a + "  a\n-\n" + b + "  b\n", false, {"b", "a"}},
        {"trailing blanks", a + "  a \t \n" + b + "  b\n", false, {"b", "a"}},
        {"CR LF lines", a + "  a\r\n" + b + "  b\r\n", false, {"b", "a"}},
        {"blank lines and no line end at the end", "\n" + a + "  a\n\n\n" + b + "  b", false, {"b", "a"}},
        {"a second message after it", a + "  a\n", true, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(PathOf("plain"), c.plain);
        ASSERT_TRUE(s_signer->ClearSign(PathOf("plain"), PathOf("CHECKSUM")));
        if (c.secondMessage) {
            WriteFile(PathOf("other"), b + "  b\n");
            ASSERT_TRUE(s_signer->ClearSign(PathOf("other"), PathOf("second")));
            WriteFile(PathOf("CHECKSUM"), ReadFile(PathOf("CHECKSUM")) + ReadFile(PathOf("second")));
        }
        ASSERT_TRUE(Load("CHECKSUM"));
        ASSERT_EQ(m_told.size(), 1u);
        EXPECT_EQ(m_told[0].verdict, Verdict::Good) << m_told[0].reason.toStdString();
        EXPECT_EQ(Names(), c.names);
    }

    // A message whose signature was cut off cannot be checked; its rows still come.
    const QByteArray whole = ReadFile(PathOf("CHECKSUM"));
    WriteFile(PathOf("CHECKSUM"), whole.left(whole.indexOf("-----BEGIN PGP SIGNATURE-----")));
    ASSERT_TRUE(Load("CHECKSUM"));
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_EQ(m_told[0].verdict, Verdict::NotChecked);
    EXPECT_EQ(Names(), (QStringList{"a"}));
}

// The verdict stays with the rows: every later run's summary starts with
// it, until the rows are gone.
TEST_F(GpgSignedList, EveryRunOfASignedListStartsWithItsSignature)
{
    WriteFile(PathOf("SHA256SUMS"), MakeFiles());
    ASSERT_TRUE(s_signer->SignDetached(PathOf("SHA256SUMS")));
    ASSERT_TRUE(Load("SHA256SUMS"));
    std::vector<CCheckList::RunSummary> runs;
    m_commands.SetRunEndedHandler([&](const CCheckList::RunSummary& run) { runs.push_back(run); });
    m_commands.OnRunCheck();
    m_commands.OnCheckAgain();
    ASSERT_EQ(runs.size(), 2u);
    for (const CCheckList::RunSummary& run : runs) {
        EXPECT_EQ(run.signature, Verdict::Good);
        EXPECT_EQ(run.signatureNote, Good(*s_signer));
        EXPECT_EQ(run.passed, 3);
    }
    m_commands.OnDeleteAll();
    EXPECT_EQ(m_doc.m_signature.verdict, Verdict::Unsigned);

    // An unsigned list after it has no signature to speak of.
    WriteFile(PathOf("MD5SUMS"), kDigestA.toLatin1() + "  a\n");
    WriteFile(PathOf("a"), kA);
    ASSERT_TRUE(Load("MD5SUMS"));
    m_commands.OnRunCheck();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].signature, Verdict::Unsigned);
    EXPECT_TRUE(runs[2].signatureNote.isEmpty());
}

// Import Key: the box shows the key before anything is imported; No
// imports nothing, Yes imports it and the list is checked again.
TEST_F(GpgSignedList, ImportingTheSigningKeyAsksFirstAndThenChecksAgain)
{
    const testkeys::Keyring newcomer(QStringLiteral("Newcomer <new@example.org>"));
    ASSERT_TRUE(newcomer.Ok());
    WriteFile(PathOf("SHA256SUMS"), MakeFiles());
    ASSERT_TRUE(newcomer.SignDetached(PathOf("SHA256SUMS")));
    ASSERT_TRUE(newcomer.ExportPublicKey(PathOf("newcomer.asc")));
    ASSERT_TRUE(Load("SHA256SUMS"));
    ASSERT_EQ(m_told.size(), 1u);
    ASSERT_EQ(m_told[0].verdict, Verdict::UnknownKey);

    // A file of no key says so, and asks nothing.
    WriteFile(PathOf("notakey.asc"), "hello\n");
    m_ui.AnswerFileDialog(PathOf("notakey.asc"));
    m_told.clear();
    m_commands.OnImportKey();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_TRUE(m_ui.boxes[0].text.startsWith(QStringLiteral("notakey.asc holds no OpenPGP key: ")))
        << m_ui.boxes[0].text.toStdString();
    EXPECT_TRUE(m_told.empty());

    const QString expectedBox = QStringLiteral("Import this key into your keyring?\n\nKey: ")
                                + signatures::GroupsOfFour(newcomer.Fingerprint())
                                + QStringLiteral("\nUser id: Newcomer <new@example.org>");
    m_ui.boxes.clear();
    m_ui.AnswerFileDialog(PathOf("newcomer.asc"));
    m_ui.boxAnswers.push_back(IDNO);
    m_commands.OnImportKey();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, expectedBox);
    EXPECT_EQ(m_ui.boxes[0].type, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
    EXPECT_FALSE(s_signer->Holds(newcomer.Fingerprint()));
    EXPECT_TRUE(m_told.empty());

    m_ui.boxes.clear();
    m_ui.AnswerFileDialog(PathOf("newcomer.asc"));
    m_ui.boxAnswers.push_back(IDYES);
    m_commands.OnImportKey();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, expectedBox);
    EXPECT_TRUE(s_signer->Holds(newcomer.Fingerprint()));
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_EQ(m_told[0].verdict, Verdict::Good);
    EXPECT_EQ(CCheckList::SignatureText(m_told[0], m_doc.m_strListPath), Good(newcomer));
    // The dialog offered key files, from the list's folder.
    EXPECT_EQ(m_ui.dialogs.back().initialFolder, Dir());
}

// A stream whose reader has gone never holds its writer, however far
// ahead the writer was.
TEST(ByteStream, AWriterAheadOfAReaderThatGoesIsLetGo)
{
    CByteStream stream;
    const std::vector<char> block(CByteStream::kMaxHeld, 'x');
    ASSERT_TRUE(stream.Write(block.data(), block.size()));
    bool second = true;
    std::thread writer([&] { second = stream.Write(block.data(), block.size()); });
    char buffer[16];
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), sizeof buffer);
    stream.CloseRead();
    writer.join();
    // The second write either got in before the reader went, or failed.
    stream.CloseWrite();
    EXPECT_FALSE(stream.Write("y", 1));
    (void)second;

    // The reader gets what was held, in order, then the end.
    CByteStream ordered;
    ASSERT_TRUE(ordered.Write("abc", 3));
    ASSERT_TRUE(ordered.Write("de", 2));
    ordered.CloseWrite();
    char out[8] = {};
    EXPECT_EQ(ordered.Read(out, 4), 4u);
    EXPECT_EQ(ordered.Read(out + 4, 4), 1u);
    EXPECT_EQ(QByteArray(out, 5), QByteArray("abcde"));
    EXPECT_EQ(ordered.Read(out, 4), 0u);
}

// A stand-in service that checks in-process: a "signature" is the SHA-256
// of the text it signs, in hex, read in small pieces so that the two
// threads hand the bytes over many times. It can give up without reading
// the text, as GPGME does with a signature it cannot read.
class FakeSignatures final : public ISignatureService
{
public:
    bool giveUp = false;              // return before reading any of the text
    std::atomic<bool> hold{false};    // wait before reading the text while set

    SignatureCheck VerifyDetached(const ReadBytes& signature, const ReadBytes& signedText) override
    {
        const QByteArray expected = ReadAll(signature).trimmed();
        SignatureCheck check;
        if (giveUp) {
            check.verdict = Verdict::NotChecked;
            check.reason = QStringLiteral("Bad data");
            return check;
        }
        while (hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(ReadAll(signedText));
        const bool good = hash.result().toHex() == Unarmoured(expected);
        check.verdict = good ? Verdict::Good : Verdict::Bad;
        check.userId = QStringLiteral("Fake <fake@example.org>");
        check.fingerprint = "00112233445566778899AABBCCDDEEFF00112233";
        return check;
    }
    std::vector<KeyInfo> KeysInFile(const QString&, QByteArray&, QString& error) override
    {
        error = QStringLiteral("No public key");
        return {};
    }
    bool ImportKeys(const QByteArray&, QString&) override { return false; }

    static QByteArray ReadAll(const ReadBytes& read)
    {
        QByteArray all;
        char piece[1000];
        for (long long n; (n = read(piece, sizeof piece)) > 0;)
            all.append(piece, static_cast<qsizetype>(n));
        return all;
    }
    // The hex between a clear-signed message's signature lines, or all of it.
    static QByteArray Unarmoured(const QByteArray& signature)
    {
        const QList<QByteArray> lines = signature.split('\n');
        return lines.size() >= 3 ? lines[1].trimmed() : signature;
    }
};

class SignedListThreads : public CheckFixture
{
protected:
    void SetUp() override
    {
        CheckFixture::SetUp();
        m_commands.SetSignatureService(&m_fake);
        m_commands.SetSignatureHandler([this](const SignatureCheck& check) { m_told.push_back(check); });
    }
    // A list longer than the pipe between the threads holds.
    static QByteArray LongList()
    {
        QByteArray list;
        for (int i = 0; i < 70000; ++i)
            list += QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256).toHex() + "  f"
                    + QByteArray::number(i) + "\n";
        return list;
    }
    static QByteArray Sha256Hex(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }

    FakeSignatures m_fake;
    std::vector<SignatureCheck> m_told;
};

TEST_F(SignedListThreads, BothThreadsHandTheListOverWholeAndNeitherWaitsForTheOther)
{
    const QByteArray list = LongList();
    ASSERT_GT(list.size(), static_cast<qsizetype>(CByteStream::kMaxHeld));
    // The signed text of a clear-signed list has no line end before its signature.
    const QByteArray text = list.chopped(1);
    const QByteArray clear = "# before\n-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" + text
                             + "\n-----BEGIN PGP SIGNATURE-----\n" + Sha256Hex(text)
                             + "\n-----END PGP SIGNATURE-----\nafter\n";
    struct Case {
        const char* name;
        QByteArray list, signature;   // no signature file for an empty one
        bool giveUp;
        Verdict verdict;
    };
    const Case cases[] = {
        {"detached, good", list, Sha256Hex(list), false, Verdict::Good},
        {"detached, changed", list, Sha256Hex(list + "x"), false, Verdict::Bad},
        {"detached, the check gives up", list, Sha256Hex(list), true, Verdict::NotChecked},
        {"clear-signed, good", clear, QByteArray(), false, Verdict::Good},
        {"clear-signed, the check gives up", clear, QByteArray(), true, Verdict::NotChecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(PathOf("SHA256SUMS.sig"));
        WriteFile(PathOf("SHA256SUMS"), c.list);
        if (!c.signature.isEmpty())
            WriteFile(PathOf("SHA256SUMS.sig"), c.signature + "\n");
        m_fake.giveUp = c.giveUp;
        m_told.clear();
        ASSERT_TRUE(m_commands.LoadListFile(PathOf("SHA256SUMS")));
        EXPECT_EQ(m_list.GetItemCount(), 70000);
        EXPECT_EQ(m_list.GetItemText(0, checkrow::colFileName), QStringLiteral("f69999"));
        ASSERT_EQ(m_told.size(), 1u);
        EXPECT_EQ(m_told[0].verdict, c.verdict);
    }

    // A stop part way ends both threads and changes nothing: the check is
    // held until the stop is asked, so the reading cannot end first.
    m_fake.giveUp = false;
    m_ui.onPump = [this](const ProgressInfo&) {
        if (m_ui.stopsRequested > 0)
            m_fake.hold = false;
    };
    for (const char* signature : {"detached", "clear-signed"}) {
        SCOPED_TRACE(signature);
        const bool detached = QByteArrayView(signature) == "detached";
        WriteFile(PathOf("SHA256SUMS"), detached ? list : clear);
        if (detached)
            WriteFile(PathOf("SHA256SUMS.sig"), Sha256Hex(list) + "\n");
        else
            QFile::remove(PathOf("SHA256SUMS.sig"));
        m_told.clear();
        m_fake.hold = true;
        m_ui.stopsRequested = 0;
        m_ui.stopLoadAfterLines = 0;
        EXPECT_FALSE(m_commands.LoadListFile(PathOf("SHA256SUMS")));
        m_ui.stopLoadAfterLines.reset();
        EXPECT_EQ(m_list.GetItemCount(), 70000);   // the last load's rows, untouched
        EXPECT_TRUE(m_told.empty());
    }
}

} // namespace
