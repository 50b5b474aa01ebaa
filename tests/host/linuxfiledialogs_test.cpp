// The Linux launcher's file dialogs: Qt Quick Dialogs over the app's window, one answer per dialog.
#include <gtest/gtest.h>
#include <QDir>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include "linuxfiledialogs.h"

using pelvoran::host::LinuxFileDialogs;

namespace {

struct Answers {
    int count = 0;
    int status = -1;
    QStringList paths;
};

void record(void* user, int status, const char* const* paths, size_t n) {
    auto* answers = static_cast<Answers*>(user);
    ++answers->count;
    answers->status = status;
    answers->paths.clear();
    for (size_t i = 0; i < n; ++i) {
        answers->paths.append(QString::fromUtf8(paths[i]));
    }
}

QObject* openDialog(void* context) {
    auto* owner = static_cast<QObject*>(context);
    for (int waited = 0; waited < 5000; waited += 20) {
        if (QObject* dialog = owner->findChild<QObject*>(QString(), Qt::FindDirectChildrenOnly)) {
            return dialog;
        }
        QTest::qWait(20);
    }
    return nullptr;
}

}  // namespace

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
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList{"Images (*.png *.jpg)"});
    EXPECT_EQ(cancelled.count, 0);
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_COMPARE(cancelled.count, 1);
    EXPECT_EQ(cancelled.status, 0);
    EXPECT_TRUE(cancelled.paths.isEmpty());

    Answers saved;
    table.saveFile(table.context, "Save File", "rapor.pdf", "All Files (*.*)", &record, &saved);
    QTest::qWait(50);  // the first dialog goes on the next turn
    dialog = openDialog(table.context);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("selectedFile").toUrl().fileName(), "rapor.pdf");
    // Accepted as proposed: the proposed name in the home folder.
    const QString target = QDir::home().filePath("rapor.pdf");
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_COMPARE(saved.count, 1);
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(saved.paths, QStringList{target});
    table.release(table.context);
}
