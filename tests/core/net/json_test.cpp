// The JSON helpers views rely on: the text of a value (null as nothing) and values handed back by QML.
#include <gtest/gtest.h>
#include <QJSEngine>
#include <QJSValue>

#include "core/net/json.h"

using namespace pelvoran;

struct JsonTextCase {
    Json value;
    QString text;
};

class JsonTextTest : public ::testing::TestWithParam<JsonTextCase> {};

TEST_P(JsonTextTest, AStringAsItIsNullAsNothing) {
    EXPECT_EQ(jsonText(GetParam().value), GetParam().text) << GetParam().value.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonTextTest,
    ::testing::Values(
        JsonTextCase{Json("ön cam"), QStringLiteral("ön cam")}, JsonTextCase{Json(""), QString()},
        JsonTextCase{Json(), QString()}, JsonTextCase{Json(Json::value_t::discarded), QString()},
        JsonTextCase{Json(42), QStringLiteral("42")}, JsonTextCase{Json(-7), QStringLiteral("-7")},
        JsonTextCase{Json(2.5), QStringLiteral("2.5")}, JsonTextCase{Json(true), QStringLiteral("true")},
        JsonTextCase{Json::parse(R"({"a":[1,null]})"), QStringLiteral(R"({"a":[1,null]})")},
        // Broken UTF-8 inside a structure is replaced, not thrown.
        JsonTextCase{Json::array({std::string("a\xff")}), QStringLiteral("[\"a\uFFFD\"]")}));

TEST(JsonTextTest, AMissingIdIsNoIdAndNotTheWordNull) {
    const Json row = Json::parse(R"({"id": null, "code": 7})");
    EXPECT_EQ(jsonText(memberOf(row, "id")), QString());
    EXPECT_EQ(jsonText(memberOf(row, "missing")), QString());
    EXPECT_EQ(jsonText(memberOf(Json(), "id")), QString());
    EXPECT_EQ(jsonText(memberOf(row, "code")), QStringLiteral("7"));
}

TEST(FromQmlValueTest, WholeNumbersAreIntegersAgain) {
    const QVariantMap handed{{QStringLiteral("listPriceKurus"), 250000.0},
                             {QStringLiteral("share"), 12.5},
                             {QStringLiteral("huge"), 18014398509481984.0},
                             {QStringLiteral("lines"), QVariantList{3.0, QStringLiteral("4")}}};
    const Json json = fromQmlValue(handed);
    EXPECT_TRUE(json["listPriceKurus"].is_number_integer());
    EXPECT_EQ(json["listPriceKurus"], 250000);
    EXPECT_TRUE(json["share"].is_number_float());
    EXPECT_TRUE(json["huge"].is_number_float());  // beyond 2^53 a double is not exact
    EXPECT_EQ(json["lines"].dump(), R"([3,"4"])");
}

// A record as a QML delegate hands it over: a script value, numbers as doubles at any depth.
TEST(FromQmlValueTest, AScriptValueIsReadThroughAtAnyDepth) {
    QJSEngine engine;
    const QJSValue record = engine.evaluate(
        QStringLiteral(R"(({id: "p-1", balances: [{quantity: 3, rack: {id: 9}}], ratio: 0.5}))"));
    ASSERT_FALSE(record.isError());
    const Json json = fromQmlValue(QVariant::fromValue(record));
    EXPECT_EQ(json.dump(), R"({"balances":[{"quantity":3,"rack":{"id":9}}],"id":"p-1","ratio":0.5})");
    EXPECT_TRUE(json["balances"][0]["quantity"].is_number_integer());
}
