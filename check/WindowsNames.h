// Names in lists written on Windows: the spellings a listed name that is not found may stand for here.
#pragma once

#include "FileName.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace windowsnames {

// The other spellings of `name` to try, in order, when the file it names is
// not found: with '/' for '\\' when it holds backslashes and no slash (a
// Windows folder separator), and, when it is not valid UTF-8, its bytes read
// as Windows-1252 and written as UTF-8 (both changes together last). Empty
// when the name has no other spelling.
std::vector<QByteArray> OtherSpellings(QByteArrayView name);

// `bytes` read as Windows-1252 text, as UTF-8.
QByteArray Windows1252ToUtf8(QByteArrayView bytes);

// The path of the file `name` in `folder` (with its '/', or empty for a name
// from the root) names: `folder` + `name` when that exists or no other
// spelling exists either, else the first other spelling that exists.
QByteArray FindListedFile(QByteArrayView folder, QByteArrayView name);

// False when `name` has no other spelling for certain (ASCII without a
// backslash): the cheap test made of every listed name before the above.
inline bool MaySpellOtherwise(QByteArrayView name)
{
    return name.contains('\\') || !FileName::IsAscii(name);
}

} // namespace windowsnames
