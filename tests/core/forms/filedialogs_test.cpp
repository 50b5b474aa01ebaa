/*
 * Tests the file dialog helpers against scripted dialogs registered in AppServices: how filters
 * are named, picking several files, reading sizes and bytes, saving, and the error when no dialogs
 * are registered. The fixture writes real files into a temporary folder, so the helpers read
 * actual bytes, and each queued answer in the scripted dialogs serves one call while calls with no
 * answer queued behave as a cancel.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "awaittask.h"
#include "core/forms/filedialogs.h"
#include "core/net/errors.h"
#include "core/shell/appservices.h"
#include "scriptedfiledialogs.h"

using namespace pelvoran;

namespace {

struct Fixture {
    // The members are initialised before this body runs, so dialogs is already set when it is
    // handed to services.
    Fixture() { services.setFileDialogs(dialogs); }
    std::shared_ptr<test::ScriptedFileDialogs> dialogs = std::make_shared<test::ScriptedFileDialogs>();
    AppServices services;
    QTemporaryDir dir;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

}  // namespace

TEST(FileDialogs, FiltersHoldOnePatternEach) {
    // The image kind uses its own fixed list and ignores the extensions passed in; the filter name
    // shows the patterns joined by commas.
    const PickFilter image = pickFilter(PickKind::Image, {});
    EXPECT_EQ(image.name, "Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png,*.webp)");
    EXPECT_EQ(image.patterns, (QStringList{"*.bmp", "*.gif", "*.jpeg", "*.jpg", "*.png", "*.webp"}));
    // A custom list keeps the order it was given in.
    const PickFilter docs = pickFilter(PickKind::Custom, {"pdf", "jpg", "jpeg", "png", "webp"});
    EXPECT_EQ(docs.name, "Files (*.pdf,*.jpg,*.jpeg,*.png,*.webp)");
    EXPECT_EQ(docs.patterns, (QStringList{"*.pdf", "*.jpg", "*.jpeg", "*.png", "*.webp"}));
}

TEST(FileDialogs, PickGivesEveryChosenFileInOrderAndNothingOnCancel) {
    Fixture f;
    // One answer holding three paths; the result keeps the order b, a, c rather than sorting by
    // name.
    f.dialogs->openAnswers.push_back(
        {f.write("b.xlsx", "1"), f.write("a.xlsx", "2"), f.write("c.xlsx", "3")});
    auto picked = test::awaitTask(pickFileWithFilter(f.services, PickKind::Custom, {"xlsx"}));
    ASSERT_EQ(picked.size(), 3);
    EXPECT_EQ(picked[0].name, "b.xlsx");
    EXPECT_EQ(f.dialogs->openCalls.at(0).title, "Select File");
    EXPECT_EQ(f.dialogs->openCalls.at(0).patterns, QStringList{"*.xlsx"});
    // No answer is queued for this call, so it counts as a cancel and gives an empty result.
    EXPECT_TRUE(test::awaitTask(pickFileWithFilter(f.services, PickKind::Image)).isEmpty());
}

TEST(FileDialogs, SizeAndBytesWithALimitReadOneByteMore) {
    Fixture f;
    const PickedFile file{"x.pdf", f.write("x.pdf", QByteArray(10, 'x'))};
    EXPECT_EQ(test::awaitTask(pickedFileSize(file)), 10);
    EXPECT_EQ(test::awaitTask(pickedFileSize(PickedFile{"gone", f.dir.filePath("gone")})), std::nullopt);
    EXPECT_EQ(test::awaitTask(readPickedBytes(file)).size(), 10);
    // With a limit of 4 the helper reads 5 bytes, one past the limit, so a caller can tell that
    // the file is larger than allowed.
    EXPECT_EQ(test::awaitTask(readPickedBytes(file, 4)).size(), 5);
    EXPECT_THROW(test::awaitTask(readPickedBytes(PickedFile{"gone", f.dir.filePath("gone")})), ApiError);
}

TEST(FileDialogs, SaveReplacesTheChosenFileAndCancelWritesNothing) {
    Fixture f;
    // The old content is longer than "{}", so reading back exactly "{}" shows the file was
    // replaced rather than overwritten in place.
    const QString target = f.write("old.json", "old content that is longer");
    f.dialogs->saveAnswers.push_back(target);
    auto saved = test::awaitTask(saveFileAs(f.services, "{}", "pelvoran-1.json"));
    EXPECT_EQ(saved, target);
    QFile in(target);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(in.readAll(), "{}");
    EXPECT_EQ(f.dialogs->saveCalls.at(0).proposedName, "pelvoran-1.json");
    EXPECT_EQ(f.dialogs->saveCalls.at(0).filterName, "All Files (*.*)");
    // No save answer is left, so the call cancels and writes nothing.
    EXPECT_EQ(test::awaitTask(saveFileAs(f.services, "{}", "x.json")), std::nullopt);
}

TEST(FileDialogs, NoDialogsRegisteredIsAStateError) {
    // A fresh AppServices with no dialogs set.
    AppServices services;
    EXPECT_THROW(test::awaitTask(pickFileWithFilter(services, PickKind::Image)), StateError);
}
