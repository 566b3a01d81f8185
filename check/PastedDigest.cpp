/*
 * Turns pasted text into hex digits plus, where a tagged line gives one, an algorithm. The text is
 * first tried whole as bare digits and only then line by line as a checksum list. A digest without
 * a named algorithm is settled later by its digit count and the row it is compared with.
 */
#include "PastedDigest.h"

#include "Algorithms.h"
#include "FileName.h"
#include "ListLine.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace {

bool AllHex(QByteArrayView text)
{
    // The empty test is needed because all_of is true for an empty range.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return HexDigitValue(static_cast<unsigned char>(c)) >= 0;
    });
}

bool SomeAlgorithmHas(qsizetype digits)
{
    return !AlgorithmsWithDigits(static_cast<std::size_t>(digits)).empty();
}

} // namespace

std::optional<PastedDigest> ParsePastedDigest(QStringView text, QStringView fileName)
{
    const QByteArray bytes = FileName::Encode(text.toString());
    const QByteArrayView whole = QByteArrayView(bytes).trimmed();
    // Bare digits of a length that fits no algorithm end here with nothing; they are not tried as
    // a list line.
    if (AllHex(whole))
        return SomeAlgorithmHas(whole.size()) ? std::optional(PastedDigest{whole.toByteArray(), std::nullopt})
                                              : std::nullopt;

    const QByteArray name = FileName::Encode(fileName.toString());
    // Kept as the fallback while later lines are still searched for the file's name, so a match on
    // line three beats an unmatched line one.
    std::optional<PastedDigest> first;
    for (const QByteArray& line : bytes.split('\n')) {
        // A line copied from a list written on Windows keeps its CR.
        const QByteArrayView trimmed = QByteArrayView(line).trimmed();
        const ListLine parsed = ParseListLine(trimmed);
        if (parsed.form == LineForm::Plain)
            continue;
        const bool gnu = parsed.form == LineForm::Gnu || parsed.form == LineForm::GnuEscaped;
        PastedDigest digest{parsed.Expected(trimmed).toByteArray(),
                            gnu ? std::nullopt : std::optional(parsed.algorithm)};
        if (!name.isEmpty() && parsed.Name(trimmed) == QByteArrayView(name))
            return digest;
        if (!first)
            first = std::move(digest);
    }
    return first;
}

Algorithm FirstAlgorithmFor(const PastedDigest& pasted, Algorithm rowAlgorithm)
{
    if (pasted.named)
        return *pasted.named;
    const std::vector<Algorithm> ofLength = AlgorithmsWithDigits(static_cast<std::size_t>(pasted.digits.size()));
    // The empty test also keeps front() below from being called on an empty vector.
    if (ofLength.empty() || std::find(ofLength.begin(), ofLength.end(), rowAlgorithm) != ofLength.end())
        return rowAlgorithm;
    return ofLength.front();
}
