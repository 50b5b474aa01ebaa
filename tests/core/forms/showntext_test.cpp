// Server texts as a control shows them: cut at 10,000 characters with "…", never inside a character;
// the values a view hands back to the server stay whole.
#include <gtest/gtest.h>

#include "core/forms/showntext.h"

using namespace pelvoran;

TEST(ShownTextTest, ATextOverTheLimitIsCutWithAnEllipsisNeverInsideACharacter) {
    // One character that takes two UTF-16 units, used to test a cut that would land between them.
    const QString car = QStringLiteral("\U0001F697");  // two UTF-16 units
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    // In the pair case, limit-2 plain units plus two pairs makes limit+2 units. Keeping limit-1
    // units would end mid-pair, so the cut backs off to limit-2 units, and the ellipsis makes the
    // result limit-1 long.
    const Case cases[] = {
        {"at the limit", QString(kShownTextLimit, u'a'), QString(kShownTextLimit, u'a')},
        {"one over", QString(kShownTextLimit + 1, u'a'), QString(kShownTextLimit - 1, u'a') + u'…'},
        {"megabytes", QString(3'000'000, u'b'), QString(kShownTextLimit - 1, u'b') + u'…'},
        {"a pair across the cut", QString(kShownTextLimit - 2, u'c') + car + car,
         QString(kShownTextLimit - 2, u'c') + u'…'},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownText(c.text), c.shown);
    }
}

TEST(ShownTextTest, ARecordForAViewHasItsTextsCutAndNothingElseChanged) {
    const Json record = {{"id", "p-1"},
                         {"count", 12},
                         {"notes", std::string(20'000, 'n')},
                         {"lines", Json::array({{{"text", std::string(10'001, 't')}}})}};
    // toShownVariant cuts long strings at the top level and inside nested arrays and maps, and
    // leaves ids and numbers unchanged. toVariant on the same record keeps all 20,000 characters.
    const QVariantMap shown = toShownVariant(record).toMap();
    EXPECT_EQ(shown.value("id").toString(), QStringLiteral("p-1"));
    EXPECT_EQ(shown.value("count").toLongLong(), 12);
    EXPECT_EQ(shown.value("notes").toString().size(), kShownTextLimit);
    EXPECT_TRUE(shown.value("notes").toString().endsWith(u'…'));
    EXPECT_EQ(shown.value("lines").toList().at(0).toMap().value("text").toString().size(), kShownTextLimit);
    EXPECT_EQ(toVariant(record).toMap().value("notes").toString().size(), 20'000);
}
