#include "core/codec.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace orv::codec_test {

struct OpenTabBody {
    std::string tab;
};
ORV_RECORD(OpenTabBody, field("tab", &OpenTabBody::tab))

struct PullBody {
    std::string path;
    bool ff_only = false;
    bool rebase = false;
};
ORV_RECORD(PullBody, field("path", &PullBody::path), field("ff_only", &PullBody::ff_only).defaulted(),
           field("rebase", &PullBody::rebase).defaulted())

struct BlameBody {
    std::string path, file;
    std::optional<std::string> revspec;
};
ORV_RECORD(BlameBody, field("path", &BlameBody::path), field("file", &BlameBody::file),
           field("revspec", &BlameBody::revspec).defaulted())

struct FileAtRevBody {
    std::string path, file, revspec;
};
ORV_RECORD(FileAtRevBody, field("path", &FileAtRevBody::path), field("file", &FileAtRevBody::file),
           field("revspec", &FileAtRevBody::revspec))

struct StashIndexBody {
    std::string path;
    std::uint32_t index = 0;
};
ORV_RECORD(StashIndexBody, field("path", &StashIndexBody::path), field("index", &StashIndexBody::index))

struct StageBody {
    std::string path;
    std::vector<std::string> files;
};
ORV_RECORD(StageBody, field("path", &StageBody::path), field("files", &StageBody::files))

struct Nested {
    StageBody inner;
    std::map<std::string, std::string> labels;
};
ORV_RECORD(Nested, field("inner", &Nested::inner), field("labels", &Nested::labels).defaulted())

enum class Provider { GitHub, GitLab, Gitea };
ORV_ENUM(Provider, {Provider::GitHub, "github"}, {Provider::GitLab, "gitlab"}, {Provider::Gitea, "gitea"})

enum class Side { Ours, Theirs };
ORV_ENUM(Side, {Side::Ours, "ours"}, {Side::Theirs, "theirs"})

struct FallbackLink {
    std::string provider;
    std::optional<std::string> model;
    std::uint32_t timeout_secs = 30;
    float weight = 0;
    Provider kind = Provider::GitHub;
};
ORV_RECORD(FallbackLink, field("provider", &FallbackLink::provider), field("model", &FallbackLink::model),
           field("timeout_secs", &FallbackLink::timeout_secs).defaulted(),
           field("weight", &FallbackLink::weight).defaulted(), field("kind", &FallbackLink::kind).defaulted())

struct Strict {
    std::string a;
    std::optional<std::int64_t> b;
};
ORV_RECORD(Strict, field("a", &Strict::a), field("b", &Strict::b), deny_unknown_fields())

struct Circle {
    double radius = 0;
};
ORV_RECORD(Circle, field("radius", &Circle::radius))
struct Square {
    std::uint32_t side = 0;
};
ORV_RECORD(Square, field("side", &Square::side))

struct Shape : std::variant<Circle, Square, codec::Unit> {
    using variant_type = std::variant<Circle, Square, codec::Unit>;
    using variant_type::variant_type;
};
ORV_VARIANT(Shape, internally_tagged("kind"), "circle", "square", "none")

struct Step : std::variant<Circle, codec::Unit> {
    using variant_type = std::variant<Circle, codec::Unit>;
    using variant_type::variant_type;
};
ORV_VARIANT(Step, adjacently_tagged("type", "value"), "circle", "stop")

struct Loose : std::variant<Square, std::string> {
    using variant_type = std::variant<Square, std::string>;
    using variant_type::variant_type;
};
ORV_VARIANT(Loose, untagged(), "square", "text")

struct Action : std::variant<Square, codec::Unit> {
    using variant_type = std::variant<Square, codec::Unit>;
    using variant_type::variant_type;
};
ORV_VARIANT(Action, externally_tagged(), "square", "reset")

template <class T> std::string text_failure(std::string_view text, codec::ErrorClass* cls = nullptr) {
    auto r = codec::decode_text<T>(text);
    if (r) return "<decoded>";
    if (cls) *cls = r.error().cls;
    return r.error().detail();
}

template <class T> std::string value_failure(std::string_view json_text) {
    auto v = codec::parse(json_text);
    EXPECT_TRUE(v.has_value()) << json_text;
    auto r = codec::decode_value<T>(*v);
    return r ? "<decoded>" : r.error().message;
}

// ---------------------------------------------------------------- text bodies

TEST(CodecText, BodyFailuresCarryPathLineAndColumn) {
    using C = codec::ErrorClass;
    struct Case {
        std::string body, detail;
        C cls;
    };
    const Case cases[] = {
        {"{}", "missing field `tab` at line 1 column 2", C::Data},
        {R"({"tab":1})", "tab: invalid type: integer `1`, expected a string at line 1 column 8", C::Data},
        {R"({"tab":[1]})", "tab: invalid type: sequence, expected a string at line 1 column 7", C::Data},
        {"[]", "invalid length 0, expected struct OpenTabBody with 1 element at line 1 column 2", C::Data},
        {R"({"tab":"a","tab":"a"})", "duplicate field `tab` at line 1 column 16", C::Data},
        {R"({"tab":"changes"} x)", "trailing characters at line 1 column 19", C::Syntax},
        {"", "EOF while parsing a value at line 1 column 0", C::Eof},
        {"\"changes\"", "invalid type: string \"changes\", expected struct OpenTabBody at line 1 column 9", C::Data},
        {R"({"tab":"a",})", "trailing comma at line 1 column 12", C::Syntax},
        {R"({"tab" "a"})", "expected `:` at line 1 column 8", C::Syntax},
        {R"({"tab":"a" "b"})", "expected `,` or `}` at line 1 column 12", C::Syntax},
        {R"({tab:1})", "key must be a string at line 1 column 2", C::Syntax},
        {R"({"tab":"a)", "tab: EOF while parsing a string at line 1 column 9", C::Eof},
        {R"({"tab":"a")", "EOF while parsing an object at line 1 column 10", C::Eof},
        {R"({"tab":nul})", "tab: expected ident at line 1 column 11", C::Syntax},
        {R"({"tab":x})", "tab: expected value at line 1 column 8", C::Syntax},
        {"{\"tab\":\"a\\q\"}", "tab: invalid escape at line 1 column 11", C::Syntax},
        {"{\"tab\":\"a\tb\"}",
         "tab: control character (\\u0000-\\u001F) found while parsing a string at line 1 column 10", C::Syntax},
        {"{\"tab\":\"\\ud800x\"}", "tab: unexpected end of hex escape at line 1 column 15", C::Syntax},
        {"{\"tab\":\"\\udc00\"}", "tab: lone leading surrogate in hex escape at line 1 column 14", C::Syntax},
        {"{\n  \"tab\": 5\n}", "tab: invalid type: integer `5`, expected a string at line 2 column 10", C::Data},
        {R"({"x":01,"tab":"a"})", "x: invalid number at line 1 column 7", C::Syntax},
        {R"({"x":[1,],"tab":"a"})", "x: expected value at line 1 column 9", C::Syntax},
    };
    for (const auto& c : cases) {
        C cls{};
        EXPECT_EQ(text_failure<OpenTabBody>(c.body, &cls), c.detail) << c.body;
        EXPECT_EQ(cls, c.cls) << c.body;
    }
}

TEST(CodecText, PresenceRulesOfBodies) {
    auto pull = codec::decode_text<PullBody>(R"({"path":"C:/r","ff_only":true})");
    ASSERT_TRUE(pull);
    EXPECT_TRUE(pull->ff_only);
    EXPECT_FALSE(pull->rebase);
    EXPECT_EQ(text_failure<PullBody>(R"({"path":"C:/r","rebase":null})"),
              "rebase: invalid type: null, expected a boolean at line 1 column 28");

    auto blame = codec::decode_text<BlameBody>(R"({"path":"C:/r","file":"a.txt","revspec":null})");
    ASSERT_TRUE(blame);
    EXPECT_FALSE(blame->revspec);
    EXPECT_EQ(text_failure<FileAtRevBody>(R"({"path":"C:/r","file":"a.txt","revspec":null})"),
              "revspec: invalid type: null, expected a string at line 1 column 44");

    EXPECT_EQ(text_failure<StashIndexBody>(R"({"path":"C:/r","index":-1})"),
              "index: invalid value: integer `-1`, expected u32 at line 1 column 25");
    EXPECT_EQ(text_failure<StashIndexBody>(R"({"path":"C:/r","index":1.0})"),
              "index: invalid type: floating point `1.0`, expected u32 at line 1 column 26");
    EXPECT_EQ(text_failure<StageBody>(R"({"path":"p","files":["a","b",3]})"),
              "files[2]: invalid type: integer `3`, expected a string at line 1 column 30");
    EXPECT_EQ(text_failure<Nested>(R"({"inner":{"path":"p"}})"), "inner: missing field `files` at line 1 column 21");

    // Members that match no name are skipped, whatever they hold.
    auto tab = codec::decode_text<OpenTabBody>(R"({"tab":"changes","extra":{"a":[1,2,{"b":null}]}})");
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->tab, "changes");
}

TEST(CodecText, ArrayFormLeavesOffOnlyTrailingDefaults) {
    auto tab = codec::decode_text<OpenTabBody>(R"(["changes"])");
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->tab, "changes");
    auto pull = codec::decode_text<PullBody>(R"(["C:/r", true])");
    ASSERT_TRUE(pull);
    EXPECT_TRUE(pull->ff_only);
    EXPECT_FALSE(pull->rebase);
    EXPECT_TRUE(codec::decode_text<BlameBody>(R"(["p","f"])"));
    EXPECT_EQ(text_failure<StashIndexBody>(R"(["p"])"),
              "invalid length 1, expected struct StashIndexBody with 2 elements at line 1 column 5");
    EXPECT_EQ(text_failure<StashIndexBody>(R"(["p",1,2])"), "trailing characters at line 1 column 8");
    EXPECT_EQ(text_failure<StashIndexBody>(R"(["p",1,])"), "trailing comma at line 1 column 8");
    EXPECT_EQ(text_failure<StashIndexBody>(R"(["p","x"])"),
              "[1]: invalid type: string \"x\", expected u32 at line 1 column 8");
}

TEST(CodecText, NestingStopsAtDepth128EvenInSkippedValues) {
    auto nested = [](int depth) {
        return std::string(R"({"tab":"a","x":)") + std::string(static_cast<size_t>(depth - 1), '[') +
               std::string(static_cast<size_t>(depth - 1), ']') + "}";
    };
    EXPECT_TRUE(codec::decode_text<OpenTabBody>(nested(127)));
    EXPECT_EQ(text_failure<OpenTabBody>(nested(128)), "x: recursion limit exceeded at line 1 column 142");
}

TEST(CodecText, ParseGivesSortedGeneralValue) {
    auto v = codec::parse(R"({"b":1,"a":{"d":true,"c":null},"b":2})");
    ASSERT_TRUE(v);
    EXPECT_EQ(json::to_text(*v), R"({"a":{"c":null,"d":true},"b":2})");
    auto big = codec::parse("[18446744073709551615,-9223372036854775808,18446744073709551616,-0,1e400]");
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().text(), "number out of range at line 1 column 72");
    auto nums = codec::parse("[18446744073709551615,-9223372036854775808,18446744073709551616,-0,2.5e-3]");
    ASSERT_TRUE(nums);
    EXPECT_EQ(json::to_text(*nums), "[18446744073709551615,-9223372036854775808,1.8446744073709552e19,-0.0,0.0025]");
    auto esc = codec::parse(R"(["\u00e9\ud83d\ude00\/\n"])");
    ASSERT_TRUE(esc);
    EXPECT_EQ((*esc)[0].get<std::string>(), "\xC3\xA9\xF0\x9F\x98\x80/\n");
}

// ---------------------------------------------------------------- parsed values

TEST(CodecValue, ScalarRulesAndMessages) {
    struct Case {
        std::string json, message;
    };
    const Case cases[] = {
        {R"({"path":"p","index":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"path":"p","index":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"path":"p","index":7.0})", "invalid type: floating point `7.0`, expected u32"},
        {R"({"path":"p","index":"3"})", "invalid type: string \"3\", expected u32"},
        {R"({"path":true,"index":1})", "invalid type: boolean `true`, expected a string"},
        {R"({"path":null,"index":1})", "invalid type: null, expected a string"},
        {R"({"index":1})", "missing field `path`"},
        {R"({})", "missing field `path`"},
        // Keys are visited in byte order: a wrong value under an earlier key wins.
        {R"({"path":1,"index":"x"})", "invalid type: string \"x\", expected u32"},
        {R"("x")", "invalid type: string \"x\", expected struct StashIndexBody"},
        {R"(["p",1,2])", "invalid length 3, expected fewer elements in array"},
        {R"(["p"])", "invalid length 1, expected struct StashIndexBody with 2 elements"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value_failure<StashIndexBody>(c.json), c.message) << c.json;

    auto ok = codec::decode_value<StashIndexBody>(*codec::parse(R"(["p",4294967295])"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->index, 4294967295u);
}

TEST(CodecValue, DefaultsOptionalsFloatsAndEnums) {
    auto link = codec::decode_value<FallbackLink>(*codec::parse(R"({"provider":"p","model":null,"weight":3})"));
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->model);
    EXPECT_EQ(link->timeout_secs, 30u);
    EXPECT_EQ(link->weight, 3.0f);
    EXPECT_EQ(link->kind, Provider::GitHub);

    struct Case {
        std::string json, message;
    };
    const Case cases[] = {
        {R"({"provider":"p","timeout_secs":null})", "invalid type: null, expected u32"},
        {R"({"provider":"p","weight":"1"})", "invalid type: string \"1\", expected f32"},
        {R"({"provider":"p","kind":"GitHub"})",
         "unknown variant `GitHub`, expected one of `github`, `gitlab`, `gitea`"},
        {R"({"provider":"p","kind":{"gitlab":1}})", "invalid type: integer `1`, expected unit"},
        {R"({"provider":"p","kind":{}})", "invalid value: map, expected map with a single key"},
        {R"({"provider":"p","kind":5})", "invalid type: integer `5`, expected string or map"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value_failure<FallbackLink>(c.json), c.message) << c.json;

    auto one_key = codec::decode_value<FallbackLink>(*codec::parse(R"({"provider":"p","kind":{"gitlab":null}})"));
    ASSERT_TRUE(one_key);
    EXPECT_EQ(one_key->kind, Provider::GitLab);
    EXPECT_EQ(value_failure<std::vector<Side>>(R"(["ours","Ours"])"),
              "unknown variant `Ours`, expected `ours` or `theirs`");
}

TEST(CodecValue, UnknownFieldsSkippedUnlessRefused) {
    EXPECT_TRUE(codec::decode_value<OpenTabBody>(*codec::parse(R"({"tab":"a","zzz":[1]})")));
    EXPECT_EQ(value_failure<Strict>(R"({"a":"x","c":1})"), "unknown field `c`, expected `a` or `b`");
    EXPECT_EQ(text_failure<Strict>(R"({"c":1,"a":"x"})"), "unknown field `c`, expected `a` or `b` at line 1 column 4");
}

TEST(CodecValue, TaggedEnumerations) {
    auto circle = codec::decode_value<Shape>(*codec::parse(R"({"kind":"circle","radius":1.5})"));
    ASSERT_TRUE(circle);
    EXPECT_EQ(std::get<Circle>(*circle).radius, 1.5);
    EXPECT_TRUE(
        std::holds_alternative<codec::Unit>(*codec::decode_value<Shape>(*codec::parse(R"({"kind":"none","x":1})"))));
    EXPECT_EQ(value_failure<Shape>(R"({"radius":1})"), "missing field `kind`");
    EXPECT_EQ(value_failure<Shape>(R"({"kind":"oval"})"),
              "unknown variant `oval`, expected one of `circle`, `square`, `none`");
    EXPECT_EQ(value_failure<Shape>(R"({"kind":"square"})"), "missing field `side`");
    EXPECT_EQ(value_failure<Shape>(R"(3)"), "invalid type: integer `3`, expected internally tagged enum Shape");

    auto step = codec::decode_value<Step>(*codec::parse(R"({"value":{"radius":2},"type":"circle"})"));
    ASSERT_TRUE(step);
    EXPECT_EQ(std::get<Circle>(*step).radius, 2.0);
    EXPECT_TRUE(codec::decode_value<Step>(*codec::parse(R"({"type":"stop"})")));
    EXPECT_EQ(value_failure<Step>(R"({"type":"circle"})"), "missing field `value`");

    auto loose = codec::decode_value<std::vector<Loose>>(*codec::parse(R"([{"side":2},"t"])"));
    ASSERT_TRUE(loose);
    EXPECT_EQ(std::get<Square>((*loose)[0]).side, 2u);
    EXPECT_EQ(std::get<std::string>((*loose)[1]), "t");
    EXPECT_EQ(value_failure<Loose>("1"), "data did not match any variant of untagged enum Loose");

    auto action = codec::decode_value<std::vector<Action>>(*codec::parse(R"([{"square":{"side":4}},"reset"])"));
    ASSERT_TRUE(action);
    EXPECT_EQ(std::get<Square>((*action)[0]).side, 4u);
    EXPECT_EQ(value_failure<Action>(R"("square")"), "invalid type: unit variant, expected newtype variant");
    auto text_action = codec::decode_text<Action>(R"({"square":{"side":4}})");
    ASSERT_TRUE(text_action);
    EXPECT_EQ(text_failure<Action>(R"({"square" 1})"), "expected `:` at line 1 column 11");
}

// ---------------------------------------------------------------- encoding

TEST(CodecEncode, RecordsKeepDeclarationOrderAndWriteNulls) {
    FallbackLink link{"openai", std::nullopt, 10, 0.1f, Provider::Gitea};
    EXPECT_EQ(json::to_text(codec::encode(link)),
              R"({"provider":"openai","model":null,"timeout_secs":10,"weight":0.1,"kind":"gitea"})");

    struct Tidy {
        std::optional<std::string> note;
        std::vector<int> tags;
        double score = 0;
    };
    static const auto& desc = [] {
        static const auto d = codec::make_record<Tidy>("Tidy", codec::field("note", &Tidy::note).skip_if_none(),
                                                       codec::field("tags", &Tidy::tags).skip_if_empty(),
                                                       codec::field("score", &Tidy::score));
        return d;
    }();
    Json out;
    Tidy t{};
    t.score = 2;
    codec::encode_record(desc, &t, out);
    EXPECT_EQ(json::to_text(out), R"({"score":2.0})");
    t.score = std::nan("");
    codec::encode_record(desc, &t, out);
    EXPECT_EQ(json::to_text(out), R"({"score":null})");

    std::map<std::string, int> sorted{{"b", 1}, {"a", 2}};
    EXPECT_EQ(json::to_text(codec::encode(sorted)), R"({"a":2,"b":1})");

    EXPECT_EQ(json::to_text(codec::encode(Shape{Circle{1.0}})), R"({"kind":"circle","radius":1.0})");
    EXPECT_EQ(json::to_text(codec::encode(Step{codec::Unit{}})), R"({"type":"stop"})");
    EXPECT_EQ(json::to_text(codec::encode(Step{Circle{2}})), R"({"type":"circle","value":{"radius":2.0}})");
    EXPECT_EQ(json::to_text(codec::encode(Loose{std::string("x")})), R"("x")");
    EXPECT_EQ(json::to_text(codec::encode(Action{Square{3}})), R"({"square":{"side":3}})");
    EXPECT_EQ(json::to_text(codec::encode(Action{codec::Unit{}})), R"("reset")");
}

TEST(CodecEncode, FloatsAndTextForms) {
    const std::pair<double, const char*> floats[] = {
        {2.0, "2.0"},
        {0.1, "0.1"},
        {1e20, "1e20"},
        {1.5e300, "1.5e300"},
        {1e-7, "1e-7"},
        {0.0001, "0.0001"},
        {123456.789, "123456.789"},
        {-0.0, "-0.0"},
        {1e16, "1e16"},
        {1e15, "1000000000000000.0"},
    };
    for (auto [v, text] : floats)
        EXPECT_EQ(json::to_text(Json(v)), text) << v;
    EXPECT_EQ(json::to_text(Json(std::numeric_limits<double>::infinity())), "null");

    Json doc = Json::object();
    doc["s"] = std::string("q\"\\\x01\xC3\xA9\x80");
    doc["e"] = Json::array();
    doc["o"] = Json::object();
    doc["a"] = Json::array({1, true});
    EXPECT_EQ(json::to_text(doc), "{\"s\":\"q\\\"\\\\\\u0001\xC3\xA9\xEF\xBF\xBD\",\"e\":[],\"o\":{},\"a\":[1,true]}");
    EXPECT_EQ(json::to_pretty(doc),
              "{\n  \"s\": \"q\\\"\\\\\\u0001\xC3\xA9\xEF\xBF\xBD\",\n  \"e\": [],\n  \"o\": {},\n"
              "  \"a\": [\n    1,\n    true\n  ]\n}");
    EXPECT_EQ(json::to_text(Json("\x1b\x7f\b")), "\"\\u001b\x7f\\b\"") << "DEL stands as it is in JSON";
}

TEST(CodecEncode, RoundTripThroughTextAndValue) {
    Nested n{{"repo", {"a.txt", "b.txt"}}, {{"z", "1"}, {"k", "2"}}};
    auto text = json::to_text(codec::encode(n));
    auto back = codec::decode_text<Nested>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->inner.files, n.inner.files);
    EXPECT_EQ(back->labels, n.labels);
    auto via_value = codec::decode_value<Nested>(codec::encode(n));
    ASSERT_TRUE(via_value);
    EXPECT_EQ(via_value->inner.path, "repo");
}

} // namespace orv::codec_test
