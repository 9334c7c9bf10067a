#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support/busy_processor.hpp"
#include "test_support/path_without.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"

namespace ts = test_support;
using namespace std::chrono_literals;

TEST(TempDir, IsRemovedWithItsContents) {
    std::filesystem::path kept;
    {
        ts::TempDir dir;
        kept = dir.path();
        ts::write_file(dir / "a.txt", "hello");
        EXPECT_EQ(ts::read_file(dir / "a.txt"), "hello");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

// Whatever the variable was before (a value, empty, or absent) comes back,
// whether the guard set it, emptied it or removed it, and after it changed it
// again.
TEST(ScopedEnv, PutsBackTheValueOrTheAbsenceFromBefore) {
    const char* name = "VORLINTH_SCOPED_ENV_TEST";
    const std::optional<std::string> states[] = {std::nullopt, "before", ""};
    for (const auto& before : states) {
        for (const auto& during : states) {
            SCOPED_TRACE(before.value_or("(unset)") + " -> " + during.value_or("(unset)"));
            ts::ScopedEnv outer(name, before);
            {
                ts::ScopedEnv guard(name, during);
                const char* now = std::getenv(name);
                EXPECT_EQ(now != nullptr, during.has_value());
                if (now) {
                    EXPECT_EQ(now, *during);
                }
                guard.set("again");
                EXPECT_STREQ(std::getenv(name), "again");
                guard.set(std::nullopt);
                EXPECT_EQ(std::getenv(name), nullptr);
            }
            const char* after = std::getenv(name);
            ASSERT_EQ(after != nullptr, before.has_value());
            if (after) {
                EXPECT_EQ(after, *before);
            }
        }
    }
    EXPECT_EQ(std::getenv(name), nullptr);
}

// The array `environ` pointed at, as a thread walking it in getenv holds
// it: its entries' addresses and texts.
struct HeldEnvironment {
    char** array = environ;
    std::vector<std::pair<const char*, std::string>> entries;
    HeldEnvironment() {
        for (char** entry = array; *entry != nullptr; ++entry)
            entries.emplace_back(*entry, *entry);
    }
    // Read again, as that thread goes on reading it after the change.
    bool unchanged() const {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (array[i] != entries[i].first || entries[i].second != array[i]) return false;
        return array[entries.size()] == nullptr;
    }
};

// A thread reading the environment while a test changes it reads what was
// there before or what is there after, never a freed or shifted array:
// adding a variable (which made glibc's setenv free the array it grew),
// replacing one and removing one (which glibc's unsetenv did in place).
TEST(ScopedEnv, LeavesTheArrayAReaderHoldsAsItWas) {
    const char* name = "VORLINTH_SCOPED_ENV_HELD_TEST";
    const ts::ScopedEnv present("VORLINTH_SCOPED_ENV_PRESENT_TEST", "here");
    struct Change {
        const char* what;
        const char* name;
        std::optional<std::string> value;
    };
    const Change changes[] = {
        {"a new variable", name, "new"},
        {"another value", "VORLINTH_SCOPED_ENV_PRESENT_TEST", "changed"},
        {"a variable removed", "VORLINTH_SCOPED_ENV_PRESENT_TEST", std::nullopt},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const HeldEnvironment held;
        {
            const ts::ScopedEnv changed(change.name, change.value);
            EXPECT_TRUE(held.unchanged());
            const char* now = std::getenv(change.name);
            EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, change.value);
        }
        EXPECT_TRUE(held.unchanged());
        EXPECT_STREQ(std::getenv("VORLINTH_SCOPED_ENV_PRESENT_TEST"), "here");
        EXPECT_EQ(std::getenv(name), nullptr);
    }
}

// The same with a thread that reads as the test changes the variables
// before the one it reads (glibc's unsetenv moved that one down the array
// under the reader, which then passed it by): it is always found.
TEST(ScopedEnv, AVariableAnotherThreadReadsStaysWhileOthersChange) {
    constexpr int kChanges = 1000;
    std::deque<ts::ScopedEnv> before;
    for (int i = 0; i < kChanges; ++i)
        before.emplace_back("VORLINTH_SCOPED_ENV_BEFORE_TEST_" + std::to_string(i), "x");
    const ts::ScopedEnv steady("VORLINTH_SCOPED_ENV_STEADY_TEST", "steady");
    std::atomic<bool> done{false};
    std::atomic<int> missed{0};
    std::thread reader([&] {
        while (!done.load()) {
            const char* value = std::getenv("VORLINTH_SCOPED_ENV_STEADY_TEST");
            if (value == nullptr || std::string_view(value) != "steady") missed.fetch_add(1);
        }
    });
    for (int i = 0; i < kChanges; ++i) {
        const ts::ScopedEnv removed("VORLINTH_SCOPED_ENV_BEFORE_TEST_" + std::to_string(i), std::nullopt);
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(missed.load(), 0);
}

// A caller that watches a child just made (its memory in /proc, say) sees
// the program it started, never the moment between fork and exec when the
// child is still a copy of this test program.
TEST(ChildProcess, IsTheStartedProgramOnceMade) {
    const auto sleep = ts::find_system_program("sleep");
    ASSERT_TRUE(sleep.has_value());
    const auto program = std::filesystem::canonical(*sleep);
    for (int round = 0; round < 20; ++round) {
        ts::ChildProcess child({sleep->string(), "30"});
        std::error_code error;
        const auto running = std::filesystem::read_symlink("/proc/" + std::to_string(child.pid()) + "/exe", error);
        EXPECT_EQ(running, program) << "round " << round;
    }
}

// A program moved onto the busy processor runs there alone among the
// processors, every thread of it, while the loops spin beside it.
TEST(BusyProcessor, PutsEveryThreadOfAProgramOnItsProcessor) {
    const auto sleep = ts::find_system_program("sleep");
    ASSERT_TRUE(sleep.has_value());
    ts::ChildProcess child({sleep->string(), "30"});
    ts::BusyProcessor busy(2);
    ASSERT_TRUE(busy.pin(child.pid()));
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(child.pid()) + "/task", error)) {
        const std::string status = ts::read_file(task.path() / "status");
        EXPECT_NE(status.find("Cpus_allowed_list:\t" + std::to_string(busy.processor()) + "\n"), std::string::npos)
            << status;
    }
    EXPECT_FALSE(error) << error.message();
}

// libdbus, told of no session bus, forks to launch one through the display
// (a thread of a running client forking: see XvfbServer::env).
TEST(XvfbServer, ItsClientsAreRefusedASessionBusRatherThanLaunchingOne) {
    const auto dbus_send = ts::find_system_program("dbus-send");
    ASSERT_TRUE(dbus_send.has_value());
    const ts::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    const std::vector<std::string> ask = {dbus_send->string(), "--session", "--print-reply",
                                          "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus.GetId"};
    {
        const ts::ScopedEnv no_bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        ts::ProcessOptions options;
        options.env = server.env();
        const auto r = ts::run_process(ask, 30s, options);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_NE(r.err.find("no-session-bus"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("dbus-launch"), std::string::npos) << r.err;
    }
    // A bus the test named is the clients' too.
    const ts::ScopedEnv named("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/test-named-bus");
    EXPECT_FALSE(server.env().contains("DBUS_SESSION_BUS_ADDRESS"));
}

TEST(RunProcess, CollectsOutputExitCodeAndInput) {
    ts::ProcessOptions options;
    options.stdin_data = "in";
    auto r = ts::run_process({"sh", "-c", "cat; echo err >&2; exit 3"}, 10s, options);
    EXPECT_EQ(r.out, "in");
    EXPECT_EQ(r.err, "err\n");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_FALSE(r.timed_out);
}

TEST(RunProcess, KillsAChildAtItsDeadline) {
    auto started = std::chrono::steady_clock::now();
    auto r = ts::run_process({"sh", "-c", "sleep 30"}, 300ms);
    EXPECT_TRUE(r.timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST(RunProcess, PassesAndRemovesEnvironment) {
    ts::ProcessOptions options;
    options.env["VORLINTH_TEST_VALUE"] = "x y";
    options.unset_env.push_back("HOME");
    auto r = ts::run_process({"sh", "-c", "printf '%s|%s' \"$VORLINTH_TEST_VALUE\" \"${HOME-unset}\""}, 10s, options);
    EXPECT_EQ(r.out, "x y|unset");
}

// A started shell finds every program of the PATH given it but the one left
// out, also where that one shares its folder with the others.
TEST(PathWithout, LeavesOutOneProgramAndKeepsTheRestWhereTheyWere) {
    ts::TempDir dir;
    const auto script = [](const std::filesystem::path& at, std::string_view says) {
        ts::write_file(at, "#!/bin/sh\necho " + std::string(says) + "\n");
        std::filesystem::permissions(at, std::filesystem::perms::owner_all);
    };
    for (const char* folder : {"first", "second", "third"})
        std::filesystem::create_directory(dir / folder);
    script(dir / "first" / "zenity", "first-zenity");
    script(dir / "first" / "tool", "first-tool");
    std::filesystem::create_directory(dir / "first" / "lib");
    script(dir / "first" / "lib" / "real", "linked");
    std::filesystem::create_symlink("lib/real", dir / "first" / "relative");
    script(dir / "second" / "tool", "second-tool");
    script(dir / "second" / "other", "second-other");
    script(dir / "third" / "zenity", "third-zenity");
    const std::string path =
        (dir / "first").string() + "::" + (dir / "second").string() + ":" + (dir / "third").string();
    const ts::PathWithout without("zenity", path);

    const auto entries = [](std::string_view list) {
        std::vector<std::string> out;
        for (std::size_t at = 0;;) {
            const auto colon = list.find(':', at);
            out.emplace_back(list.substr(at, colon == std::string_view::npos ? colon : colon - at));
            if (colon == std::string_view::npos) return out;
            at = colon + 1;
        }
    };
    const auto kept = entries(without.value());
    ASSERT_EQ(kept.size(), 4U) << without.value();
    EXPECT_NE(kept[0], (dir / "first").string()) << "a folder with the program is replaced";
    EXPECT_EQ(kept[1], "");
    EXPECT_EQ(kept[2], (dir / "second").string()) << "a folder without it is kept";
    EXPECT_NE(kept[3], (dir / "third").string());
    const auto run = [&](const std::string& command) {
        ts::ProcessOptions options;
        options.env["PATH"] = without.value();
        return ts::run_process({"/bin/sh", "-c", command}, std::chrono::seconds(30), options).out;
    };
    EXPECT_EQ(run("tool"), "first-tool\n") << "the earlier folder still wins";
    EXPECT_EQ(run("other"), "second-other\n");
    EXPECT_EQ(run("relative"), "linked\n") << "a relative link still resolves";
    EXPECT_EQ(run("command -v zenity || echo none"), "none\n");
}

TEST(Ports, FreePortsStayOutOfTheRangeTheKernelHandsOut) {
    struct Case {
        ts::PortRange ephemeral;
        ts::PortRange expected;
    };
    const Case cases[] = {
        {{32768, 60999}, {10000, 32767}},  // Linux's default: below it
        {{1024, 60999}, {61000, 65535}},   // starts low: above it
        {{1024, 65535}, {0, 0}},           // no room: the kernel's pick
    };
    for (const auto& c : cases) {
        const auto range = ts::unclaimed_port_range(c.ephemeral);
        EXPECT_EQ(range.first, c.expected.first) << c.ephemeral.first;
        EXPECT_EQ(range.last, c.expected.last) << c.ephemeral.first;
    }
    const auto port = ts::free_loopback_port();
    auto listener = ts::listen_loopback(port);
    EXPECT_EQ(listener.port, port) << "the port is free to listen on";
    if (listener.fd >= 0) close(listener.fd);
}

TEST(Ports, WaitsForAListenerAndGivesUpWithoutOne) {
    auto port = ts::free_loopback_port();
    EXPECT_FALSE(ts::wait_for_port(port, 100ms));
    ts::ChildProcess server({"python3", "-c",
                             "import socket,time\n"
                             "s=socket.socket(); s.bind(('127.0.0.1'," +
                                 std::to_string(port) +
                                 ")); s.listen()\n"
                                 "time.sleep(30)\n"});
    EXPECT_TRUE(ts::wait_for_port(port, 10s));
    server.stop();
    EXPECT_FALSE(server.running());
}
