#include "git/ref_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orv::git {
namespace {

TEST(GitRefNameCheck, NamesOnlyNeverRefspecsOptionsOrRevisions) {
    struct Case {
        RefKind kind;
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {RefKind::Branch, "feature/x-1.2", true},
        {RefKind::Branch, ":feature", false},
        {RefKind::Branch, "+feature:main", false},
        {RefKind::Branch, "+feature", false}, // a valid ref name, but a forced refspec to push
        {RefKind::Branch, "-f", false},
        {RefKind::Branch, "main~1", false},
        {RefKind::Branch, "main@{1}", false},
        {RefKind::Branch, "a..b", false},
        {RefKind::Branch, "a b", false},
        {RefKind::Branch, "x.lock", false},
        {RefKind::Branch, "HEAD", false},
        {RefKind::Branch, std::string("ma\0in", 5), false},
        {RefKind::Branch, "", false},
        {RefKind::Tag, "v1.0", true},
        {RefKind::Tag, "v1:refs/heads/main", false},
        {RefKind::Ref, "HEAD", true},
        {RefKind::Ref, "main", true},
        {RefKind::Ref, "refs/remotes/origin/main", true},
        {RefKind::Ref, "refs/heads/", false},
        {RefKind::Ref, "--everything", false},
    };
    for (const auto& c : cases) {
        auto r = git_ref_name_check(c.kind, c.name);
        EXPECT_EQ(bool(r), c.valid) << c.name;
    }
    EXPECT_EQ(git_ref_name_check(RefKind::Tag, "a:b").error().display(),
              "invalid argument: 'a:b' is not a valid tag name");
}

} // namespace
} // namespace orv::git
