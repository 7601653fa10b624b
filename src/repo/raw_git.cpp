#include "repo/raw_git.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "git/confined_run.hpp"
#include "repo/raw_git_rules.hpp"

namespace orv::repo {
namespace {

using namespace raw_rules;

AppError refused(std::string_view what, Why why) {
    return AppError::invalid(std::string(what) + " is not allowed here: " + std::string(why_text(why)));
}

AppError refused_word(std::string_view word, Why why) { return refused("the option `" + std::string(word) + "`", why); }

template <class T> bool listed(std::span<const T> list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// git accepts any unambiguous abbreviation of a long option, so "--outp" is "--output".
std::optional<Why> refused_long(const Rule& rule, std::string_view name) {
    for (const auto* list : {&kRefusedEverywhere, &rule.refused_long})
        for (const auto& r : *list)
            if (r.name.starts_with(name)) return r.why;
    return std::nullopt;
}

// "<transport>::<address>" starts the remote helper git-remote-<transport>; ext:: runs any
// command line it is given.
bool names_remote_helper(std::string_view word) {
    auto colons = word.find("::");
    if (colons == std::string_view::npos || colons == 0) return false;
    auto is_scheme = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
               c == '.';
    };
    return std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(colons), is_scheme);
}

// The strategy is what follows the option in its own word, or else the next word, which is
// then consumed (`k` moves on to it).
Result<void> check_strategy(std::string_view rest, const std::vector<std::string>& words, std::size_t& k) {
    std::string_view value = rest;
    if (value.empty()) value = ++k < words.size() ? std::string_view(words[k]) : std::string_view();
    if (listed(std::span(kStrategies), value)) return {};
    return fail(refused("the merge strategy `" + std::string(value) + "`", Why::Program));
}

// Configuration is read, never written: a written key is where an alias, a hook path or a
// monitor command would come from.
Result<void> check_config(const std::vector<std::string>& words) {
    bool reads = false;
    bool options_end = false;
    std::size_t positional = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k];
        if (options_end || w.empty() || w.front() != '-') {
            ++positional;
            continue;
        }
        if (w == "--") {
            options_end = true;
            continue;
        }
        const std::string_view name = std::string_view(w).substr(0, w.find('='));
        if (listed(std::span(kConfigReads), name)) {
            reads = true;
        } else if (listed(std::span(kConfigValueOptions), name)) {
            if (name.size() == w.size()) ++k; // the value is the next word
        } else if (listed(std::span(kConfigOtherSources), name)) {
            return fail(refused_word(w, Why::Elsewhere));
        } else if (!listed(std::span(kConfigFlags), std::string_view(w))) {
            return fail(refused_word(w, Why::Config));
        }
    }
    // Without a reading option, one name reads it and a name with a value sets it.
    if (!reads && positional > 1) return fail(refused("setting a value with `git config`", Why::Config));
    return {};
}

Result<void> check_words(const Rule& rule, const std::vector<std::string>& words) {
    bool action_seen = false;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k];
        const std::string_view value =
            std::string_view(w).substr(w.find('=') == std::string::npos ? 0 : w.find('=') + 1);
        // Elsewhere "::" is just text ("git grep std::string").
        if (rule.takes_address && (names_remote_helper(w) || names_remote_helper(value)))
            return fail(refused("the address `" + w + "`", Why::Program));

        if (w.starts_with("--") && w.size() > 2) {
            const std::string_view name = std::string_view(w).substr(0, w.find('='));
            if (auto why = refused_long(rule, name)) return fail(refused_word(w, *why));
            if (rule.strategy != Strategy::None && std::string_view("--strategy").starts_with(name))
                ORV_TRY(check_strategy(name.size() < w.size() ? value : std::string_view(), words, k));
            continue;
        }
        if (w.size() > 1 && w.front() == '-' && w != "--") {
            // A bundle of short options: each letter is a flag until one takes the rest as its value.
            for (std::size_t c = 1; c < w.size(); ++c) {
                const char letter = w[c];
                if (rule.refused_short.find(letter) != std::string_view::npos)
                    return fail(refused_word(w, rule.short_why));
                if (rule.strategy == Strategy::ShortAndLong && letter == 's') {
                    ORV_TRY(check_strategy(std::string_view(w).substr(c + 1), words, k));
                    break;
                }
                if (rule.value_short.find(letter) != std::string_view::npos) break;
            }
            continue;
        }
        if (w.empty() || w.front() == '-' || action_seen) continue;
        action_seen = true;
        const std::string what = "`git " + std::string(rule.name) + " " + w + "`";
        if (listed(rule.refused_actions, std::string_view(w))) return fail(refused(what, rule.action_why));
        if (!rule.allowed_actions.empty() && !listed(rule.allowed_actions, std::string_view(w)))
            return fail(refused(what, rule.action_why));
    }
    return {};
}

} // namespace

Result<void> raw_git_args_check(const std::vector<std::string>& args) {
    std::size_t i = 0;
    for (; i < args.size() && !args[i].empty() && args[i].front() == '-'; ++i) {
        const std::string& a = args[i];
        if (listed(std::span(kGlobalFlags), std::string_view(a))) continue;
        return fail(refused_word(a, global_option_why(a)));
    }
    if (i == args.size()) return {};

    const Rule* rule = find_rule(args[i]);
    if (!rule) return fail(refused("`git " + args[i] + "`", Why::Program));
    const std::vector<std::string> words(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
    if (rule->name == "config") return check_config(words);
    return check_words(*rule, words);
}

Result<git::GitCliOutput> raw_git_run(std::string_view path, const std::vector<std::string>& args) {
    ORV_TRY(raw_git_args_check(args));
    return git::git_run_cli_confined(path, args);
}

} // namespace orv::repo
