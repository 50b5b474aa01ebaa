// The Linux launcher's file dialogs: Qt Quick Dialogs over the app's window, one answer per dialog.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <string>

#include "linuxfiledialogs.h"

using pelvoran::host::LinuxFileDialogs;

namespace {

// Holds what the answer callback delivered. The count lets a test tell "no answer yet" from
// "answered" and catch a second answer, and status stays -1 until the first answer arrives.
struct Answers {
    int count = 0;
    int status = -1;
    QStringList paths;
};

// Fits the table's answer callback: user is the Answers passed as the last argument, and each of
// the n UTF-8 paths is turned into a QString.
void record(void* user, int status, const char* const* paths, size_t n) {
    auto* answers = static_cast<Answers*>(user);
    ++answers->count;
    answers->status = status;
    // Only the latest answer's paths are kept, so a later answer never shows an earlier one's
    // files.
    answers->paths.clear();
    for (size_t i = 0; i < n; ++i) {
        answers->paths.append(QString::fromUtf8(paths[i]));
    }
}

// Polls for up to 5000 ms in 20 ms steps (250 tries) and returns the first direct child of the
// context object, of any type, or nullptr when none appears in time.
QObject* openDialog(void* context) {
    auto* owner = static_cast<QObject*>(context);
    for (int waited = 0; waited < 5000; waited += 20) {
        // An empty name matches any objectName, and searching direct children only keeps the
        // dialog's own inner objects out of the result.
        if (QObject* dialog = owner->findChild<QObject*>(QString(), Qt::FindDirectChildrenOnly)) {
            return dialog;
        }
        // qWait runs the event loop, so a dialog whose creation is queued can appear meanwhile.
        QTest::qWait(20);
    }
    return nullptr;
}

// The shown, enabled button of the window (popups included) that reads text.
QQuickItem* buttonReading(QQuickItem* item, const QString& text) {
    // Button labels may carry '&' mnemonic markers; these are dropped before comparing, so
    // "Ka&ydet" matches "Kaydet".
    if (item->isVisible() && item->isEnabled() && item->inherits("QQuickAbstractButton") &&
        item->property("text").toString().remove(QLatin1Char('&')) == text) {
        return item;
    }
    // The search is depth-first in child order, so the first matching item found wins.
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = buttonReading(child, text)) {
            return found;
        }
    }
    return nullptr;
}

QQuickItem* shownItemNamed(QQuickItem* item, const QString& name) {
    if (item->isVisible() && item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = shownItemNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Used only for the failure message. It keeps disabled buttons and raw labels, with their '&'
// markers, so the message shows what was actually on screen.
void buttonTexts(QQuickItem* item, QStringList& out) {
    if (item->isVisible() && item->inherits("QQuickAbstractButton")) {
        out.append(item->property("text").toString());
    }
    for (QQuickItem* child : item->childItems()) {
        buttonTexts(child, out);
    }
}

// Polls on the same 5000 ms / 20 ms scheme. On timeout it records a non-fatal failure listing the
// visible buttons and returns nullptr, which the caller's ASSERT_NE turns into a stop.
QQuickItem* waitForButton(QQuickWindow& window, const QString& text) {
    for (int waited = 0; waited < 5000; waited += 20) {
        if (QQuickItem* button = buttonReading(window.contentItem(), text)) {
            return button;
        }
        QTest::qWait(20);
    }
    QStringList shown;
    buttonTexts(window.contentItem(), shown);
    ADD_FAILURE() << "no button " << text.toStdString() << " among: " << shown.join(", ").toStdString();
    return nullptr;
}

// Clicks the centre of the button, mapped from item to scene coordinates, which for a QQuickWindow
// are the window-relative points mouseClick expects.
void press(QQuickWindow& window, QQuickItem* button) {
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
}

}  // namespace

// Cancelling an open dialog must answer once with status 0 and no paths, and accepting a save
// dialog with its proposed name must answer with that name in the home folder.
TEST(LinuxFileDialogsTest, AnswersWithTheChosenFilesOrNothing) {
    QQuickWindow window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const PelvoranFileDialogs table = LinuxFileDialogs::table(static_cast<uintptr_t>(window.winId()));

    Answers cancelled;
    const char* patterns[] = {"*.png", "*.jpg"};
    table.openFiles(table.context, "Select File", "Images (*.png,*.jpg)", patterns, 2, &record, &cancelled);
    QObject* dialog = openDialog(table.context);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Select File");
    // The comma-separated patterns in the filter label come out space-separated in Qt's filter
    // string: "Images (*.png,*.jpg)" becomes "Images (*.png *.jpg)".
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList{"Images (*.png *.jpg)"});
    // Opening alone gives no answer; the callback fires only after the dialog is closed.
    EXPECT_EQ(cancelled.count, 0);
    QMetaObject::invokeMethod(dialog, "reject");
    // The answer arrives asynchronously, so QTRY_COMPARE spins the event loop until it matches or
    // times out.
    QTRY_COMPARE(cancelled.count, 1);
    // A cancel reports the same status 0 as a success, so only the empty path list tells the two
    // apart.
    EXPECT_EQ(cancelled.status, 0);
    EXPECT_TRUE(cancelled.paths.isEmpty());

    Answers saved;
    table.saveFile(table.context, "Save File", "rapor.pdf", "All Files (*.*)", &record, &saved);
    QTest::qWait(50);  // the first dialog goes on the next turn
    dialog = openDialog(table.context);
    ASSERT_NE(dialog, nullptr);
    // selectedFile is a URL; only its file name is compared with the proposed name.
    EXPECT_EQ(dialog->property("selectedFile").toUrl().fileName(), "rapor.pdf");
    // Accepted as proposed: the proposed name in the home folder.
    const QString target = QDir::home().filePath("rapor.pdf");
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_COMPARE(saved.count, 1);
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(saved.paths, QStringList{target});
    table.release(table.context);
}

// Accepting over an existing file must ask first. Answering "Hayır" returns to the save dialog
// without answering, and "Evet" answers with the existing path exactly once.
TEST(LinuxFileDialogsTest, ASaveOntoAnExistingFileAsksFirstAndSaysSave) {
    QQuickWindow window;
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A scratch folder is made HOME, so the proposed name resolves inside it and can be made to
    // collide.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    const QString target = QDir(home.path()).filePath("rapor.pdf");
    // An empty file is enough to make the proposed name an existing one.
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const PelvoranFileDialogs table = LinuxFileDialogs::table(static_cast<uintptr_t>(window.winId()));

    Answers saved;
    table.saveFile(table.context, "Save File", "rapor.pdf", "All Files (*.*)", &record, &saved);
    QObject* dialog = openDialog(table.context);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("acceptLabel").toString(), QStringLiteral("Kaydet"));
    QMetaObject::invokeMethod(dialog, "accept");
    // "Hayır" (Qt's Turkish "No") to the question: nothing is answered yet and the save dialog
    // shows again.
    QQuickItem* no = waitForButton(window, QStringLiteral("Hayır"));
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(saved.count, 0);
    press(window, no);
    // The same dialog object shows again; QTRY_VERIFY waits for that through the event loop.
    QTRY_VERIFY(dialog->property("visible").toBool());
    EXPECT_EQ(saved.count, 0);
    // Accepted again, and "Evet": the existing file's path.
    QMetaObject::invokeMethod(dialog, "accept");
    // The second accept must raise the question again.
    QQuickItem* yes = waitForButton(window, QStringLiteral("Evet"));
    ASSERT_NE(yes, nullptr);
    press(window, yes);
    QTRY_COMPARE(saved.count, 1);
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(saved.paths, QStringList{target});
    // Waiting a little longer and then checking the count again catches a late second answer.
    QTest::qWait(50);
    EXPECT_EQ(saved.count, 1);
    table.release(table.context);
}

// As a user does it: the name of an existing file typed into the dialog and "Kaydet" pressed asks
// first; "Evet" answers with that file.
TEST(LinuxFileDialogsTest, ATypedExistingNameAsksBeforeReplacing) {
    QQuickWindow window;
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    // The existing file's name differs from the proposed "yeni.json", so only the typed text
    // causes the collision.
    const QString target = QDir(home.path()).filePath("eski.json");
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("{}");
    existing.close();
    const PelvoranFileDialogs table = LinuxFileDialogs::table(static_cast<uintptr_t>(window.winId()));

    Answers saved;
    table.saveFile(table.context, "Save File", "yeni.json", "All Files (*.*)", &record, &saved);
    ASSERT_NE(openDialog(table.context), nullptr);
    QQuickItem* name = nullptr;
    // Polls on the same 5000 ms / 20 ms scheme for the dialog's file name field, by object name.
    for (int waited = 0; waited < 5000 && !name; waited += 20) {
        name = shownItemNamed(window.contentItem(), QStringLiteral("fileNameTextField"));
        if (!name || !name->isVisible()) {
            name = nullptr;
            QTest::qWait(20);
        }
    }
    ASSERT_NE(name, nullptr);
    // The click gives the field keyboard focus before typing.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                      name->mapToScene({name->width() / 2, name->height() / 2}).toPoint());
    // Ctrl+A selects the proposed name so the typed characters replace it.
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    for (const char c : std::string("eski.json")) {
        QTest::keyClick(&window, c);
    }
    // Save is pressed through the button, as a user would, rather than by invoking accept.
    QQuickItem* save = waitForButton(window, QStringLiteral("Kaydet"));
    ASSERT_NE(save, nullptr);
    press(window, save);
    QQuickItem* yes = waitForButton(window, QStringLiteral("Evet"));
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(saved.count, 0);
    press(window, yes);
    QTRY_COMPARE(saved.count, 1);
    EXPECT_EQ(saved.status, 0);
    // The answer is the typed, existing file's path, not the proposed one.
    EXPECT_EQ(saved.paths, QStringList{target});
    table.release(table.context);
}
