// One line of a checksum list, taken apart: its form, algorithm, expected digest and name.
#pragma once

#include "Digest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// The forms a checksum list's line can take, tried in this order.
enum class LineForm {
    Gnu,            // "<hex>  name" or "<hex> *name", as md5sum and sha*sum write
    GnuEscaped,     // the same after a "\", its name escaped
    Tagged,         // "ALGO (name) = <hex>", as --tag and BSD tools write
    TaggedEscaped,  // the same after a "\", its name escaped
    Plain,          // none of these: cut by position (32 characters, skip 2, the rest)
};

// What a list's own name says about its lines.
struct ListHints {
    bool blake2 = false;   // 128 hex digits mean BLAKE2b, not SHA-512
};
// The hints of a list called `fileName` (the name part of its path):
// B2SUMS, *.b2 and *.blake2b are BLAKE2b lists.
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

// md5sum's escaping of a name for a line: "\\" for a backslash, "\n" for a
// line feed, "\r" for a carriage return. NeedsEscape tells whether a line
// must take the escaped form (and start with "\").
bool NeedsEscape(QStringView name);
QString EscapeName(QStringView name);
