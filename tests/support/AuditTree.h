// A folder fingerprinted by sha256sum and then changed: files changed, gone, moved and added (names with
// spaces and bytes that are not UTF-8), beside a FIFO, a linked folder and the list's signature.
#pragma once

#include <QByteArray>
#include <QList>
#include <QCryptographicHash>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audittree {

// What is there when the list is made: name and bytes.
struct File {
    QByteArray name;
    QByteArray bytes;
};
inline const QList<File>& Listed()
{
    static const QList<File> files = {
        {"same.txt", "same"},
        {"changed file.txt", "before"},
        {"gone.txt", "gone"},
        {"old name.bin", "moving bytes"},
        {"sub dir/deep.txt", "deep"},
        {"caf\xe9 listed.txt", "latin listed"},
    };
    return files;
}

// The names of the files added after the list was made, in byte order;
// the first is "old name.bin" moved.
inline const QList<QByteArray>& Added()
{
    static const QList<QByteArray> names = {"moved/new name.bin", "new file.txt", "n\xe9w \xff.dat"};
    return names;
}

inline void Put(const QByteArray& path, const QByteArray& bytes)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0) {
        const QByteArray folder = path.left(slash);
        ::mkdir(folder.constData(), 0755);
    }
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

// Makes the tree in the existing folder `root` (bytes): the files of
// Listed(), their list `SHA256SUMS` in sha256sum's form and a signature
// beside it, then the changes. `beforeChanges` runs between the two (to
// take another tool's fingerprint). A FIFO only when `fifo`.
template <typename Fn>
void Make(const QByteArray& root, bool fifo, Fn beforeChanges)
{
    // The list as sha256sum writes it: "<hex>  <name>", none of these names
    // needing its escapes.
    QByteArray list;
    for (const File& f : Listed()) {
        Put(root + '/' + f.name, f.bytes);
        list += QCryptographicHash::hash(f.bytes, QCryptographicHash::Sha256).toHex() + "  " + f.name + '\n';
    }
    Put(root + "/SHA256SUMS", list);
    Put(root + "/SHA256SUMS.asc", "-----BEGIN PGP SIGNATURE-----\nnot a real one\n-----END PGP SIGNATURE-----\n");
    beforeChanges();

    Put(root + "/changed file.txt", "after");
    ASSERT_EQ(::unlink((root + "/gone.txt").constData()), 0);
    ::mkdir((root + "/moved").constData(), 0755);
    ASSERT_EQ(::rename((root + "/old name.bin").constData(), (root + "/moved/new name.bin").constData()), 0);
    Put(root + "/new file.txt", "new");
    Put(root + "/n\xe9w \xff.dat", "not UTF-8, new");
    // A linked folder is not entered: its files would be new ones.
    ASSERT_EQ(::symlink("sub dir", (root + "/linked").constData()), 0);
    if (fifo) {
        ASSERT_EQ(::mkfifo((root + "/pipe").constData(), 0644), 0);
    }
}

// Removes the tree `root` (bytes) when it goes out of scope: QTemporaryDir
// cannot remove a name that is not UTF-8.
struct Cleanup {
    QByteArray root;
    ~Cleanup()
    {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(root.toStdString()), ignored);
    }
};

inline void Make(const QByteArray& root, bool fifo = true)
{
    Make(root, fifo, [] {});
}

} // namespace audittree
