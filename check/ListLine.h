// One line of a checksum list, taken apart: its form, algorithm, expected digest and name.
#pragma once

#include "Algorithms.h"
#include "Digest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <optional>

// The forms a checksum list's line can take, tried in this order.
enum class LineForm {
    Gnu,            // "<hex>  name" or "<hex> *name", as md5sum and sha*sum write
    GnuEscaped,     // the same after a "\", its name escaped
    Tagged,         // "ALGO (name) = <hex>", as --tag and BSD tools write
    TaggedEscaped,  // the same after a "\", its name escaped
    Plain,          // none of these: cut by position (32 characters, skip 2, the rest)
    Sfv,            // "name CRC", 8 hex digits after the last space, in a list named *.sfv
};

// What a list's own name says about its lines.
struct ListHints {
    // The algorithm the name says (B2SUMS, *.b2: BLAKE2b); a GNU line of
    // its length, or of any of its lengths (BLAKE2b of 2 to 128 digits, as
    // b2sum reads them), is read as it, any other length as the usual
    // algorithm.
    std::optional<Algorithm> named;

    // True when the name says `algorithm`, or the algorithm it is a length of.
    bool Names(Algorithm algorithm) const { return named && FamilyOf(*named) == FamilyOf(algorithm); }
};
// The hints of a list called `fileName` (the name part of its path), from
// the registry's list names and extensions.
ListHints HintsForListName(QStringView fileName);

struct ListLine {
    LineForm form = LineForm::Plain;
    Algorithm algorithm = Algorithm::MD5;
    // The expected digest's text in the line: the hex digits, or for a
    // plain line its first 32 bytes (all of a shorter line), verbatim.
    qsizetype expectedAt = 0;
    qsizetype expectedSize = 0;
    // The name's bytes in the line, for a form whose name is not escaped;
    // for a plain line everything from the 35th byte on.
    qsizetype nameAt = 0;
    qsizetype nameSize = 0;
    QByteArray unescapedName;   // the name of an escaped form, its escapes undone

    bool Escaped() const { return form == LineForm::GnuEscaped || form == LineForm::TaggedEscaped; }
    // The lines that make a list one of today's lists: a tagged or escaped
    // line, or a GNU line of another length than MD5's 32 digits. Once a
    // list has one, its plain lines are not checksum lines.
    bool MarksModernList() const
    {
        return form != LineForm::Plain && !(form == LineForm::Gnu && algorithm == Algorithm::MD5);
    }
    QByteArrayView Expected(QByteArrayView line) const { return line.sliced(expectedAt, expectedSize); }
    QByteArrayView Name(QByteArrayView line) const
    {
        return Escaped() ? QByteArrayView(unescapedName) : line.sliced(nameAt, nameSize);
    }
};

// Takes one line's bytes (without its line end) apart. Never fails: a line
// of no other form is a plain line.
ListLine ParseListLine(QByteArrayView line, const ListHints& hints = {});

// When a line takes md5sum's escaped form: a "\" before the line, and in
// the name "\\" for a backslash, "\n" for a line feed, "\r" for a
// carriage return.
enum class EscapeWhen {
    LineFeed,   // only for a name holding a line feed, the one byte that breaks a line
    Special,    // for a name holding a backslash, line feed or carriage return, as md5sum writes
};
// True when `name` takes the escaped form under `when`.
bool NeedsEscape(QByteArrayView name, EscapeWhen when = EscapeWhen::Special);
// The name with md5sum's escapes made.
QByteArray EscapeName(QByteArrayView name);
QString EscapeName(QStringView name);
bool NeedsEscape(QStringView name);

// The one list-line writer, for saves, copies, --digest and --check's
// results: a line without its line end, in `form`.
//  - Gnu (and Plain): `digest`, two spaces and the name; for a plain line
//    `digest` is whatever text the row shows (a verdict, or nothing).
//  - Tagged: "TAG (name) = digest", TAG the algorithm's tag.
//  - Sfv: the name, a space and the digest in upper case, as SFV lists hold it.
// The escaped form is taken when `when` says the name needs it.
QByteArray FormatListLine(LineForm form, Algorithm algorithm, QByteArrayView digest, QByteArrayView name,
                          EscapeWhen when);
// The name as a result line shows it ("name: OK"): escaped after a "\"
// only when it holds a line feed, so each result stays one line.
QByteArray ResultName(QByteArrayView name);
