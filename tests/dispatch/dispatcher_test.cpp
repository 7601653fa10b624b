#include "dispatch/dispatcher.hpp"

#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "dispatch/typed.hpp"
#include "runtime/runtime.hpp"

namespace orv::dispatch {
namespace {

struct Listed {
    int subsystem;
    RunMode mode;
};

// The complete list of command names the interface may invoke, with owner and run mode.
std::map<std::string, Listed> listed_commands() {
    std::ifstream in(std::string(ORV_TEST_SOURCE_DIR) + "/tests/dispatch/command_names.tsv");
    std::map<std::string, Listed> out;
    std::string name, mode;
    int sub = 0;
    while (in >> name >> sub >> mode)
        out[name] = {sub, mode == "inline" ? RunMode::Inline : RunMode::Task};
    return out;
}

// Areas whose every command is built; their listed commands must all be in the table.
const std::set<int> kCompleteSubsystems = {1, 5, 6, 7, 8};

TEST(CommandTable, EntriesMatchTheListedNamesOwnersAndModes) {
    auto listed = listed_commands();
    ASSERT_EQ(listed.size(), 1442u);
    std::set<std::string_view> seen;
    for (const auto& e : command_table()) {
        EXPECT_TRUE(seen.insert(e.name).second) << "duplicate " << e.name;
        auto it = listed.find(std::string(e.name));
        ASSERT_NE(it, listed.end()) << "not a listed command: " << e.name;
        EXPECT_EQ(it->second.subsystem, e.subsystem) << e.name;
        EXPECT_EQ(it->second.mode, e.mode) << e.name;
    }
    for (const auto& [name, l] : listed)
        if (kCompleteSubsystems.count(l.subsystem)) {
            EXPECT_TRUE(find_command(name)) << "missing " << name;
        }
}

struct Answer {
    std::promise<Reply> p;
    Invocation make(std::string cmd, Json payload = Json::object()) {
        return Invocation{std::move(cmd), std::move(payload), false, [this](Reply r) { p.set_value(std::move(r)); }};
    }
};

TEST(Dispatcher, InlineCommandHasAnsweredBeforeDispatchReturns) {
    shell::AppHandle app;
    Answer a;
    auto fut = a.p.get_future();
    ASSERT_TRUE(dispatch_command(a.make("distribution_channel"), app));
    ASSERT_EQ(fut.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    auto r = fut.get();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, Json("direct"));
}

TEST(Dispatcher, UnknownNamesMatchNothing) {
    shell::AppHandle app;
    for (const std::string& name :
         std::vector<std::string>{"Repo_Status", "distribution_channel ", "distribution_channe",
                                  "distribution_channel_x", "", std::string(37, 'a')}) {
        bool answered = false;
        Invocation inv{name, Json::object(), false, [&](Reply) { answered = true; }};
        EXPECT_FALSE(dispatch_command(std::move(inv), app)) << name;
        EXPECT_FALSE(answered);
        EXPECT_EQ(not_found_text(name), "Command " + name + " not found");
    }
}

Result<Json> echo_path(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<std::string>("path"));
    auto depth = ORV_TRY(a.get<std::optional<std::uint32_t>>("depth"));
    return Json::array({path, depth ? Json(*depth) : Json()});
}

// The same command from a typed function: its arguments are taken out alike.
Result<Json> echo_typed(const std::string& path, std::optional<std::uint32_t> depth) {
    return Json::array({path, depth ? Json(*depth) : Json()});
}

Result<Json> fails_with_url(Ctx&, const Args&) {
    return fail(AppError::git("failed to connect to https://host/repo.git: timeout"));
}

TEST(Dispatcher, ArgumentFailuresAnswerTheirWrappedTextBeforeTheBodyRuns) {
    const CommandEntry hand_written{"repo_status", 5, RunMode::Task, ErrorText::Redacted, echo_path};
    const CommandEntry typed =
        command<echo_typed, "path", "depth">("repo_status", 5, RunMode::Task, ErrorText::Redacted);
    shell::AppHandle app;
    struct Case {
        Json payload;
        bool raw;
        std::string answer;
    };
    const Case cases[] = {
        {Json::object(), false,
         "invalid args `path` for command `repo_status`: command repo_status missing required key path"},
        {Json::array(), false,
         "invalid args `path` for command `repo_status`: command repo_status missing required key path"},
        {Json{{"path", 5}}, false,
         "invalid args `path` for command `repo_status`: invalid type: integer `5`, expected a string"},
        {Json{{"path", "/r"}, {"depth", -1}}, false,
         "invalid args `depth` for command `repo_status`: invalid value: integer `-1`, expected u32"},
        {Json::object(), true,
         "invalid args `path` for command `repo_status`: command repo_status expected a value for key path but the IPC "
         "call used a bytes payload"},
    };
    for (const auto* echo : {&hand_written, &typed}) {
        for (const auto& c : cases) {
            auto r = run_command(*echo, c.payload, c.raw, app);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.value, Json(c.answer));
        }
        auto ok = run_command(*echo, Json{{"path", "/r"}, {"depth", nullptr}, {"extra", 1}}, false, app);
        EXPECT_TRUE(ok.ok);
        EXPECT_EQ(json::to_text(ok.value), R"(["/r",null])");
    }
}

TEST(Dispatcher, BodyErrorsAreRedactedOrPlainAsTheEntrySays) {
    shell::AppHandle app;
    const CommandEntry redacted{"repo_fetch", 5, RunMode::Task, ErrorText::Redacted, fails_with_url};
    const CommandEntry plain{"updater_trace", 1, RunMode::Inline, ErrorText::Plain, fails_with_url};
    EXPECT_EQ(run_command(redacted, Json::object(), false, app).value, Json("git error: failed to connect to timeout"));
    EXPECT_EQ(run_command(plain, Json::object(), false, app).value,
              Json("git error: failed to connect to https://host/repo.git: timeout"));
}

TEST(Dispatcher, TaskCommandsAnswerLaterEachThroughItsOwnReply) {
    const CommandEntry echo{"repo_status", 5, RunMode::Task, ErrorText::Redacted, echo_path};
    shell::AppHandle app;
    Answer a, b;
    auto fa = a.p.get_future(), fb = b.p.get_future();
    start_command(echo, a.make("repo_status", Json{{"path", "/one"}}), app);
    start_command(echo, b.make("repo_status", Json{{"path", "/two"}}), app);
    EXPECT_EQ(fa.get().value[0], "/one");
    EXPECT_EQ(fb.get().value[0], "/two");
}

} // namespace
} // namespace orv::dispatch
