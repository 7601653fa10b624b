#include "platform/single_instance.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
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

// Commands handed over by `orvane call`: one that came before the handler waits for it, a
// command that is still running holds up no other, and an answer that never comes (the
// instance ends) is an error for the caller instead of a wait without end.
TEST_F(SingleInstanceTest, CallsAreHandedOverAndAnsweredSideBySide) {
    EXPECT_EQ(call_running_instance(kId, "fast", Json::object()).value(), std::nullopt) << "no instance runs";
    auto owner = acquire_owner();
    ASSERT_TRUE(owner);
    owner->listen([](std::vector<std::string>, std::string) {});

    struct Slow {
        std::mutex mu;
        std::condition_variable cv;
        std::function<void(CallAnswer)> answer;
    };
    auto slow = std::make_shared<Slow>();
    auto early = std::async(std::launch::async, [] { return call_running_instance(kId, "slow", Json::object()); });
    owner->take_calls([slow](std::string command, Json payload, std::function<void(CallAnswer)> answer) {
        if (command == "slow") {
            std::lock_guard lock(slow->mu);
            slow->answer = std::move(answer);
            slow->cv.notify_all();
        } else if (command == "fast") {
            answer({true, payload.dump()});
        } else if (command == "fail") {
            answer({false, "bad\nthing"});
        } // "drop" is never answered: its connection closes as when the instance ends
    });

    auto fast = call_running_instance(kId, "fast", Json{{"n", 1}});
    ASSERT_TRUE(fast && *fast) << (fast ? "not taken" : fast.error().display());
    EXPECT_TRUE((*fast)->ok);
    EXPECT_EQ((*fast)->text, R"({"n":1})");
    {
        std::unique_lock lock(slow->mu);
        slow->cv.wait(lock, [&] { return slow->answer != nullptr; });
        slow->answer({true, "\"late\""});
    }
    auto late = early.get();
    ASSERT_TRUE(late && *late);
    EXPECT_EQ((*late)->text, "\"late\"");

    auto failed = call_running_instance(kId, "fail", Json::object());
    ASSERT_TRUE(failed && *failed);
    EXPECT_FALSE((*failed)->ok);
    EXPECT_EQ((*failed)->text, "bad\nthing");

    auto dropped = call_running_instance(kId, "drop", Json::object());
    ASSERT_FALSE(dropped);
    EXPECT_EQ(dropped.error().display(), "the running instance ended before it answered `drop`");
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
