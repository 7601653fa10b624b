#include "repo/raw_git_rules.hpp"

#include <algorithm>
#include <array>

namespace orv::repo::raw_rules {
namespace {

constexpr std::string_view kActionsSubmodule[] = {"foreach"};
// `bisect visualize` starts a history viewer; `bisect run` any command.
constexpr std::string_view kActionsBisect[] = {"run", "visualize", "view"};
// The others create, move, remove or repair working trees elsewhere on disk.
constexpr std::string_view kActionsWorktree[] = {"list", "lock", "unlock", "prune"};

constexpr Refused kLongArchive[] = {{"--remote", Why::Program}};
constexpr Refused kLongApply[] = {{"--unsafe-paths", Why::Outside}, {"--build-fake-ancestor", Why::Outside}};
constexpr Refused kLongGrep[] = {{"--open-files-in-pager", Why::Program}};

// Letters that take a value, so that a refused letter or "s" inside the value is not read as
// an option: the diff options' value letters, and each command's own.
constexpr std::string_view kDiffValueLetters = "vUlSGOIMCBX";

// Sorted by name.
constexpr Rule kRules[] = {
    {.name = "add"},
    {.name = "annotate"},
    {.name = "apply", .refused_long = kLongApply},
    {.name = "archive", .refused_short = "o", .short_why = Why::Outside, .refused_long = kLongArchive},
    {.name = "bisect", .refused_actions = kActionsBisect},
    {.name = "blame"},
    {.name = "branch"},
    {.name = "cat-file"},
    {.name = "check-attr"},
    {.name = "check-ignore"},
    {.name = "check-mailmap"},
    {.name = "check-ref-format"},
    {.name = "checkout"},
    {.name = "cherry"},
    {.name = "cherry-pick", .value_short = "mXS", .strategy = Strategy::LongOnly},
    {.name = "clean"},
    {.name = "commit"},
    {.name = "config"},
    {.name = "count-objects"},
    {.name = "describe"},
    {.name = "diff"},
    {.name = "diff-files"},
    {.name = "diff-index"},
    {.name = "diff-tree"},
    {.name = "fetch", .takes_address = true},
    {.name = "for-each-ref"},
    {.name = "format-patch", .refused_short = "o", .value_short = kDiffValueLetters, .short_why = Why::Outside},
    {.name = "fsck"},
    {.name = "gc"},
    {.name = "grep", .refused_short = "O", .value_short = "efABCm", .refused_long = kLongGrep},
    {.name = "log"},
    {.name = "ls-files"},
    {.name = "ls-remote", .takes_address = true},
    {.name = "ls-tree"},
    {.name = "merge", .value_short = "mFXS", .strategy = Strategy::ShortAndLong},
    {.name = "merge-base"},
    {.name = "mv"},
    {.name = "name-rev"},
    {.name = "notes"},
    {.name = "pack-refs"},
    {.name = "prune"},
    {.name = "pull", .value_short = "XS", .strategy = Strategy::ShortAndLong, .takes_address = true},
    {.name = "push", .takes_address = true},
    {.name = "range-diff"},
    {.name = "rebase", .refused_short = "x", .value_short = "XCS", .strategy = Strategy::ShortAndLong},
    {.name = "reflog"},
    {.name = "remote", .takes_address = true},
    {.name = "repack"},
    {.name = "replace"},
    {.name = "rerere"},
    {.name = "reset"},
    {.name = "restore"},
    {.name = "rev-list"},
    {.name = "rev-parse"},
    {.name = "revert", .value_short = "mXS", .strategy = Strategy::LongOnly},
    {.name = "rm"},
    {.name = "shortlog"},
    {.name = "show"},
    {.name = "show-branch"},
    {.name = "show-ref"},
    {.name = "sparse-checkout"},
    {.name = "stash"},
    {.name = "status"},
    {.name = "submodule", .refused_actions = kActionsSubmodule, .takes_address = true},
    {.name = "switch"},
    {.name = "symbolic-ref"},
    {.name = "tag"},
    {.name = "update-index"},
    {.name = "update-ref"},
    {.name = "verify-commit"},
    {.name = "verify-tag"},
    {.name = "version"},
    {.name = "whatchanged"},
    {.name = "worktree", .allowed_actions = kActionsWorktree, .action_why = Why::Outside},
    {.name = "write-tree"},
};

static_assert(std::is_sorted(std::begin(kRules), std::end(kRules),
                             [](const Rule& a, const Rule& b) { return a.name < b.name; }));

constexpr Refused kEverywhere[] = {
    {"--exec", Why::Program}, {"--upload-pack", Why::Program}, {"--receive-pack", Why::Program},
    {"--help", Why::Program}, {"--output", Why::Outside},      {"--output-directory", Why::Outside},
};

constexpr std::string_view kGlobals[] = {
    "--no-pager",
    "-P",
    "-p",
    "--paginate",
    "--no-replace-objects",
    "--literal-pathspecs",
    "--glob-pathspecs",
    "--noglob-pathspecs",
    "--icase-pathspecs",
    "--no-optional-locks",
    "--version",
    "--html-path",
    "--man-path",
    "--info-path",
    "--exec-path", // without a value it only prints the folder
};

constexpr std::string_view kStrategyNames[] = {"ort", "recursive", "resolve", "octopus", "ours", "subtree"};

constexpr std::string_view kReads[] = {"--get",       "--get-all",       "--get-regexp", "--get-urlmatch",
                                       "--get-color", "--get-colorbool", "-l",           "--list"};
constexpr std::string_view kFlags[] = {"--name-only",   "--show-origin", "--show-scope",  "-z",         "--null",
                                       "--bool",        "--int",         "--bool-or-int", "--path",     "--expiry-date",
                                       "--local",       "--global",      "--system",      "--worktree", "--includes",
                                       "--no-includes", "--fixed-value"};
constexpr std::string_view kValueOptions[] = {"--type", "--default"};
constexpr std::string_view kOtherSources[] = {"--file", "-f", "--blob"};

} // namespace

const std::span<const Refused> kRefusedEverywhere = kEverywhere;
const std::span<const std::string_view> kGlobalFlags = kGlobals;
const std::span<const std::string_view> kStrategies = kStrategyNames;
const std::span<const std::string_view> kConfigReads = kReads;
const std::span<const std::string_view> kConfigFlags = kFlags;
const std::span<const std::string_view> kConfigValueOptions = kValueOptions;
const std::span<const std::string_view> kConfigOtherSources = kOtherSources;

std::string_view why_text(Why why) {
    switch (why) {
    case Why::Program:
        return "it can make git run another program";
    case Why::Outside:
        return "it can make git write files outside the working tree";
    case Why::Elsewhere:
        return "it can point git at another repository, working tree or configuration";
    case Why::Config:
        return "it would change git's configuration";
    case Why::Unknown:
        break;
    }
    return "it is not an option the console passes to git";
}

Why global_option_why(std::string_view option) {
    const std::string_view name = option.substr(0, option.find('='));
    for (std::string_view moving :
         {"-C", "--git-dir", "--work-tree", "--bare", "--namespace", "--super-prefix", "--attr-source"})
        if (name == moving) return Why::Elsewhere;
    // -c and --config-env set any configuration key; another exec path holds other programs.
    if (name == "-c" || name == "--config-env" || name == "--exec-path" || option.starts_with("-c"))
        return Why::Program;
    return Why::Unknown;
}

const Rule* find_rule(std::string_view command) {
    auto it = std::lower_bound(std::begin(kRules), std::end(kRules), command,
                               [](const Rule& r, std::string_view c) { return r.name < c; });
    return it != std::end(kRules) && it->name == command ? &*it : nullptr;
}

} // namespace orv::repo::raw_rules
