#include "dispatch/ts_declarations.hpp"

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"
#include "dispatch/typed.hpp"

namespace orv::ts_test {

namespace git {
struct Entry {
    std::string oid;
};
ORV_RECORD(Entry, field("oid", &Entry::oid))
} // namespace git

namespace mcp {
struct Entry {
    std::int64_t ts = 0;
};
ORV_RECORD(Entry, field("ts", &Entry::ts))
} // namespace mcp

enum class Phase { Idle, ShortBreak };
ORV_ENUM(Phase, {Phase::Idle, "idle"}, {Phase::ShortBreak, "short_break"}, {Phase::ShortBreak, "shortbreak"})

struct Empty {};
ORV_RECORD(Empty, deny_unknown_fields())

struct Circle {
    double radius = 0;
};
ORV_RECORD(Circle, field("radius", &Circle::radius))

struct Internal : std::variant<Circle, codec::Unit> {
    using variant_type = std::variant<Circle, codec::Unit>;
    using variant_type::variant_type;
};
ORV_VARIANT(Internal, internally_tagged("kind"), "circle", "none")

struct Adjacent : std::variant<Circle, codec::Unit> {
    using variant_type = std::variant<Circle, codec::Unit>;
    using variant_type::variant_type;
};
ORV_VARIANT(Adjacent, adjacently_tagged("type", "value"), "circle", "stop")

struct External : std::variant<std::vector<std::string>, codec::Unit> {
    using variant_type = std::variant<std::vector<std::string>, codec::Unit>;
    using variant_type::variant_type;
};
ORV_VARIANT(External, externally_tagged(), "paths", "reset")

struct Untagged : std::variant<Circle, std::string> {
    using variant_type = std::variant<Circle, std::string>;
    using variant_type::variant_type;
};
ORV_VARIANT(Untagged, untagged(), "circle", "text")

struct Settings {
    std::string name;
    std::optional<std::string> note;
    std::optional<std::string> label;
    std::vector<std::string> tags;
    std::uint32_t depth = 3;
    std::map<std::string, std::vector<std::optional<std::int32_t>>> sizes;
    Phase phase = Phase::Idle;
    git::Entry head;
    std::vector<mcp::Entry> log;
    Json extra;
    Empty nothing;
};
ORV_RECORD(Settings, field("name", &Settings::name), field("note", &Settings::note),
           field("label", &Settings::label).skip_if_none(), field("tags", &Settings::tags).defaulted().skip_if_empty(),
           field("depth", &Settings::depth).defaulted(), field("sizes", &Settings::sizes),
           field("phase", &Settings::phase), field("head", &Settings::head), field("log", &Settings::log),
           field("extra", &Settings::extra), field("the-rest", &Settings::nothing))

struct Shapes {
    Internal internal;
    Adjacent adjacent;
    External external;
    Untagged untagged;
};
ORV_RECORD(Shapes, field("internal", &Shapes::internal), field("adjacent", &Shapes::adjacent),
           field("external", &Shapes::external), field("untagged", &Shapes::untagged))

Result<Settings> settings_of(const std::string&, std::optional<std::uint32_t>) { return Settings{}; }
Result<void> save(dispatch::Ctx&, Settings) { return {}; }
Result<Json> raw() { return Json(); }

TEST(TsDeclarations, RecordsAsWrittenAndAsReadWithCollidingNamesQualified) {
    using dispatch::Direction;
    dispatch::TsDeclarations d;
    d.add_type(codec::ops<Settings>(), Direction::Write);
    d.add_type(codec::ops<Settings>(), Direction::Read);
    EXPECT_EQ(d.text(), R"(export type Empty = Record<string, never>;

export interface GitEntry {
  oid: string;
}

export interface McpEntry {
  ts: number;
}

export type Phase = 'idle' | 'short_break';

export type PhaseInput = 'idle' | 'short_break' | 'shortbreak';

export interface Settings {
  name: string;
  note: string | null;
  label?: string;
  tags?: string[];
  depth: number;
  sizes: Record<string, (number | null)[]>;
  phase: Phase;
  head: GitEntry;
  log: McpEntry[];
  extra: unknown;
  'the-rest': Empty;
}

export interface SettingsInput {
  name: string;
  note?: string | null;
  label?: string | null;
  tags?: string[];
  depth?: number;
  sizes: Record<string, (number | null)[]>;
  phase: PhaseInput;
  head: GitEntry;
  log: McpEntry[];
  extra: unknown;
  'the-rest': Empty;
}

export interface Commands {
}
)");
}

TEST(TsDeclarations, EveryTaggingOfVariants) {
    dispatch::TsDeclarations d;
    d.add_type(codec::ops<Shapes>(), dispatch::Direction::Write);
    EXPECT_EQ(d.text(), R"(export type Adjacent = { type: 'circle'; value: Circle } | { type: 'stop' };

export interface Circle {
  radius: number;
}

export type External = { paths: string[] } | 'reset';

export type Internal = ({ kind: 'circle' } & Circle) | { kind: 'none' };

export interface Shapes {
  internal: Internal;
  adjacent: Adjacent;
  external: External;
  untagged: Untagged;
}

export type Untagged = Circle | string;

export interface Commands {
}
)");
}

TEST(TsDeclarations, CommandsReadTheirArgumentsAndWriteTheirAnswers) {
    const dispatch::CommandEntry table[] = {
        dispatch::command<settings_of, "path", "depth">("settings_of", 1, dispatch::RunMode::Task,
                                                        dispatch::ErrorText::Plain),
        dispatch::command<save, "settings">("save", 1, dispatch::RunMode::Task, dispatch::ErrorText::Plain),
        dispatch::command<raw>("raw", 1, dispatch::RunMode::Task, dispatch::ErrorText::Plain),
        {"untyped", 1, dispatch::RunMode::Task, dispatch::ErrorText::Plain, nullptr},
    };
    dispatch::TsDeclarations d;
    for (const auto& e : table)
        if (e.shape)
            d.add_command(e.name, e.shape());
        else
            d.add_untyped_command(e.name);
    std::string text = d.text();
    EXPECT_NE(text.find(R"(export interface Commands {
  raw: { args: Record<string, never>; answer: unknown };
  save: { args: { settings: SettingsInput }; answer: null };
  settings_of: { args: { path: string; depth?: number | null }; answer: Settings };
  untyped: { args: Record<string, unknown>; answer: unknown };
}
)"),
              std::string::npos)
        << text;
    EXPECT_EQ(d.unknown_answers(), (std::vector<std::string>{"raw", "untyped"}));
}

TEST(TsDeclarations, EveryCommandOfTheTableIsTypedAndAnswersAKnownShape) {
    dispatch::TsDeclarations d;
    for (const auto& e : dispatch::command_table()) {
        ASSERT_TRUE(e.shape) << e.name;
        d.add_command(e.name, e.shape());
    }
    d.text();
    EXPECT_EQ(d.unknown_answers(), std::vector<std::string>{});
}

} // namespace orv::ts_test
