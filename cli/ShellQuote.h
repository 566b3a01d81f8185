// A file name quoted for a message the way coreutils quotes it (its quotef).
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// `name` as coreutils 9.1 writes it into an error message under a UTF-8
// locale: unchanged when a shell would read it as it is; else in single
// quotes, in double quotes when it holds a single quote and nothing a
// shell expands inside double quotes, and control characters and bytes
// that are not UTF-8 as $'\n' or $'\351' escapes. A ':' also asks for
// quotes, since it would read as a message separator.
QByteArray QuoteName(QByteArrayView name);
// Whether QuoteName changes `name` at all.
bool NeedsQuoting(QByteArrayView name);
