#include "core/toml.hpp"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(TomlParse, ConvertsEveryValueKindToTheJsonTree) {
    auto v = toml::parse(R"(
b = 1
a = "x"
f = 1.5
t = true
when = 1979-05-27T07:32:00.5-07:00
utc = 1979-05-27T07:32:00Z
local = 1979-05-27T07:32:00
day = 1979-05-27
clock = 07:32:00
list = [1, "two", [3]]
[z.y]
k = -9223372036854775808
[[rows]]
n = 1
[[rows]]
n = 2
)");
    ASSERT_TRUE(v) << v.error().display();
    EXPECT_EQ(json::to_text(*v),
              R"({"a":"x","b":1,"clock":"07:32:00","day":"1979-05-27","f":1.5,"list":[1,"two",[3]],)"
              R"("local":"1979-05-27T07:32:00","rows":[{"n":1},{"n":2}],"t":true,"utc":"1979-05-27T07:32:00Z",)"
              R"("when":"1979-05-27T07:32:00.5-07:00","z":{"y":{"k":-9223372036854775808}}})");
}

TEST(TomlParse, SyntaxErrorsAndRepeatedKeysAreTomlDeErrors) {
    for (const char* text : {"a = ", "a = 1\na = 2", "[t]\n[t]", "a = \"unterminated"}) {
        auto v = toml::parse(text);
        ASSERT_FALSE(v) << text;
        EXPECT_EQ(v.error().kind(), AppError::Kind::TomlDe) << text;
        EXPECT_NE(v.error().payload().find(" at line "), std::string::npos) << v.error().payload();
    }
}

struct Rule {
    std::string feature;
    std::optional<std::string> note;
};
ORV_RECORD(Rule, field("feature", &Rule::feature), field("note", &Rule::note));

struct Doc {
    std::vector<std::string> names;
    std::uint32_t minutes = 30;
    bool flag = false;
    std::vector<Rule> rules;
    std::map<std::string, Rule> by_key;
};
ORV_RECORD(Doc, field("names", &Doc::names).defaulted(), field("minutes", &Doc::minutes).defaulted(),
           field("flag", &Doc::flag).defaulted(), field("rules", &Doc::rules).defaulted(),
           field("by_key", &Doc::by_key).defaulted());

TEST(TomlDecode, DecodingFailuresNameThePath) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const auto& c : std::vector<Case>{
             {"minutes = -1", "toml parse error: minutes: invalid value: integer `-1`, expected u32"},
             {"[[rules]]\nnote = \"n\"", "toml parse error: rules[0]: missing field `feature`"},
             {"flag = \"yes\"", "toml parse error: flag: invalid type: string \"yes\", expected a boolean"},
         }) {
        auto r = toml::decode<Doc>(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().display(), c.error);
    }
    auto ok = toml::decode<Doc>("unknown = [1, 2]\nminutes = 5");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->minutes, 5u);
}

TEST(TomlEmit, WritesPlainKeysFirstThenTablesAndArraysOfTables) {
    Doc d;
    d.names = {"main", "master"};
    d.rules = {{"commit", "why"}, {"review", std::nullopt}};
    d.by_key["C:\\repo \"x\""] = {"a", std::nullopt};
    d.by_key["plain-key_1"] = {"b", std::nullopt};
    auto text = toml::encode(d);
    ASSERT_TRUE(text) << text.error().display();
    EXPECT_EQ(*text, R"(names = [
    "main",
    "master",
]
minutes = 30
flag = false

[[rules]]
feature = "commit"
note = "why"

[[rules]]
feature = "review"

[by_key."C:\\repo \"x\""]
feature = "a"

[by_key.plain-key_1]
feature = "b"
)");
    auto back = toml::decode<Doc>(*text);
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_EQ(codec::encode(*back), codec::encode(d));
}

TEST(TomlEmit, ShortArraysStayOnOneLineAndEmptyTablesKeepTheirHeader) {
    Doc d;
    d.names = {"one"};
    auto text = toml::encode(d);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "names = [\"one\"]\nminutes = 30\nflag = false\nrules = []\n\n[by_key]\n");
    EXPECT_EQ(*toml::emit(Json::parse(R"({"a":{"b":{}},"c":{"d":{"e":1}}})")), "[a.b]\n\n[c.d]\ne = 1\n");
}

TEST(TomlEmit, ValuesRoundTrip) {
    Json v = Json::object();
    v["text"] = "quote \" back \\ nl \n tab \t bell \x07 del \x7f snow \u2603";
    v["floats"] = Json::array({1.0, 0.1, -2.5e-7, 1e20});
    v["ints"] = Json::array({std::int64_t{-3}, std::uint64_t{9223372036854775807ull}});
    v["inline"] = Json::array({Json::object({{"k", 1}}), 2});
    auto text = toml::emit(v, {.pretty_arrays = false});
    ASSERT_TRUE(text) << text.error().display();
    EXPECT_NE(text->find("floats = [1.0, 0.1, -2.5e-7, 1e20]"), std::string::npos) << *text;
    EXPECT_NE(text->find(R"(bell \u0007 del \u007F snow)"), std::string::npos) << *text;
    auto back = toml::parse(*text);
    ASSERT_TRUE(back) << back.error().display() << "\n" << *text;
    EXPECT_EQ((*back)["text"], v["text"]);
    EXPECT_EQ((*back)["floats"], v["floats"]);
    EXPECT_EQ(json::to_text((*back)["ints"]), "[-3,9223372036854775807]");
    EXPECT_EQ(json::to_text((*back)["inline"]), R"([{"k":1},2])");
}

TEST(TomlEmit, ValuesTomlCannotHoldAreTomlSerErrors) {
    struct Case {
        Json value;
        const char* error;
    };
    for (const auto& c : std::vector<Case>{
             {Json::parse(R"({"n":18446744073709551615})"), "toml serialize error: out-of-range value for u64 type"},
             {Json::parse(R"({"a":[1,null]})"), "toml serialize error: unsupported None value"},
             {Json::parse("[1]"), "toml serialize error: a TOML document must be a table"},
         }) {
        auto r = toml::emit(c.value);
        ASSERT_FALSE(r) << c.value;
        EXPECT_EQ(r.error().display(), c.error);
    }
    EXPECT_EQ(*toml::emit(Json::parse(R"({"gone":null,"kept":1})")), "kept = 1\n");
}

} // namespace
} // namespace orv
