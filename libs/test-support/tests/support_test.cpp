#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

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

TEST(Ports, WaitsForAListenerAndGivesUpWithoutOne) {
    auto port = ts::free_loopback_port();
    EXPECT_FALSE(ts::wait_for_port(port, 100ms));
    ts::ChildProcess server({"python3", "-c",
                             "import socket,time\n"
                             "s=socket.socket(); s.bind(('127.0.0.1'," + std::to_string(port) + ")); s.listen()\n"
                             "time.sleep(30)\n"});
    EXPECT_TRUE(ts::wait_for_port(port, 10s));
    server.stop();
    EXPECT_FALSE(server.running());
}
