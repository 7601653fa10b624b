#include <string>

#include <gtest/gtest.h>

#include "core/user_error.hpp"

namespace orv {
namespace {

const std::string kFallback(kUserErrorFallback);

struct Case {
    std::string input;
    std::string expected;
};

void expect_all(const std::vector<Case>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(redact_user_error(c.input), c.expected) << "input: " << c.input;
}

TEST(RedactUserError, RemovesAddressesAndTidiesWhatIsLeft) {
    expect_all({
        // The colon after a URL belongs to the URL; the two spaces around it become one.
        {"git error: failed to connect to https://host/repo.git: timeout", "git error: failed to connect to timeout"},
        {"see http://a.example/x) for details", "see ) for details"},
        {"mirror [ftp://files.example/pub] is down", "mirror [] is down"},
        {"open <file:///home/u/x> failed", "open <> failed"},
        {"HTTPS://HOST/X refused the upload", "refused the upload"},
        {"GET /api/v4/projects/12/merge_requests returned 500", "GET returned 500"},
        {"fetch failed for url (https://host/x):", "fetch failed"},
        {"upload failed For URL (https://h/x) twice", "upload failed twice"},
        {"error sending request for url https://api.example/v1/x connection refused", "connection refused"},
        // The phrase only becomes a match once the hexadecimal run inside it is gone.
        {"upload failed for url 0123456789abcdef0123456789abcdef (mirror) twice", "upload failed twice"},
    });
}

TEST(RedactUserError, RemovesIdentifiersAndLongHexRuns) {
    const std::string hex31 = "0123456789abcdef0123456789abcde";
    const std::string hex32 = hex31 + "f";
    expect_all({
        {"job 123e4567-e89b-12d3-a456-426614174000 failed", "job failed"},
        {"job 123E4567-E89B-12D3-A456-42661417400 failed", "job failed"}, // 11 digits in the last group
        {"token " + hex31 + " rejected", "token " + hex31 + " rejected"},
        {"token " + hex32 + " rejected", "token rejected"},
        {"token " + hex32 + hex32 + " rejected", "token rejected"},
        {"token z" + hex32 + " rejected", "token z" + hex32 + " rejected"}, // no word boundary before it
    });
}

TEST(RedactUserError, FallsBackWhenTooLittleOrAnAddressRemains) {
    expect_all({
        {"https://example.com/a/b", kFallback},
        {"", kFallback},
        {"abcdefg", kFallback},
        {"abcdefgh", "abcdefgh"},
        {"  abc  d ", kFallback}, // "abc d" after tidying
        {"é€ab", kFallback},      // seven bytes, four characters
        {"é€abc", "é€abc"},
        {"request failed at /api/v4", kFallback},
        {"could not reach ssh://host/repo", kFallback},
        {"listing /api/projects failed", kFallback},
    });
}

TEST(RedactUserError, TrimsEndPunctuationOnceBeforeWhiteSpace) {
    expect_all({
        {"io error: access denied", "io error: access denied"},
        {"fetch failed - :", "fetch failed -"},
        {"(timeout): retry", "timeout): retry"},
        {"-- push rejected, (", "push rejected,"},                // the space before "(" stops the trimming
        {"io error:\u3000disk\t\tfull\n", "io error: disk full"}, // Unicode white space counts
    });
}

TEST(RedactUserError, PatternsAreUnicodeAware) {
    expect_all({
        // \d takes any decimal digit.
        {"failed at /api/v\u0664/projects now", "failed at now"},
        // \b sees accented letters as word characters: no boundary, no match.
        {"clé0123456789abcdef0123456789abcdef0 is bad", "clé0123456789abcdef0123456789abcdef0 is bad"},
    });
}

TEST(RedactUserError, InvalidUtf8IsStillRedacted) {
    std::string input = "bad \xff byte 0123456789abcdef0123456789abcdef in text";
    EXPECT_EQ(redact_user_error(input), "bad \xEF\xBF\xBD byte in text");
}

} // namespace
} // namespace orv
