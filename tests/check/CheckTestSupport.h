// Helpers for the check-list tests: a private folder with files of given
// bytes, and the commands wired to a list, a document and scripted dialogs.
#pragma once

#include "CheckList.h"
#include "FileName.h"
#include "ListCtrl.h"
#include "ListModel.h"
#include "ScriptedUiServices.h"
#include "velmoraDoc.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Lets GoogleTest print QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace checktest {

// Digests of RFC 1321's test suite, for files with exactly these bytes.
inline const QByteArray kA = "a";
inline const QString kDigestA = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
inline const QByteArray kAbc = "abc";
inline const QString kDigestAbc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
inline const QByteArray kMessageDigest = "message digest";
inline const QString kDigestMessageDigest = QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0");
inline const QString kDigestEmpty = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");

// Files are written and read by their exact bytes (FileName::Encode), so a
// name that is not UTF-8 reaches the file it names.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = FileName::Encode(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << native.toStdString();
    const ssize_t put = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    ::close(fd);
    ASSERT_EQ(put, bytes.size());
}

inline QByteArray ReadFile(const QString& path)
{
    const int fd = ::open(FileName::Encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray("<cannot open>");
    QByteArray all;
    char buf[65536];
    ssize_t got;
    while ((got = ::read(fd, buf, sizeof buf)) > 0)
        all.append(buf, got);
    ::close(fd);
    return all;
}

// One row's four cells, in column order.
struct Row {
    QString path, name, md5, verify;
    bool operator==(const Row&) const = default;
};
inline void PrintTo(const Row& r, std::ostream* os)
{
    *os << "{" << r.path.toStdString() << " | " << r.name.toStdString() << " | "
        << r.md5.toStdString() << " | " << r.verify.toStdString() << "}";
}

inline std::vector<Row> Rows(const CListCtrl& list)
{
    std::vector<Row> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.push_back({list.GetItemText(i, 0), list.GetItemText(i, 1), list.GetItemText(i, 2),
                        list.GetItemText(i, 3)});
    return rows;
}

// Adds a row at the top with the given cells, as the commands would.
inline void AddRow(CListCtrl& list, const Row& r)
{
    list.InsertItem(0, r.path);
    list.SetItemText(0, 1, r.name);
    list.SetItemText(0, 2, r.md5);
    list.SetItemText(0, 3, r.verify);
}

// The document's five fields, for comparing states.
struct DocState {
    bool firstUpdateDone, verifyPending;
    int fileCount, modifiedCount, passedCount;
    bool operator==(const DocState&) const = default;
};
inline void PrintTo(const DocState& d, std::ostream* os)
{
    *os << "{first " << d.firstUpdateDone << ", pending " << d.verifyPending << ", files "
        << d.fileCount << ", modified " << d.modifiedCount << ", passed " << d.passedCount << "}";
}
inline DocState StateOf(const CvelmoraDoc& doc)
{
    return {doc.m_bFirstUpdateDone, doc.m_bVerifyPending, doc.m_nFileCount,
            doc.m_nModifiedCount, doc.m_nPassedCount};
}

// Compares the file dialog a command asked for with the one expected, field
// by field, so a failure names the field that differs.
inline void ExpectFileDialog(const FileDialogRequest& r, const FileDialogRequest& want)
{
    EXPECT_EQ(r.bOpenFileDialog, want.bOpenFileDialog);
    EXPECT_EQ(r.defaultExt, want.defaultExt);
    EXPECT_EQ(r.fileName, want.fileName);
    EXPECT_EQ(r.flags, want.flags);
    EXPECT_EQ(r.filter, want.filter);
    EXPECT_EQ(r.initialFolder, want.initialFolder);
}

// A private folder, and the commands on a fresh list and document.
// The names in folder `dir`, as bytes, without "." and "..".
inline QList<QByteArray> RawEntries(const QByteArray& dir)
{
    QList<QByteArray> names;
    if (DIR* d = ::opendir(dir.constData())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, ".."))
                names << QByteArray(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Removes what is in folder `dir`, and the folder itself unless `keep`.
inline void RemoveTree(const QByteArray& dir, bool keep = true)
{
    for (const QByteArray& name : RawEntries(dir)) {
        const QByteArray path = dir + '/' + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            RemoveTree(path, false);
        else
            ::unlink(path.constData());
    }
    if (!keep)
        ::rmdir(dir.constData());
}

class CheckFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
    // QTemporaryDir cannot remove a name that is not UTF-8; the bytes can.
    void TearDown() override { RemoveTree(QFile::encodeName(m_tmp.path()), false); }

    // The private folder with its trailing '/'.
    QString Dir() const { return m_tmp.path() + QLatin1Char('/'); }
    QString PathOf(const QString& name) const { return Dir() + name; }

    // Writes a list file named `name` and loads it through the command.
    void LoadList(const QString& name, const QByteArray& bytes)
    {
        WriteFile(PathOf(name), bytes);
        m_ui.AnswerFileDialog(PathOf(name));
        m_commands.OnOpenListFile();
    }

    // Saves through the command into `path`.
    void SaveTo(const QString& path)
    {
        m_ui.AnswerFileDialog(path);
        m_commands.OnSaveListFile();
    }

    // Adds a file through the open route, as the framework would.
    void OpenRoute(const QString& path)
    {
        m_doc.SetPathName(path);
        m_commands.OnInitialUpdate();
    }

    QTemporaryDir m_tmp;
    CListCtrl m_list;
    CListModel m_model{m_list};   // as a view would see m_list
    CvelmoraDoc m_doc;
    ScriptedUiServices m_ui;
    CCheckList m_commands{m_list, m_doc, m_ui};
};

} // namespace checktest
