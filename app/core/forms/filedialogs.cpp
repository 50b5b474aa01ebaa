/*
 * Connects the app to the host's file dialogs and to the file system for picked and saved files.
 * The pick and save functions fetch FileDialogs from AppServices, throw StateError when none is
 * registered, await the dialog, then turn its answer into PickedFile entries or write the bytes to
 * the chosen path. readPickedBytes and pickedFileSize work on a PickedFile afterwards and touch
 * only the file system; read and write failures become ApiError with Qt's error text.
 */
#include "core/forms/filedialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/net/errors.h"
#include "core/shell/appservices.h"

namespace pelvoran {

PickFilter pickFilter(PickKind kind, const QStringList& extensions) {
    // The image kind ignores extensions and always offers the same six patterns.
    if (kind == PickKind::Image) {
        return {QStringLiteral("Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png,*.webp)"),
                {QStringLiteral("*.bmp"), QStringLiteral("*.gif"), QStringLiteral("*.jpeg"),
                 QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.webp")}};
    }
    // Each extension becomes its own pattern: ["xlsx", "csv"] gives "*.xlsx" and "*.csv" with the
    // name "Files (*.xlsx,*.csv)"; an empty list gives no patterns and the name "Files (*.)".
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
    }
    return {QStringLiteral("Files (*.") + extensions.join(QStringLiteral(",*.")) + QStringLiteral(")"),
            patterns};
}

QCoro::Task<QList<PickedFile>> pickFileWithFilter(const AppServices& services, PickKind kind,
                                                  QStringList extensions) {
    std::shared_ptr<FileDialogs> dialogs = services.fileDialogs();
    if (!dialogs) {
        throw StateError(QStringLiteral("Dosya seçme penceresi açılamadı."));
    }
    const PickFilter filter = pickFilter(kind, extensions);
    auto chosen = dialogs->openFiles(QStringLiteral("Select File"), filter.name, filter.patterns);
    const QStringList paths = co_await std::move(chosen);
    QList<PickedFile> files;
    for (const QString& path : paths) {
        // Only the last path part is kept as the name, so ".../scans/b.png" gives "b.png".
        files.append({QFileInfo(path).fileName(), path});
    }
    co_return files;
}

QCoro::Task<QByteArray> readPickedBytes(PickedFile file, std::optional<qint64> limit) {
    QFile in(file.path);
    if (!in.open(QIODevice::ReadOnly)) {
        throw ApiError(QStringLiteral("Dosya okunamadı: ") + in.errorString());
    }
    // Reading one byte past the limit shows that the file is longer: with limit 100, 101 bytes
    // back means too large. A shorter file simply returns fewer bytes.
    QByteArray bytes = limit ? in.read(*limit + 1) : in.readAll();
    // Reaching the end early is no error; only a device error throws.
    if (in.error() != QFileDevice::NoError) {
        throw ApiError(QStringLiteral("Dosya okunamadı: ") + in.errorString());
    }
    co_return bytes;
}

QCoro::Task<std::optional<qint64>> pickedFileSize(PickedFile file) {
    const QFileInfo info(file.path);
    // A missing path and a directory both give nothing.
    if (!info.exists() || !info.isFile()) {
        co_return std::nullopt;
    }
    co_return info.size();
}

QCoro::Task<std::optional<QString>> saveFileAs(const AppServices& services, QByteArray bytes,
                                               QString proposedName) {
    std::shared_ptr<FileDialogs> dialogs = services.fileDialogs();
    if (!dialogs) {
        throw StateError(QStringLiteral("Dosya kaydetme penceresi açılamadı."));
    }
    const QString title = QStringLiteral("Save File");
    const QString filter = QStringLiteral("All Files (*.*)");
    auto chosen = dialogs->saveFile(title, proposedName, filter);
    const std::optional<QString> path = co_await std::move(chosen);
    if (!path) {
        co_return std::nullopt;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile out(*path);
    // Failing to open, a short write or a failed commit each throw.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw ApiError(QStringLiteral("Dosya kaydedilemedi: ") + out.errorString());
    }
    co_return path;
}

}  // namespace pelvoran
