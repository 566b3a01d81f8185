// Prints, for each file name given, the MIME type the desktop's database
// gives it by name and whether that type is a kind of text/plain, as
// "<name> <type> <text|not-text>" lines. The database is the one
// XDG_DATA_DIRS points at, so a test can look at an installed tree.
#include <QCoreApplication>
#include <QMimeDatabase>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QMimeDatabase db;
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    for (const QString& name : args) {
        const QMimeType type = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        const QByteArray line = name.toUtf8() + ' ' + type.name().toUtf8() + ' '
                                + (type.inherits(QStringLiteral("text/plain")) ? "text" : "not-text") + '\n';
        std::fputs(line.constData(), stdout);
    }
    return 0;
}
