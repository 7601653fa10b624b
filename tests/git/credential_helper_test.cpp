#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "git/credential_helper.hpp"
#include "support/temp_dir.hpp"

namespace orv::git {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A helper program that records its arguments, standard input and prompt variables, then
// prints the reply file and exits with the given status.
class FakeHelper {
public:
    FakeHelper() {
        test::write_file(path(), "#!/bin/sh\n"
                                 "d=$(dirname \"$0\")\n"
                                 "printf '%s\\n' \"$@\" > \"$d/args\"\n"
                                 "cat > \"$d/stdin\"\n"
                                 "printf '%s|%s|%s' \"$GIT_TERMINAL_PROMPT\" \"$GCM_INTERACTIVE\" \"$GCM_GUI_PROMPT\" "
                                 "> \"$d/env\"\n"
                                 "cat \"$d/reply\"\n"
                                 "exit $(cat \"$d/status\")\n");
        fs::permissions(path(), fs::perms::owner_all);
        reply("", 0);
    }
    fs::path path() const { return dir_ / "git-credential-orvtest"; }
    fs::path dir() const { return dir_.path(); }
    void reply(const std::string& out, int status) {
        test::write_file(dir_ / "reply", out);
        test::write_file(dir_ / "status", std::to_string(status));
    }
    std::string recorded(const char* name) const { return test::read_file(dir_ / name); }
    CredentialHelper program_form() const { return {"orvtest", CredentialHelper::Program{path()}}; }

private:
    TempDir dir_;
};

TEST(CredentialHelperArgv, ActionComesLastInEveryLaunchForm) {
    struct Case {
        CredentialHelper helper;
        const char* action;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        {{"libsecret", CredentialHelper::Git{"credential-libsecret"}}, "get", {"git", "credential-libsecret", "get"}},
        {{"helper", CredentialHelper::Program{"/opt/h/git-credential-h"}},
         "store",
         {"/opt/h/git-credential-h", "store"}},
        {{"helper", CredentialHelper::Command{"/usr/bin/h", {"--vault", "a b"}}},
         "erase",
         {"/usr/bin/h", "--vault", "a b", "erase"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(credential_helper_argv(c.helper, c.action), c.argv);
}

TEST(CredentialHelperSpawn, WritesTheRequestAndKeepsPromptsOff) {
    FakeHelper helper;
    helper.reply("protocol=https\nhost=forge.example\n", 7);
    const std::string request = "protocol=https\nhost=forge.example\nusername=orvane-forge\npassword=hunter2\n\n";
    auto out = git_credential_helper_spawn(helper.program_form(), "store", request);
    ASSERT_TRUE(out) << out.error().display();
    EXPECT_EQ(out->exit_code, 7); // the caller judges the status
    EXPECT_EQ(out->out, "protocol=https\nhost=forge.example\n");
    EXPECT_EQ(helper.recorded("args"), "store\n");
    EXPECT_EQ(helper.recorded("stdin"), request);
    EXPECT_EQ(helper.recorded("env"), "0|Never|false");
}

TEST(CredentialHelperSpawn, MissingProgramNamesTheLabel) {
    TempDir dir;
    CredentialHelper helper{"libsecret", CredentialHelper::Program{dir / "git-credential-missing"}};
    auto out = git_credential_helper_spawn(helper, "get", "protocol=https\nhost=h\n\n");
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().kind(), AppError::Kind::Other);
    EXPECT_EQ(out.error().display(),
              "ORV could not start the encrypted credential backend 'libsecret': No such file or directory (os error "
              "2). Configure Git Credential Manager on Windows, osxkeychain on macOS, or libsecret on Linux, then "
              "retry. Local repository browsing remains available.");
}

TEST(CredentialHelperSpawn, GitAndCommandFormsRunThroughTheirPrograms) {
    FakeHelper helper;
    helper.reply("password=pw\n", 0);

    // git finds git-credential-<name> on PATH.
    const char* old_path = std::getenv("PATH");
    std::string saved = old_path ? old_path : "";
    setenv("PATH", (helper.dir().string() + ":" + saved).c_str(), 1);
    auto via_git = git_credential_fill_with({"orvtest", CredentialHelper::Git{"credential-orvtest"}},
                                            "protocol=https\nhost=h\n\n", "me");
    setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(via_git) << via_git.error().display();
    ASSERT_TRUE(*via_git);
    EXPECT_EQ((*via_git)->password, "pw");
    EXPECT_EQ(helper.recorded("args"), "get\n");

    auto via_command = git_credential_fill_with(
        {"orvtest", CredentialHelper::Command{"sh", {helper.path().string(), "--flag"}}}, "", "me");
    ASSERT_TRUE(via_command) << via_command.error().display();
    ASSERT_TRUE(*via_command);
    EXPECT_EQ(helper.recorded("args"), "--flag\nget\n");
}

TEST(CredentialFill, ReadsTheHelpersAnswer) {
    struct Case {
        const char* name;
        std::string reply;
        int status;
        std::optional<std::pair<std::string, std::string>> expected;
    };
    using P = std::pair<std::string, std::string>;
    const Case cases[] = {
        {"trimmed", "protocol=https\nhost=h\nusername=alice   \npassword=s3cret  \n", 0, P{"alice", "s3cret"}},
        {"user name from the call", "password=pw\n", 0, P{"bob", "pw"}},
        {"empty user name line", "username=\npassword=pw\n", 0, P{"", "pw"}},
        {"empty password", "username=alice\npassword=\n", 0, std::nullopt},
        {"blank password", "password=   \n", 0, std::nullopt},
        {"no password line", "username=alice\n", 0, std::nullopt},
        {"failed helper", "username=alice\npassword=pw\n", 1, std::nullopt},
        {"windows line ends", "username=alice\r\npassword=pw\r\n", 0, P{"alice", "pw"}},
        {"last line without line feed", "username=alice\npassword=pw", 0, P{"alice", "pw"}},
        {"later lines win", "username=a\npassword=one\nusername=b\npassword=two\n", 0, P{"b", "two"}},
        {"empty password keeps an earlier one", "password=one\npassword=\n", 0, P{"bob", "one"}},
        {"password with inner spaces", "password= a b \n", 0, P{"bob", "a b"}},
    };
    FakeHelper helper;
    for (const auto& c : cases) {
        helper.reply(c.reply, c.status);
        auto got = git_credential_fill_with(helper.program_form(), "protocol=https\nhost=h\n\n", "bob");
        ASSERT_TRUE(got) << c.name << ": " << got.error().display();
        if (!c.expected) {
            EXPECT_FALSE(*got) << c.name;
            continue;
        }
        ASSERT_TRUE(*got) << c.name;
        EXPECT_EQ((*got)->username, c.expected->first) << c.name;
        EXPECT_EQ((*got)->password, c.expected->second) << c.name;
    }
}

TEST(CredentialFill, ParsesInvalidUtf8Lossily) {
    auto got = parse_credential_output("username=al\xffice\npassword=p\xc3w\n", "");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->username, "al\xEF\xBF\xBDice");
    EXPECT_EQ(got->password, "p\xEF\xBF\xBDw");
}

} // namespace
} // namespace orv::git
