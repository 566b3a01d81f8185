// A digest a person pasted (from a web page, a mail): its hex digits and the algorithm they may be.
#pragma once

#include "Digest.h"

#include <QByteArray>
#include <QStringView>

#include <optional>
#include <vector>

struct PastedDigest {
    QByteArray digits;                 // the hex digits, in the case they were pasted in
    std::optional<Algorithm> named;    // the algorithm a tagged line names; nothing when only the length says
};

// The digest `text` holds: white space trimmed, nothing but hex digits in
// either case; or a whole checksum line of a form ParseListLine reads,
// whose digest is taken. Of text of several lines, the first checksum line
// that names `fileName` (a name part) is taken, else the first checksum
// line. Nothing for text with no digest of a length some algorithm has.
std::optional<PastedDigest> ParsePastedDigest(QStringView text, QStringView fileName);

// The algorithm tried first for `pasted` against a file whose row is of
// `rowAlgorithm`: the one the line names; else, of the algorithms with that
// many digits, the row's own when it is one of them, else the usual one.
// The others of that length (AlgorithmsWithDigits) follow as the first-file
// rule tries them.
Algorithm FirstAlgorithmFor(const PastedDigest& pasted, Algorithm rowAlgorithm);
