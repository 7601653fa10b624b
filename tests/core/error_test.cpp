#include <cerrno>

#include <gtest/gtest.h>

#include "core/error.hpp"
#include "core/user_error.hpp"

namespace orv {
namespace {

TEST(AppError, DisplayTextOfEveryVariant) {
    struct Case {
        AppError error;
        const char* display;
        const char* debug;
    };
    const Case cases[] = {
        {AppError::git("bad ref"), "git error: bad ref", "Git(\"bad ref\")"},
        {AppError::io("Permission denied (os error 13)"), "io error: Permission denied (os error 13)",
         "Io(\"Permission denied (os error 13)\")"},
        {AppError::toml_de("expected `=`"), "toml parse error: expected `=`", "TomlDe(\"expected `=`\")"},
        {AppError::toml_ser("unsupported"), "toml serialize error: unsupported", "TomlSer(\"unsupported\")"},
        {AppError::json("EOF while parsing"), "json error: EOF while parsing", "Json(\"EOF while parsing\")"},
        {AppError::walk("loop"), "walk error: loop", "Walk(\"loop\")"},
        {AppError::sqlite("database is locked"), "sqlite error: database is locked", "Sqlite(\"database is locked\")"},
        {AppError::repo_not_found("/src/a"), "repo not found at /src/a", "RepoNotFound(\"/src/a\")"},
        {AppError::invalid("path traversal rejected"), "invalid argument: path traversal rejected",
         "Invalid(\"path traversal rejected\")"},
        {AppError::other("Vault is locked."), "Vault is locked.", "Other(\"Vault is locked.\")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.display(), c.display);
        EXPECT_EQ(c.error.debug(), c.debug);
    }
    // The debug form escapes the payload like a string literal.
    EXPECT_EQ(AppError::other("say \"hi\"\n").debug(), "Other(\"say \\\"hi\\\"\\n\")");
}

TEST(AppError, IoFromOsErrorCarriesSystemMessageAndNumber) {
    EXPECT_EQ(AppError::io_errno(ENOENT).display(), "io error: No such file or directory (os error 2)");
    auto from_ec = AppError::io(std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(from_ec.kind(), AppError::Kind::Io);
    EXPECT_EQ(from_ec.payload(), "Permission denied (os error 13)");
}

TEST(AppError, GitErrorTextNamesClassAndCode) {
    struct Case {
        int klass, code;
        const char* text;
    };
    const Case cases[] = {
        {0, -1, "object not found"},                                    // no class, generic code
        {4, -1, "object not found; class=Reference (4)"},               // class only
        {0, -3, "object not found; code=NotFound (-3)"},                // code only
        {9, -3, "object not found; class=Odb (9); code=NotFound (-3)"}, // both
        {34, -16, "object not found; class=Http (34); code=Auth (-16)"},
        {99, -99, "object not found; class=Unknown (99); code=Unknown (-99)"}, // numbers still shown
    };
    for (const auto& c : cases)
        EXPECT_EQ(git_error_text("object not found", c.klass, c.code), c.text);
    EXPECT_EQ(AppError::git(git_error_text("reference 'x' not found", 4, -3)).display(),
              "git error: reference 'x' not found; class=Reference (4); code=NotFound (-3)");
}

TEST(AppError, ALibgit2FailureKeepsItsClassAndCodeBesideTheSameText) {
    const auto e = AppError::libgit2("reference 'x' not found", 4, -3);
    EXPECT_EQ(e.kind(), AppError::Kind::Git);
    EXPECT_EQ(e.display(), "git error: reference 'x' not found; class=Reference (4); code=NotFound (-3)");
    EXPECT_EQ(e.git_failure(), (GitFailure{4, -3}));
    EXPECT_EQ(AppError::libgit2("out of memory", 1, -1).git_failure(), (GitFailure{1, -1}));
    EXPECT_EQ(AppError::git("path must be relative").git_failure(), std::nullopt) << "the program's own words";
}

TEST(AiProviderError, DisplayTextOfEveryVariant) {
    EXPECT_EQ(AiProviderError::missing_api_key("openai").display(), "missing api key for provider openai");
    EXPECT_EQ(AiProviderError::http(401, "").display(), "HTTP 401: ");
    EXPECT_EQ(AiProviderError::http(65535, "{\"error\":1}").display(), "HTTP 65535: {\"error\":1}");
    EXPECT_EQ(AiProviderError::transport("connection reset").display(), "transport error: connection reset");
    EXPECT_EQ(AiProviderError::decode("missing field `choices`").display(),
              "response decode error: missing field `choices`");
    EXPECT_EQ(AiProviderError::budget_exceeded("daily limit $5.00").display(), "budget exceeded: daily limit $5.00");
    EXPECT_EQ(AiProviderError::other("no provider configured").display(), "no provider configured");
    EXPECT_EQ(AiProviderError::http(429, "slow down").status(), 429);
}

TEST(UserErrorString, IsTheRedactedDisplayText) {
    EXPECT_EQ(user_error_string(AppError::repo_not_found("C:\\r")), "repo not found at C:\\r");
    EXPECT_EQ(AppError::other("x").display(), "x");
    EXPECT_EQ(user_error_string(AppError::other("x")), "The request could not be completed.");
    EXPECT_EQ(user_error_string(AppError::git("failed to connect to https://forge.example/team/repo.git: timed out")),
              "git error: failed to connect to timed out");
    // End trimming takes a closing parenthesis too, even one that closes a pair.
    EXPECT_EQ(user_error_string(AppError::io_errno(EACCES)), "io error: Permission denied (os error 13");
}

} // namespace
} // namespace orv
