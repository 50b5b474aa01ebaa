// The catalogue's column layout: tolerant reading of the stored text, the user's change winning over a
// late read, saves in call order, and the dialog's working copies.
#include <gtest/gtest.h>
#include <QTest>

#include "core/net/errors.h"
#include "inventory/columnlayout.h"
#include "inventory/columnlayouteditor.h"
#include "inventory/columnlayoutmodel.h"
#include "inventory/columnresizegesture.h"
#include "inventory/columnwidthvalidator.h"
#include "support/awaittask.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

// All fourteen column keys in their default display order; a stored text that names neither a
// visible list nor an order leaves exactly this list shown.
const QStringList kAllKeys = {"olimpiaCode", "euroCode", "description", "uy",        "position",
                              "model",       "features", "hole",        "thickness", "size",
                              "white",       "tinted",   "twoTone",     "dark"};

// One case of the table-driven read test: name labels the test, stored is the raw text given to
// fromStoredText, and widths lists only the keys whose width is checked.
struct LoadCase {
    const char* name;
    const char* stored;
    QStringList visibleKeys;  // in display order; empty: the stored layout is ignored (defaults stay)
    std::vector<std::pair<QString, double>> widths;
};

class StoredLayoutTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(StoredLayoutTest, ReadsTolerantly) {
    const LoadCase& c = GetParam();
    auto layout = ColumnLayout::fromStoredText(QString::fromUtf8(c.stored));
    if (c.visibleKeys.isEmpty()) {
        EXPECT_FALSE(layout.has_value());
        return;
    }
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->visibleKeys(), c.visibleKeys);
    // The order is always completed to all fourteen keys, whether the stored order missed dark or
    // repeated and mixed in unknown keys.
    EXPECT_EQ(layout->order.size(), 14);
    for (const auto& [key, width] : c.widths) {
        EXPECT_EQ(layout->widths.value(key), width) << key.toStdString();
    }
}

QStringList reversed(QStringList keys) {
    std::reverse(keys.begin(), keys.end());
    return keys;
}

// Builds a JSON array of quoted keys by hand; a comma is added only once something follows the
// opening bracket, so {"a","b"} gives ["a","b"]. Keys are written unescaped.
std::string orderJson(const QStringList& keys) {
    std::string s = "[";
    for (const auto& k : keys) {
        s += (s.size() > 1 ? ",\"" : "\"") + k.toStdString() + "\"";
    }
    return s + "]";
}

const std::string kReversedOrder = orderJson(reversed(kAllKeys));
const std::string kOrderWithoutDark = orderJson(kAllKeys.mid(0, 13));
// An empty visible list and an empty widths object: the expected result still shows description
// and olimpiaCode, in the order the reversed stored order gives them, with their default widths
// 300 and 112.
const std::string kEmptyVisible = R"({"visible":[],"order":)" + kReversedOrder + R"(,"widths":{}})";
// Only olimpiaCode is visible and dark is missing from the order: the expected result also shows
// description, and dark is appended at the end of the order and shown.
const std::string kMissingDark = R"({"visible":["olimpiaCode"],"order":)" + kOrderWithoutDark + "}";

}  // namespace

// Cases with an empty key list must be rejected whole: a non-text entry in order or visible,
// widths that are not an object, text that is not JSON or not an object.
// UnknownAndRepeatedKeysDropped keeps the first model, then olimpiaCode, then appends every other
// key in default order, all shown. In WidthsClamped, 5000 becomes 2000 and -10 becomes 0, the
// quoted "90" is ignored so twoTone keeps 126, 51.5 stays, the unknown key is dropped and dark
// keeps 140.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredLayoutTest,
    ::testing::Values(
        LoadCase{"EmptyVisible",
                 kEmptyVisible.c_str(),
                 {"description", "olimpiaCode"},
                 {{"description", 300}, {"olimpiaCode", 112}}},
        LoadCase{"OrderWithoutDark", kMissingDark.c_str(), {"olimpiaCode", "description", "dark"}, {}},
        LoadCase{"UnknownAndRepeatedKeysDropped",
                 R"({"visible":["model","model","nope"],"order":["model","nope","model","olimpiaCode"]})",
                 {"model", "olimpiaCode", "euroCode", "description", "uy", "position", "features", "hole",
                  "thickness", "size", "white", "tinted", "twoTone", "dark"},
                 {}},
        LoadCase{"NonTextInOrder", R"({"visible":["model"],"order":["model",3]})", {}, {}},
        LoadCase{"NonTextInVisible", R"({"visible":["model",null],"order":["model"]})", {}, {}},
        LoadCase{"WidthsNotAnObject", R"({"widths":[1,2]})", {}, {}}, LoadCase{"NotJson", "{visible", {}, {}},
        LoadCase{"NotAnObject", "[1]", {}, {}},
        LoadCase{"WidthsClamped",
                 R"({"widths":{"white":5000,"tinted":-10,"twoTone":"90","uy":51.5,"nope":3}})",
                 kAllKeys,
                 {{"white", 2000}, {"tinted", 0}, {"twoTone", 126}, {"uy", 51.5}, {"dark", 140}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stored text is compact JSON with visible, order and widths in that sequence. Widths follow
// the layout's order, so here dark comes first and olimpiaCode second. Whole numbers are written
// without a fraction, and 80.5 keeps its fraction. Reading the text back gives an equal layout.
TEST(ColumnLayoutTest, StoredTextShape) {
    ColumnLayout layout = ColumnLayout::defaults();
    layout.visible = {"olimpiaCode", "description", "white"};
    layout.order.move(13, 0);
    layout.widths["white"] = 80.5;
    const QString text = layout.storedText();
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        R"({"visible":["olimpiaCode","description","white"],"order":["dark","olimpiaCode",)")));
    EXPECT_TRUE(text.contains(QStringLiteral(R"("widths":{"dark":140,"olimpiaCode":112,)")));
    EXPECT_TRUE(text.contains(QStringLiteral(R"("white":80.5)")));
    EXPECT_EQ(ColumnLayout::fromStoredText(text), layout);
}

namespace {

// A store the test answers by hand.
struct HandStore {
    // What each read returns. It is read only when the read resumes, so the value set before
    // releaseRead is the one the model sees.
    std::optional<QString> stored;
    std::vector<QString> writes;
    // When set, the writer throws StateError instead of recording the text, which exercises the
    // model's failure report.
    bool failWrites = false;
    bool readReleased = false;
    std::vector<std::coroutine_handle<>> readers;

    // Awaiter that parks a read in readers until readReleased is set; once the flag is set, reads
    // pass straight through.
    struct Wait {
        HandStore* store;
        bool await_ready() const noexcept { return store->readReleased; }
        void await_suspend(std::coroutine_handle<> h) { store->readers.push_back(h); }
        void await_resume() const noexcept {}
    };
    // The returned callables capture this, so the store must outlive the model holding them.
    ColumnLayoutModel::Reader reader() {
        return [this]() -> QCoro::Task<std::optional<QString>> {
            co_await Wait{this};
            co_return stored;
        };
    }
    // The throw happens inside the coroutine body, so the model meets it when it awaits the write
    // rather than when it calls the writer.
    ColumnLayoutModel::Writer writer() {
        return [this](QString text) -> QCoro::Task<void> {
            if (failWrites) {
                throw StateError(QStringLiteral("Güvenli depoya yazılamadı."));
            }
            writes.push_back(text);
            co_return;
        };
    }
    // The flag is set before resuming so that a read starting meanwhile does not park. exchange
    // empties readers first, so a resumed coroutine cannot alter the list being walked.
    void releaseRead() {
        readReleased = true;
        for (auto h : std::exchange(readers, {})) {
            h.resume();
        }
    }
};

}  // namespace

TEST(ColumnLayoutModelTest, AResizeDuringTheReadWins) {
    HandStore store;
    store.stored = QStringLiteral(R"({"visible":["olimpiaCode","description"]})");
    ColumnLayoutModel model(store.reader(), store.writer());
    // The task starts at once, so the load is already parked in readers when the width changes
    // below.
    auto load = model.loadColumnLayout();
    model.setColumnWidth(QStringLiteral("white"), 90);
    store.releaseRead();
    awaitTask(std::move(load));
    // The stored pair of visible keys is not applied, because the user's width change came before
    // the read finished.
    EXPECT_EQ(model.layout().visibleKeys(), kAllKeys);
    EXPECT_EQ(model.width(QStringLiteral("white")), 90);
    EXPECT_TRUE(store.writes.empty());  // a width change during a drag saves nothing
}

// The read is released before the load starts, so the load does not park. The stored list is
// applied, and the revision stays 0 because a load is not a user change.
TEST(ColumnLayoutModelTest, LoadAppliesWithoutCountingAsAChange) {
    HandStore store;
    store.stored = QString::fromStdString(R"({"visible":["olimpiaCode","description","model"],"order":)" +
                                          orderJson(kAllKeys) + "}");
    ColumnLayoutModel model(store.reader(), store.writer());
    store.releaseRead();
    awaitTask(model.loadColumnLayout());
    EXPECT_EQ(model.layout().visibleKeys(), (QStringList{"olimpiaCode", "description", "model"}));
    EXPECT_EQ(model.revision(), 0);
}

// The model is built without a store. An unknown key and an infinite width are ignored and leave
// the revision at 0. Then 2600 is clamped to 2000 and -3 to 0, and each of these accepted changes
// raises the revision by one, to 2.
TEST(ColumnLayoutModelTest, WidthsIgnoreUnknownKeysAndNonFiniteValues) {
    ColumnLayoutModel model;
    model.setColumnWidth(QStringLiteral("nope"), 10);
    model.setColumnWidth(QStringLiteral("uy"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(model.revision(), 0);
    model.setColumnWidth(QStringLiteral("uy"), 2600);
    EXPECT_EQ(model.width(QStringLiteral("uy")), 2000);
    model.setColumnWidth(QStringLiteral("uy"), -3);
    EXPECT_EQ(model.width(QStringLiteral("uy")), 0);
    EXPECT_EQ(model.revision(), 2);
}

// Two saves start before either is awaited. Awaiting the second is enough for both writes, which
// land in call order, each holding the width set before its own call: 50, then 60.
TEST(ColumnLayoutModelTest, SavesInCallOrderAndReportsFailures) {
    HandStore store;
    int failures = 0;
    auto model =
        std::make_unique<ColumnLayoutModel>(store.reader(), store.writer(), [&failures] { ++failures; });
    model->setColumnWidth(QStringLiteral("uy"), 50);
    auto first = model->saveColumnLayout();
    model->setColumnWidth(QStringLiteral("uy"), 60);
    auto second = model->saveColumnLayout();
    awaitTask(std::move(second));
    ASSERT_EQ(store.writes.size(), 2u);
    EXPECT_TRUE(store.writes[0].contains(QStringLiteral(R"("uy":50)")));
    EXPECT_TRUE(store.writes[1].contains(QStringLiteral(R"("uy":60)")));

    // With writes failing, one save reports one failure. After dispose, a save that still fails
    // reports nothing, so the count stays 1.
    store.failWrites = true;
    awaitTask(model->saveColumnLayout());
    EXPECT_EQ(failures, 1);
    model->dispose();
    awaitTask(model->saveColumnLayout());
    EXPECT_EQ(failures, 1);  // no reports after disposal
}

// The editor changes only its working copy, and the model keeps its defaults until the copy is
// applied.
TEST(ColumnLayoutEditorTest, WorkingCopiesAndTheirActions) {
    ColumnLayoutModel model;
    std::unique_ptr<ColumnLayoutEditor> editor(model.createEditor());
    editor->setShown(QStringLiteral("olimpiaCode"), false);  // always visible
    editor->setShown(QStringLiteral("euroCode"), false);
    editor->move(13, 0);
    // Through setWidth, 2500 is clamped to 2000.
    editor->setWidth(QStringLiteral("white"), 2500);
    editor->setWidthText(QStringLiteral("tinted"), QStringLiteral("0"));
    // Through the text path the same 2500 is not clamped: uy ends at 46, as checked below, and not
    // at 2000.
    editor->setWidthText(QStringLiteral("uy"), QStringLiteral("2500"));
    EXPECT_EQ(model.layout(), ColumnLayout::defaults());  // nothing applied yet

    const ColumnLayout& w = editor->working();
    EXPECT_TRUE(w.visible.contains(QStringLiteral("olimpiaCode")));
    EXPECT_FALSE(w.visible.contains(QStringLiteral("euroCode")));
    EXPECT_EQ(w.order.first(), QStringLiteral("dark"));
    EXPECT_EQ(w.widths.value(QStringLiteral("white")), 2000);
    EXPECT_EQ(w.widths.value(QStringLiteral("tinted")), 0);
    EXPECT_EQ(w.widths.value(QStringLiteral("uy")), 46);

    // Compacting changes widths only: tinted goes from 0 back to 126, while the moved dark column
    // and the hidden euroCode stay as set.
    editor->compactSizes();
    EXPECT_EQ(editor->working().widths.value(QStringLiteral("tinted")), 126);
    EXPECT_EQ(editor->working().order.first(), QStringLiteral("dark"));
    EXPECT_FALSE(editor->working().visible.contains(QStringLiteral("euroCode")));
    editor->restoreDefaults();
    EXPECT_EQ(editor->working(), ColumnLayout::defaults());
}

// A width field key is "column-width-", then the key, a dash and the width with at least one
// decimal: 112 gives 112.0 and 51.5 stays 51.5. The validator accepts empty text and whole numbers
// from 0 to 2000. It rejects values above 2000, letters and a minus sign.
TEST(ColumnLayoutEditorTest, WidthFieldKeyAndValidator) {
    EXPECT_EQ(ColumnLayoutEditor::widthFieldKey(QStringLiteral("olimpiaCode"), 112),
              QStringLiteral("column-width-olimpiaCode-112.0"));
    EXPECT_EQ(ColumnLayoutEditor::widthFieldKey(QStringLiteral("uy"), 51.5),
              QStringLiteral("column-width-uy-51.5"));
    ColumnWidthValidator validator;
    int pos = 0;
    for (auto [text, state] :
         std::vector<std::pair<QString, QValidator::State>>{{"", QValidator::Acceptable},
                                                            {"0", QValidator::Acceptable},
                                                            {"2000", QValidator::Acceptable},
                                                            {"2001", QValidator::Invalid},
                                                            {"2500", QValidator::Invalid},
                                                            {"12a", QValidator::Invalid},
                                                            {"-1", QValidator::Invalid}}) {
        EXPECT_EQ(validator.validate(text, pos), state) << text.toStdString();
    }
}

// Each update is a step applied to the width the previous step left, and it is clamped at once:
// 126-150 gives 0, 0-50 stays 0, and 0+30 gives 30. Measured against the starting 126, the last
// step would still be 126-170, which is below zero.
TEST(ColumnResizeGestureTest, ClampsAtEveryStep) {
    ColumnResizeGesture gesture;
    gesture.begin(126);
    EXPECT_EQ(gesture.update(-150), 0);
    EXPECT_EQ(gesture.update(-50), 0);
    EXPECT_EQ(gesture.update(30), 30);  // grows back from 0
    gesture.end();
    EXPECT_FALSE(gesture.dragging());
}
