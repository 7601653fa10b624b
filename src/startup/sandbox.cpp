#include "startup/sandbox.hpp"

#include <algorithm>
#include <system_error>
#include <variant>

#include "core/folders.hpp"
#include "core/process.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "git/runner.hpp"

namespace orv::startup {
namespace {

namespace fs = std::filesystem;

// A local-only address: practice commits must never carry the user's identity.
constexpr const char* kSandboxEmail = "sandbox@orvane.invalid";
constexpr const char* kSandboxName = "ORV Sandbox";

struct Write {
    const char* path;
    const char* contents;
};
struct Commit {
    const char* message;
};
struct Git {
    std::vector<std::string> args;
};
using Step = std::variant<Write, Commit, Git>;

Git create_branch(const char* name) { return Git{{"checkout", "-q", "-b", name}}; }
Git switch_to(const char* name) { return Git{{"checkout", "-q", name}}; }

std::vector<Step> script(std::string_view topic) {
    if (topic == "intro")
        return {Write{"README.md", "# Hello ORV\n\nThis is your sandbox.\n"},
                Commit{"Add README"},
                Write{"src/main.rs", "fn main() {\n    println!(\"Hello\");\n}\n"},
                Commit{"Add src/main.rs"},
                Write{"src/main.rs", "fn main() {\n    println!(\"Hello, ORV!\");\n}\n"},
                Commit{"Greet ORV"}};
    if (topic == "branching")
        return {Write{"README.md", "# Branches sandbox\n"},
                Commit{"Add README"},
                create_branch("feature-a"),
                Write{"feature-a.txt", "Feature A in progress\n"},
                Commit{"Start feature A"},
                switch_to("main"),
                create_branch("feature-b"),
                Write{"feature-b.txt", "Feature B notes\n"},
                Commit{"Start feature B"},
                switch_to("main")};
    if (topic == "merge-conflict")
        return {Write{"README.md", "Original line\n"},
                Commit{"Add README"},
                create_branch("branch-a"),
                Write{"README.md", "Branch A edited this line\n"},
                Commit{"Edit on branch A"},
                switch_to("main"),
                create_branch("branch-b"),
                Write{"README.md", "Branch B edited the same line\n"},
                Commit{"Edit on branch B"},
                switch_to("main")};
    if (topic == "stash")
        return {Write{"README.md", "# Stash sandbox\n"},
                Commit{"Add README"},
                create_branch("feature"),
                Write{"feature.txt", "Initial feature\n"},
                Commit{"Start feature"},
                switch_to("main"),
                Write{"feature.txt", "Dirty work in progress\n"},
                Write{"scratch.txt", "Brand new untracked file\n"}};
    if (topic == "rebase")
        return {Write{"README.md", "# Rebase sandbox\n"},
                Commit{"Add README"},
                create_branch("feature"),
                Write{"a.txt", "first\n"},
                Commit{"WIP: first attempt"},
                Write{"a.txt", "first\nsecond\n"},
                Commit{"WIP: second attempt"},
                Write{"a.txt", "first\nsecond\nthird\n"},
                Commit{"WIP: third attempt"}};
    if (topic == "amend") return {Write{"README.md", "# Amend sandbox\n"}, Commit{"Add REDAME with typo"}};
    return {};
}

Result<void> known_topic(std::string_view topic) {
    auto lessons = sandbox_lessons();
    if (std::none_of(lessons.begin(), lessons.end(), [&](const SandboxLesson& l) { return l.id == topic; }))
        return fail(AppError::invalid("unknown sandbox topic `" + std::string(topic) + "`"));
    return {};
}

// ["a", "b \"c\""]: how a failed step names its arguments.
std::string quoted_list(const std::vector<std::string>& args) {
    std::string out = "[";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += '"';
        for (char c : args[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "]";
}

} // namespace

std::vector<SandboxLesson> sandbox_lessons() {
    return {
        {"intro", "Hello ORV",
         "Single branch, three commits. Practice stage, commit, and view history without breaking anything real.", 5},
        {"branching", "Branches and switching",
         "Two branches diverged from main. Practice switching between them and inspecting differences.", 10},
        {"merge-conflict", "Practice a merge conflict",
         "Two branches both touch the same lines of README.md. Practice resolving the conflict using ORV's resolver.",
         15},
        {"stash", "Stash and pop",
         "Pre-populated with dirty working tree changes. Stash them, switch branches, switch back, pop.", 10},
        {"rebase", "Interactive rebase",
         "Three WIP commits on a feature branch. Squash them down to one using interactive rebase.", 20},
        {"amend", "Amend the last commit",
         "Single commit with a typo in the message. Practice amending without losing the changes.", 5},
    };
}

Result<fs::path> sandbox_dir(std::string_view topic) {
    // Only catalogue ids, which are plain folder names, ever reach the file system.
    ORV_TRY(known_topic(topic));
    auto root = ORV_TRY(folders::sandbox_dir());
    return root / std::string(topic);
}

Result<void> sandbox_git(const fs::path& folder, const std::vector<std::string>& args) {
    process::Options opts;
    opts.argv = args;
    opts.cwd = folder;
    // The environment outranks the repository's own settings: the user's identity, settings
    // given on the command line (signing among them) and a redirected repository are taken out.
    opts.env_remove = {"GIT_CONFIG_PARAMETERS", "GIT_CONFIG_COUNT",    "GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE",
                       "GIT_COMMON_DIR",        "GIT_OBJECT_DIRECTORY"};
    opts.env_set = {{"GIT_AUTHOR_NAME", kSandboxName},
                    {"GIT_AUTHOR_EMAIL", kSandboxEmail},
                    {"GIT_COMMITTER_NAME", kSandboxName},
                    {"GIT_COMMITTER_EMAIL", kSandboxEmail}};
    auto out = git::git_run_plain_staged(std::move(opts));
    if (!out) {
        if (out.error().stage == process::Stage::Start)
            return fail(AppError::other("failed to spawn git: " + out.error().error.payload()));
        return fail(std::move(out.error().error));
    }
    if (!out->success())
        return fail(AppError::other("git " + quoted_list(args) + " failed: " + text::from_utf8_lossy(out->err)));
    return {};
}

Result<void> sandbox_write_file(const fs::path& folder, std::string_view relative_path, std::string_view contents) {
    fs::path file = folder / fs::path(std::string(relative_path));
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return fail(AppError::io(ec));
    return write_file_synced(file, contents);
}

Result<void> sandbox_commit_all(const fs::path& folder, const std::string& message) {
    ORV_TRY(sandbox_git(folder, {"add", "-A"}));
    return sandbox_git(folder, {"commit", "-q", "-m", message});
}

Result<SandboxBuildResult> sandbox_build(std::string_view topic) {
    auto dir = ORV_TRY(sandbox_dir(topic));
    SandboxBuildResult result{std::string(topic), dir.string(), false};
    // Anything standing there counts as built: a practice repository is never rebuilt over the
    // user's own practice work.
    if (path_exists(dir) || fs::is_symlink(fs::symlink_status(dir))) return result;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail(AppError::io(ec));
    ORV_TRY(sandbox_git(dir, {"init", "-q", "-b", "main"}));
    ORV_TRY(sandbox_git(dir, {"config", "user.email", kSandboxEmail}));
    ORV_TRY(sandbox_git(dir, {"config", "user.name", kSandboxName}));
    ORV_TRY(sandbox_git(dir, {"config", "commit.gpgsign", "false"}));
    for (const auto& step : script(topic)) {
        Result<void> r;
        if (const auto* w = std::get_if<Write>(&step))
            r = sandbox_write_file(dir, w->path, w->contents);
        else if (const auto* c = std::get_if<Commit>(&step))
            r = sandbox_commit_all(dir, c->message);
        else
            r = sandbox_git(dir, std::get<Git>(step).args);
        ORV_TRY(r);
    }
    result.created = true;
    return result;
}

Result<bool> sandbox_destroy(std::string_view topic) {
    auto dir = ORV_TRY(sandbox_dir(topic));
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(dir, ec))) return false;
    // remove_all does not follow a link: a link planted there goes, its target stays.
    fs::remove_all(dir, ec);
    if (ec) return fail(AppError::io(ec));
    return true;
}

} // namespace orv::startup
