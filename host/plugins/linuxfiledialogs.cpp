/*
 * Shows the app's open and save file dialogs as QtQuick.Dialogs components, made in a QML engine
 * created on first use, and reports each outcome through the caller's PelvoranDialogDone callback.
 * table wraps a new instance in a C function table whose release deletes it. openFiles and
 * saveFile turn their arguments into dialog properties and pass them to open. open builds the
 * dialog with create and funnels its accepted and rejected signals through a DialogRelay into one
 * answer. A save onto an existing file first asks through confirmReplace; "no" reopens the same
 * dialog, so the callback still runs once.
 */
#include "linuxfiledialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <vector>

namespace pelvoran::host {
namespace {

// FileDialog's own values for its fileMode property.
constexpr int kOpenFiles = 1;
constexpr int kSaveFile = 2;

// Qt's filter syntax: the name, then the patterns in parentheses separated by spaces.
QString nameFilter(const QString& filterName, const QStringList& patterns) {
    // Any parenthesised part of the name is dropped before the patterns are added: "Images
    // (*.png)" with *.png and *.jpg gives "Images (*.png *.jpg)".
    const qsizetype paren = filterName.indexOf(QLatin1Char('('));
    const QString name = (paren < 0 ? filterName : filterName.left(paren)).trimmed();
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The file a dialog's answer names. A name typed into Qt's own save dialog comes back as a bare path,
// without the file scheme, which is a local file all the same; a relative one lies in the folder shown.
QString localPath(const QUrl& url, const QUrl& folder) {
    if (url.isLocalFile()) {
        return url.toLocalFile();
    }
    if (!url.scheme().isEmpty() || url.path().isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(url.path())) {
        return QDir::cleanPath(url.path());
    }
    return folder.isLocalFile() ? QDir(folder.toLocalFile()).filePath(url.path()) : QString();
}

// Pointers are taken only after texts is complete, and both vectors outlive the done call. With no
// paths, the count is 0 and the array pointer may be null.
void finish(PelvoranDialogDone done, void* user, int status, const QStringList& paths) {
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    for (const QString& path : paths) {
        texts.push_back(path.toUtf8());
    }
    for (const QByteArray& text : texts) {
        pointers.push_back(text.constData());
    }
    done(user, status, pointers.data(), pointers.size());
}

// Turns a dialog's signals into at most one call of answer per arming. As the dialog's child, it
// is destroyed with it.
class DialogRelay : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::function<void(bool)> answer;
    // Takes one more answer: the dialog shows again.
    void rearm() { m_waiting = true; }

public Q_SLOTS:
    void onAccepted() { reply(true); }
    void onRejected() { reply(false); }
    void onAnswered(bool yes) { reply(yes); }

private:
    void reply(bool accepted) {
        // The flag is cleared before the handler runs, so any later signal is ignored until rearm;
        // for example, rejected after accepted.
        if (std::exchange(m_waiting, false) && answer) {
            const auto handler = answer;  // it may rearm this relay or let it go
            handler(accepted);
        }
    }

    // Armed from the start: the first signal counts without a rearm.
    bool m_waiting = true;
};

}  // namespace

LinuxFileDialogs::LinuxFileDialogs(uintptr_t viewWindow) : m_viewWindow(viewWindow) {}

LinuxFileDialogs::~LinuxFileDialogs() = default;

// The Qt window whose native id is the view's window, else the focused window. If both are
// missing, create sets no parentWindow.
QWindow* LinuxFileDialogs::parentWindow() const {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (static_cast<uintptr_t>(window->winId()) == m_viewWindow) {
            return window;
        }
    }
    return QGuiApplication::focusWindow();
}

void LinuxFileDialogs::openFiles(const char* title, const char* filterName, const char* const* patterns,
                                 size_t count, PelvoranDialogDone done, void* user) {
    // The count patterns form one filter entry under filterName.
    QStringList list;
    for (size_t i = 0; i < count; ++i) {
        list.append(QString::fromUtf8(patterns[i]));
    }
    open({{QStringLiteral("title"), QString::fromUtf8(title)},
          {QStringLiteral("fileMode"), kOpenFiles},
          {QStringLiteral("nameFilters"), QStringList{nameFilter(QString::fromUtf8(filterName), list)}}},
         false, done, user);
}

void LinuxFileDialogs::saveFile(const char* title, const char* proposedName, const char* filterName,
                                PelvoranDialogDone done, void* user) {
    // Starts in the home folder with proposedName preselected there. filterName is passed as
    // given, without nameFilter.
    const QString folder = QDir::homePath();
    open({{QStringLiteral("title"), QString::fromUtf8(title)},
          {QStringLiteral("fileMode"), kSaveFile},
          {QStringLiteral("acceptLabel"), QStringLiteral("Kaydet")},
          {QStringLiteral("nameFilters"), QStringList{QString::fromUtf8(filterName)}},
          {QStringLiteral("currentFolder"), QUrl::fromLocalFile(folder)},
          {QStringLiteral("selectedFile"),
           QUrl::fromLocalFile(QDir(folder).filePath(QString::fromUtf8(proposedName)))}},
         true, done, user);
}

void LinuxFileDialogs::open(const QVariantMap& properties, bool save, PelvoranDialogDone done, void* user) {
    QObject* dialog = create("import QtQuick.Dialogs\nFileDialog {}\n", properties);
    if (!dialog) {
        // Status 1 with no paths, called before open returns.
        finish(done, user, 1, {});
        return;
    }
    // Exactly one answer: whichever of accepted and rejected comes first; then the dialog goes. A save
    // onto an existing file asks first; "no" shows the dialog again.
    auto* relay = new DialogRelay(dialog);
    // Status 0 also covers a cancel, with an empty list. Deleting the dialog later also takes its
    // child relay.
    auto finishWith = [dialog, done, user](const QStringList& paths) {
        finish(done, user, 0, paths);
        dialog->deleteLater();
    };
    relay->answer = [this, dialog, relay, save, finishWith](bool accepted) {
        QStringList paths;
        if (accepted) {
            // A save reads one URL, an open reads the list. URLs that give no local path are
            // dropped, so an accepted dialog with none reports like a cancel.
            const QVariant chosen = dialog->property(save ? "selectedFile" : "selectedFiles");
            const QList<QUrl> urls = save ? QList<QUrl>{chosen.toUrl()} : chosen.value<QList<QUrl>>();
            const QUrl folder = dialog->property("currentFolder").toUrl();
            for (const QUrl& url : urls) {
                if (const QString path = localPath(url, folder); !path.isEmpty()) {
                    paths.append(path);
                }
            }
        }
        // Only the first path is checked: a save has one.
        if (!save || paths.isEmpty() || !QFileInfo::exists(paths.first())) {
            finishWith(paths);
            return;
        }
        // Asked once the file dialog has finished closing: a dialog made while it still answers
        // cannot complete.
        const QString title = dialog->property("title").toString();
        QMetaObject::invokeMethod(
            this,
            [this, dialog, relay, paths, title, finishWith] {
                confirmReplace(paths.first(), title, [dialog, relay, paths, finishWith](bool replace) {
                    if (replace) {
                        finishWith(paths);
                        return;
                    }
                    // Rearmed before reopening, so the same dialog's next accepted or rejected
                    // reaches this handler again. The dialog is kept, not deleted.
                    relay->rearm();
                    QMetaObject::invokeMethod(dialog, "open");
                });
            },
            Qt::QueuedConnection);
    };
    // The dialog's type is known only at runtime from QML, so the signals are connected by their
    // names.
    QObject::connect(dialog, SIGNAL(accepted()), relay, SLOT(onAccepted()));
    QObject::connect(dialog, SIGNAL(rejected()), relay, SLOT(onRejected()));
    // Opening does not block. The answer arrives later through the connected signals.
    QMetaObject::invokeMethod(dialog, "open");
}

QObject* LinuxFileDialogs::create(const QByteArray& qml, const QVariantMap& properties) {
    if (!m_engine) {
        // Made once and reused for every dialog and question.
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));  // the app's style lives there
    }
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl());
    QVariantMap initial = properties;
    if (QWindow* parent = parentWindow()) {
        initial.insert(QStringLiteral("parentWindow"), QVariant::fromValue(parent));
    }
    // A component that is not ready, for example when its import fails, gives nullptr and no
    // dialog.
    QObject* dialog = component.isReady() ? component.createWithInitialProperties(initial) : nullptr;
    if (dialog) {
        // Owned by this object, so a dialog not yet deleted goes when the LinuxFileDialogs is
        // destroyed.
        dialog->setParent(this);
    }
    return dialog;
}

// Yes answers true. Any other button, or a rejection, answers false.
void LinuxFileDialogs::confirmReplace(const QString& path, const QString& title,
                                      std::function<void(bool)> answer) {
    // Qt's own question of its file dialog, in the language of the translations the app installed.
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(path).fileName());
    QObject* box = create(
        "import QtQuick.Dialogs\n"
        "MessageDialog {\n"
        "    signal answered(bool replace)\n"
        "    buttons: MessageDialog.Yes | MessageDialog.No\n"
        "    onButtonClicked: (button, role) => answered(button === MessageDialog.Yes)\n"
        "    onRejected: answered(false)\n"
        "}\n",
        {{QStringLiteral("title"), title}, {QStringLiteral("text"), question}});
    if (!box) {
        // With no box, the answer is false at once. In open's flow this rearms and reopens the
        // file dialog.
        answer(false);
        return;
    }
    box->setObjectName(QStringLiteral("replace-question"));
    auto* relay = new DialogRelay(box);
    // The box is scheduled for deletion before the answer runs, and its child relay goes with it.
    relay->answer = [box, answer = std::move(answer)](bool replace) {
        box->deleteLater();
        answer(replace);
    };
    QObject::connect(box, SIGNAL(answered(bool)), relay, SLOT(onAnswered(bool)));
    QMetaObject::invokeMethod(box, "open");
}

// The new object is owned through the table and freed only by release. The lambdas capture
// nothing, so they convert to plain function pointers.
PelvoranFileDialogs LinuxFileDialogs::table(uintptr_t viewWindow) {
    PelvoranFileDialogs table{};
    table.context = new LinuxFileDialogs(viewWindow);
    table.openFiles = [](void* context, const char* title, const char* filterName,
                         const char* const* patterns, size_t count, PelvoranDialogDone done, void* user) {
        static_cast<LinuxFileDialogs*>(context)->openFiles(title, filterName, patterns, count, done, user);
    };
    table.saveFile = [](void* context, const char* title, const char* proposedName, const char* filterName,
                        PelvoranDialogDone done, void* user) {
        static_cast<LinuxFileDialogs*>(context)->saveFile(title, proposedName, filterName, done, user);
    };
    table.release = [](void* context) {
        delete static_cast<LinuxFileDialogs*>(context);
    };
    return table;
}

}  // namespace pelvoran::host

#include "linuxfiledialogs.moc"
