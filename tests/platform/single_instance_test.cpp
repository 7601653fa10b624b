#include "platform/single_instance.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "runtime/runtime.hpp"
#include "support/temp_dir.hpp"

namespace orv::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kId = "com.wexholt.orvane";
constexpr const char* kSocketName = "com.wexholt.orvane.sock";

struct Received {
    std::mutex mu;
    std::vector<std::pair<std::vector<std::string>, std::string>> launches;
};

std::unique_ptr<SingleInstance> acquire_owner(const std::vector<std::string>& argv = {"orvane"}) {
    auto r = SingleInstance::acquire(kId, argv, "/start");
    EXPECT_TRUE(r) << (r ? "" : r.error().display());
    return r ? std::move(*r) : nullptr;
}

// A socket file that nobody listens on any more, as a crashed instance leaves it.
void leave_stale_socket(const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(path));
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { runtime::start(); }
    fs::path socket() const { return home.path() / "run" / kSocketName; }
    test::TempHome home;
};

TEST_F(SingleInstanceTest, SecondLaunchHandsItsArgumentsToTheFirst) {
    auto first = acquire_owner();
    ASSERT_TRUE(first);
    auto received = std::make_shared<Received>();
    first->listen([received](std::vector<std::string> argv, std::string cwd) {
        std::lock_guard lock(received->mu);
        received->launches.emplace_back(std::move(argv), std::move(cwd));
    });

    struct stat st {};
    ASSERT_EQ(::stat(socket().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600);

    const std::vector<std::string> argv = {"orvane", "orv://open?path=/tmp/r", "--weird \"quoted\" arg"};
    for (int i = 0; i < 2; ++i) {
        auto second = SingleInstance::acquire(kId, argv, "/work/here");
        ASSERT_TRUE(second) << second.error().display();
        EXPECT_EQ(*second, nullptr);
    }
    // The owner answers only after its handler has run.
    std::lock_guard lock(received->mu);
    ASSERT_EQ(received->launches.size(), 2u);
    EXPECT_EQ(received->launches[0].first, argv);
    EXPECT_EQ(received->launches[0].second, "/work/here");
}

TEST_F(SingleInstanceTest, StaleSocketIsTakenOver) {
    leave_stale_socket(socket());
    auto owner = acquire_owner();
    ASSERT_TRUE(owner);
    owner->listen([](std::vector<std::string>, std::string) {});
    auto second = SingleInstance::acquire(kId, {"orvane"}, "/");
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, nullptr);
}

TEST_F(SingleInstanceTest, EndingTheOwnerFreesTheName) {
    {
        auto owner = acquire_owner();
        ASSERT_TRUE(owner);
        owner->listen([](std::vector<std::string>, std::string) {});
    }
    EXPECT_FALSE(fs::exists(socket()));
    auto next = acquire_owner();
    EXPECT_TRUE(next);
}

TEST_F(SingleInstanceTest, SomethingElseAtThePathIsNotRemoved) {
    test::write_file(socket(), "not a socket");
    auto r = SingleInstance::acquire(kId, {"orvane"}, "/");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), socket().string() + " is not a socket of this user");
    EXPECT_EQ(test::read_file(socket()), "not a socket");
}

TEST_F(SingleInstanceTest, WithoutRuntimeDirTheSocketIsPerUserInTmp) {
    unsetenv("XDG_RUNTIME_DIR"); // TempHome puts it back
    const std::string id = "com.wexholt.orvane-test-" + std::to_string(getpid());
    const fs::path expected = "/tmp/" + id + "-" + std::to_string(geteuid()) + ".sock";
    {
        auto owner = SingleInstance::acquire(id, {"orvane"}, "/");
        ASSERT_TRUE(owner);
        ASSERT_NE(*owner, nullptr);
        EXPECT_TRUE(fs::exists(expected));
    }
    EXPECT_FALSE(fs::exists(expected));
    fs::remove(expected.string() + ".lock");
}

} // namespace
} // namespace orv::platform
