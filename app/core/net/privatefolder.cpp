#include "core/net/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pelvoran {
namespace {

enum class Found { Missing, Private, Loose, Foreign, Link, NotFolder };

// What is at path itself, never what a link there points at.
Found inspect(const QString& path) {
#ifdef Q_OS_WIN
    // The user's own profile holds both the temporary and the support folder; only a link or
    // junction there could lead elsewhere.
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction()) {
        return Found::Link;
    }
    if (!info.exists()) {
        return Found::Missing;
    }
    return info.isDir() ? Found::Private : Found::NotFolder;
#else
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return Found::Missing;
    }
    if (S_ISLNK(st.st_mode)) {
        return Found::Link;
    }
    if (!S_ISDIR(st.st_mode)) {
        return Found::NotFolder;
    }
    if (st.st_uid != ::geteuid()) {
        return Found::Foreign;
    }
    return (st.st_mode & 077) == 0 ? Found::Private : Found::Loose;
#endif
}

bool makeFolder(const QString& path) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        return false;
    }
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           inspect(path) != Found::Missing;
}

}  // namespace

bool makePrivateFolder(const QString& path) {
    Found found = inspect(path);
    if (found == Found::Link) {
        // Removes the link itself; what it points at stays as it is.
        if (!QFile::remove(path)) {
            return false;
        }
        found = Found::Missing;
    }
    if (found == Found::Missing) {
        if (!makeFolder(path)) {
            return false;
        }
        found = inspect(path);
    }
    if (found == Found::Loose) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        found = inspect(path);
    }
    return found == Found::Private;
}

QString privateTempFolder(const QString& tempDir, const QString& name) {
    const QString path = QDir(tempDir).filePath(name);
    Found found = inspect(path);
    if (found == Found::Missing && makeFolder(path)) {
        found = inspect(path);
    }
    if (found == Found::Private) {
        return path;
    }
    // Someone else's directory, a link or a folder others could reach: not one document goes in it.
    static QHash<QString, QString> fresh;
    QString& made = fresh[path];
    if (made.isEmpty() || inspect(made) != Found::Private) {
        QTemporaryDir dir(path + QStringLiteral("-XXXXXX"));
        if (!dir.isValid()) {
            made.clear();
            return {};
        }
        dir.setAutoRemove(false);
        made = dir.path();
        if (inspect(made) != Found::Private) {
            made.clear();
        }
    }
    return made;
}

}  // namespace pelvoran
