#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include <QCoro/QCoroTask>

namespace pelvoran {

class AppServices;

// The platform's file dialogs, as the host registers them ("file_dialogs"). Tests script the answers.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // An open dialog for existing files, several allowed, with one filter: its name and its patterns
    // ("*.xlsx"), each pattern standing alone. The chosen paths in the dialog's order; empty on cancel.
    virtual QCoro::Task<QStringList> openFiles(QString title, QString filterName, QStringList patterns) = 0;
    // A save dialog with the proposed name filled in; it asks before replacing a file. The chosen path,
    // or nothing on cancel.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                                         QString filterName) = 0;
};

// One file chosen in the open dialog.
struct PickedFile {
    QString name;  // without its folder: the upload's file name
    QString path;
};

enum class PickKind { Image, Custom };

// Opens the open dialog ("Select File") with the filter of kind (custom: extensions without the dot):
// every chosen file in the dialog's order, empty when the user cancels. StateError when the host
// registered no file dialogs.
QCoro::Task<QList<PickedFile>> pickFileWithFilter(const AppServices& services, PickKind kind,
                                                  QStringList extensions = {});
// All the file's bytes, at most limit + 1 of them when a limit is given, so a caller checks its limit
// on what was read, not only on what the system reported. ApiError with the read failure's text.
QCoro::Task<QByteArray> readPickedBytes(PickedFile file, std::optional<qint64> limit = std::nullopt);
// The file's size as the system reports it; nothing when it cannot be read.
QCoro::Task<std::optional<qint64>> pickedFileSize(PickedFile file);
// Opens the save dialog ("Save File") with proposedName and writes bytes there (replacing the file):
// the path, or nothing when the user cancelled. A write failure is an ApiError with its text.
QCoro::Task<std::optional<QString>> saveFileAs(const AppServices& services, QByteArray bytes,
                                               QString proposedName);

// The filter's name and patterns for a pick kind, as the open dialog gets them.
struct PickFilter {
    QString name;
    QStringList patterns;
};
[[nodiscard]] PickFilter pickFilter(PickKind kind, const QStringList& extensions);

}  // namespace pelvoran
