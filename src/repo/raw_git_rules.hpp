#pragma once
// The allow-list of the raw git guard (repo/raw_git.hpp): git's options before the command, the
// commands, and for each command what of it stays refused.

#include <span>
#include <string_view>

namespace orv::repo::raw_rules {

enum class Why { Program, Outside, Elsewhere, Config, Unknown };

std::string_view why_text(Why why);

// A long option, "--name", refused with any abbreviation git would accept for it.
struct Refused {
    std::string_view name;
    Why why;
};

enum class Strategy {
    None,
    LongOnly,     // --strategy (cherry-pick and revert read -s as --signoff)
    ShortAndLong, // -s and --strategy
};

struct Rule {
    std::string_view name;
    std::string_view refused_short = {}; // letters refused inside a bundle of short options
    std::string_view value_short = {};   // letters that take the rest of the bundle as their value
    Why short_why = Why::Program;
    std::span<const Refused> refused_long = {};
    Strategy strategy = Strategy::None;
    std::span<const std::string_view> refused_actions = {}; // first word that is no option
    std::span<const std::string_view> allowed_actions = {}; // when set, the only ones
    Why action_why = Why::Program;
    bool takes_address = false; // a word may name a repository to fetch from or push to
};

// Options of every command: programs to run on either side of a transport, files written
// anywhere, and help, which starts a manual page viewer or a browser.
extern const std::span<const Refused> kRefusedEverywhere;

// Options before the command that point git nowhere else and start nothing.
extern const std::span<const std::string_view> kGlobalFlags;
Why global_option_why(std::string_view option);

// git's own merge strategies; another name is a git-merge-<name> program, which git looks
// for on its path or, given a name with a slash, in the working tree.
extern const std::span<const std::string_view> kStrategies;

// `git config`: the options that read, the flags and value options that only shape the
// output, and the options that read configuration from elsewhere.
extern const std::span<const std::string_view> kConfigReads;
extern const std::span<const std::string_view> kConfigFlags;
extern const std::span<const std::string_view> kConfigValueOptions;
extern const std::span<const std::string_view> kConfigOtherSources;

// The rule of a git command the console runs; none for every other word.
const Rule* find_rule(std::string_view command);

} // namespace orv::repo::raw_rules
