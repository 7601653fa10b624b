#include "repo/raw_git.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/text.hpp"

namespace orv::repo {
namespace {

// Commands that start other programs, serve the repository to the network or open a browser,
// a pager or an editor of their own choosing.
constexpr std::array<std::string_view, 23> kRefusedCommands = {
    "daemon",      "instaweb",       "web--browse",  "filter-branch", "difftool",   "mergetool",
    "upload-pack", "receive-pack",   "upload-archive", "shell",       "send-email", "http-backend",
    "hook",        "fsmonitor--daemon", "remote-ext", "remote-fd",     "archimport", "cvsimport",
    "cvsserver",   "cvsexportcommit", "p4",          "svn",           "help"};

// Options whose value is a program (or a template folder whose hooks run later).
constexpr std::array<std::string_view, 7> kRefusedOptionPrefixes = {
    "--upload-pack", "--receive-pack", "--exec", "--extcmd", "--sendmail-cmd", "--template", "--open-files-in-pager"};

// Configuration sections every key of which names a program, includes other configuration or
// turns on program-running transports.
constexpr std::array<std::string_view, 11> kRefusedSections = {
    "alias", "include", "includeif", "pager", "sendemail", "filter", "man", "browser", "help", "hook", "trailer"};

// section.name keys, and section.*.name keys (any subsection), that name programs.
constexpr std::array<std::string_view, 14> kRefusedKeys = {
    "core.pager",    "core.editor",     "core.sshcommand", "core.fsmonitor",          "core.hookspath",
    "core.askpass",  "core.gitproxy",   "core.alternaterefscommand", "sequence.editor", "diff.external",
    "web.browser",   "uploadpack.packobjectshook", "interactive.difffilter", "init.templatedir"};
constexpr std::array<std::string_view, 15> kRefusedSubsectionKeys = {
    "gpg.defaultkeycommand",
    "diff.command",      "diff.textconv",       "merge.driver",   "gpg.program",     "remote.uploadpack",
    "remote.receivepack", "submodule.update",   "credential.helper", "difftool.cmd", "mergetool.cmd",
    "difftool.path",     "mergetool.path",      "protocol.allow", "lfs.extension"};

template <std::size_t N> bool listed(const std::array<std::string_view, N>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Whether a word names (or sets, as "key=value") a configuration key that makes git run a program.
bool names_program_key(std::string_view word) {
    std::string w = text::ascii_lower(word.substr(0, word.find('=')));
    auto first = w.find('.');
    if (first == std::string::npos || first == 0) return false;
    const std::string section = w.substr(0, first);
    const auto last = w.rfind('.');
    const std::string name = w.substr(last + 1);
    if (listed(kRefusedSections, section)) return true;
    if (last == first) return listed(kRefusedKeys, w) || (section == "gpg" && name == "program") ||
                              (section == "credential" && name == "helper") ||
                              (section == "protocol" && name == "allow");
    if (section == "lfs" && w.rfind("lfs.extension.", 0) == 0) return true;
    return listed(kRefusedSubsectionKeys, section + "." + name);
}

AppError refused(std::string_view what) {
    return AppError::invalid(std::string(what) + " is not allowed here: it can make git run another program");
}

} // namespace

Result<void> raw_git_args_check(const std::vector<std::string>& args) {
    std::size_t i = 0;
    // git's own options before the command.
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.empty() || a.front() != '-') break;
        if ((text::starts_with(a, "-c") && a != "-C") || text::starts_with(a, "--config-env") ||
            text::starts_with(a, "--exec-path="))
            return fail(refused("the option `" + a + "`"));
        if (a == "-C" || a == "--git-dir" || a == "--work-tree" || a == "--namespace" || a == "--super-prefix") ++i;
    }
    if (i >= args.size()) return {};

    const std::string command = args[i];
    if (listed(kRefusedCommands, command)) return fail(refused("`git " + command + "`"));
    const std::string next = i + 1 < args.size() ? args[i + 1] : std::string();
    if ((command == "submodule" && next == "foreach") || (command == "bisect" && next == "run"))
        return fail(refused("`git " + command + " " + next + "`"));

    for (std::size_t k = i + 1; k < args.size(); ++k) {
        const std::string& a = args[k];
        for (auto prefix : kRefusedOptionPrefixes)
            if (text::starts_with(a, prefix)) return fail(refused("the option `" + a + "`"));
        if (a == "--help" || text::starts_with(a, "ext::")) return fail(refused("`" + a + "`"));
        if ((command == "rebase" && text::starts_with(a, "-x")) || (command == "grep" && text::starts_with(a, "-O")) ||
            ((command == "clone" || command == "ls-remote") && a == "-u") ||
            (command == "clone" && (a == "-c" || text::starts_with(a, "--config"))))
            return fail(refused("the option `" + a + "`"));
        if (command == "config" && names_program_key(a)) return fail(refused("the configuration key `" + a + "`"));
    }
    return {};
}

} // namespace orv::repo
