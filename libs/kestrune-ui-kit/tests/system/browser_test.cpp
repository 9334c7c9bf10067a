/*
 * Checks how a web address is validated, turned into a list of openers and launched, with small
 * shell scripts standing in for real browsers. The address check, the opener lists and their
 * descriptions are pure and tested with tables. Everything that starts a process or writes the log
 * runs in a fixture that points PATH and XDG_RUNTIME_DIR at temporary folders, so a test learns
 * what happened from the arguments a script recorded and from the log. Tests that launch in the
 * background wait on the outcome future before they read either.
 */
#include "kestrune_ui_kit/system/browser.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <thread>

#include "open_descriptors.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace kestrune_ui_kit::browser {
namespace {

using namespace std::chrono_literals;

// A folder of fake openers put first on PATH, with the log in a folder of its own.
class BrowserOpenerTest : public ::testing::Test {
protected:
    // Members are built in this order, so both folders must stay above the variables whose
    // initialisers read their paths.
    test_support::TempDir bin_{"browser-bin"};
    test_support::TempDir runtime_{"browser-run"};
    // The fakes come first so that a fake xdg-open wins over an installed one. The system folders
    // stay because the scripts themselves call ls and sleep.
    test_support::ScopedEnv path_{"PATH", bin_.path().string() + ":/usr/bin:/bin"};
    test_support::ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.path().string()};
    // With this set to 1, open answers Skipped, so a value inherited from the calling shell would
    // break the launch tests.
    test_support::ScopedEnv capture_{"KESTRUNE_CAPTURE", std::nullopt};

    // A fake opener that records its arguments, one a line, then runs `tail`.
    void fake(const std::string& name, const std::string& tail) {
        const auto script = bin_ / name;
        // printf reuses its format for each argument, so "--new" and an address give two lines,
        // and the quoted "$@" keeps an address with spaces or $( ) in one piece. The record is
        // written before `tail` runs, so it exists even if `tail` exits with a failure or replaces
        // the shell. A second run overwrites it.
        test_support::write_file(
            script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (bin_ / (name + ".args")).string() + "'\n" + tail + "\n");
        // Without the execute bit the script could not be started by name, and the opener would
        // count as failed.
        chmod(script.c_str(), 0755);
    }
    // Empty means the opener was never started, which is how tests show that a later opener was
    // left alone.
    std::optional<std::string> recorded(const std::string& name) {
        const auto file = bin_ / (name + ".args");
        if (!std::filesystem::exists(file)) return std::nullopt;
        return test_support::read_file(file);
    }
    // Returns the message part of each log line in order, checking the line format on the way. A
    // missing log gives an empty list.
    std::vector<std::string> log_messages() {
        std::vector<std::string> messages;
        if (!std::filesystem::exists(log_path())) return messages;
        const std::regex line(R"((\d+) (\S*) pid=(\d+) (.*))");
        const auto text = test_support::read_file(log_path());
        std::size_t start = 0;
        for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            std::smatch match;
            // The match holds iterators into this string, so it needs a name and must outlive the
            // use of match[4].
            const std::string one = text.substr(start, end - start);
            EXPECT_TRUE(std::regex_match(one, match, line)) << one;
            // After a failed match the result is empty. The line is then left out, and the
            // expectation above has already reported it.
            if (!match.empty()) messages.push_back(match[4]);
            start = end + 1;
        }
        // `start` is one past the last line feed, which equals the size only if nothing follows
        // it: "a\nb" would leave 2 against 3.
        EXPECT_EQ(start, text.size()) << "the log ends in a line feed";
        return messages;
    }
    // Runs the openers and blocks until their joint result is known. `patience` is how long an
    // opener may keep running before it counts as having worked.
    bool run_all(std::vector<Opener> list, std::chrono::milliseconds patience = 5s) {
        std::promise<bool> sender;
        // The future has to be taken before the promise is moved away on the next line.
        auto receiver = sender.get_future();
        opener_thread(std::move(list), std::move(sender), patience);
        return receiver.get();
    }
};

TEST(BrowserCheckUrl, AcceptsAndRejects) {
    // Outer blanks are trimmed, Unicode ones included, while letter case and inner spaces are
    // kept. Control characters inside the address refuse it. Some literals are split before "b"
    // because b is a hex digit, and \x85b would be read as a single escape too large for a char.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"  HTTPS://Example.com/a b \t", "HTTPS://Example.com/a b"},
        {"hTtP://x", "hTtP://x"},
        {"\xc2\x85https://e.org\xe3\x80\x80", "https://e.org"},  // NEL and ideographic space trimmed
        {"http://", std::nullopt},
        {"https://", std::nullopt},
        {"http:/", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"https:///path", std::nullopt},
        {"ftp://example.com", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript://x", std::nullopt},
        {"example.com", std::nullopt},
        {"https://a\tb", std::nullopt},
        {"https://a\xc2\x85"
         "b",
         std::nullopt},
        {"https://a\x7f", std::nullopt},
        {"https://a\nb", std::nullopt},
        {"https://a\xc2\xa0"
         "b",
         "https://a\xc2\xa0"
         "b"},                           // no-break space inside is allowed
        {"https://\xff", std::nullopt},  // not UTF-8
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(check_url(text), expected) << text;
}

TEST(BrowserOpeners, PerPlatform) {
    const std::string url = "https://e.org";
    // The leading space is gone from both entries, so the list is built from the checked address
    // and not from the raw text.
    EXPECT_EQ(openers(Platform::windows, " " + url, std::nullopt),
              (std::vector<Opener>{ShellOpener{"open", url},
                                   CommandOpener{"rundll32.exe", {"url.dll,FileProtocolHandler", url}}}));
    // The browser preference "firefox" has no effect on this platform.
    EXPECT_EQ(openers(Platform::macos, url, "firefox"), (std::vector<Opener>{CommandOpener{"open", {url}}}));
    EXPECT_TRUE(openers(Platform::other, "ftp://e.org", std::nullopt).empty());

    // Order matters here, as openers are tried from the front until one works.
    const std::vector<Opener> defaults{CommandOpener{"xdg-open", {url}}, CommandOpener{"gio", {"open", url}},
                                       CommandOpener{"sensible-browser", {url}}, CommandOpener{"x-www-browser", {url}}};
    EXPECT_EQ(openers(Platform::other, url, std::nullopt), defaults);

    auto with = [&](std::vector<Opener> extra) {
        auto list = defaults;
        list.insert(list.end(), extra.begin(), extra.end());
        return list;
    };
    // Colons separate commands and blanks separate arguments. Each %s becomes the address, which
    // is appended if there is no %s: "chromium --new-window" ends with the address, while "x=%s%s"
    // becomes one argument holding it twice. Blank entries vanish, and so do repeats, so
    // "xdg-open:firefox:firefox" adds a single firefox to the defaults. The additions come after
    // the defaults.
    const std::pair<std::string, std::vector<Opener>> browser_values[] = {
        {"firefox %s:chromium --new-window",
         with({CommandOpener{"firefox", {url}}, CommandOpener{"chromium", {"--new-window", url}}})},
        {" : ::  ", defaults},
        {"xdg-open:firefox:firefox", with({CommandOpener{"firefox", {url}}})},
        {"w3m -o x=%s%s", with({CommandOpener{"w3m", {"-o", "x=" + url + url}}})},
        {"  lynx   -dump  ", with({CommandOpener{"lynx", {"-dump", url}}})},
    };
    for (const auto& [value, expected] : browser_values)
        EXPECT_EQ(openers(Platform::other, url, value), expected) << value;
}

// The log uses the same wording in front of "-> ok" or "-> fail".
TEST(BrowserOpeners, Describe) {
    EXPECT_EQ(describe_opener(ShellOpener{"open", "https://e.org"}), "ShellExecuteExW(open, https://e.org)");
    EXPECT_EQ(describe_opener(CommandOpener{"gio", {"open", "https://e.org"}}), "gio open https://e.org");
}

TEST_F(BrowserOpenerTest, FailingOpenerFallsThroughToTheNext) {
    fake("first", "exit 1");
    fake("second", "exit 0");
    fake("third", "exit 0");
    // Shell syntax in the address stays one argument: no shell is involved.
    const std::string url = "https://e.org/?a=$(touch x);b";
    // The first name has no script and cannot start, the next exits with 1, and "second" ends the
    // search with 0, so "third" must leave no record.
    EXPECT_TRUE(run_all({CommandOpener{"missing-opener", {url}}, CommandOpener{"first", {url}},
                         CommandOpener{"second", {"--new", url}}, CommandOpener{"third", {url}}}));
    EXPECT_EQ(recorded("second"), "--new\n" + url + "\n");
    EXPECT_FALSE(recorded("third"));
    EXPECT_EQ(log_messages(),
              (std::vector<std::string>{"missing-opener " + url + " -> fail", "first " + url + " -> fail",
                                        "second --new " + url + " -> ok"}));
}

// An empty list also answers false and logs the closing line, hence that line appears twice below,
// once for each run.
TEST_F(BrowserOpenerTest, AllFailingAndEmptyList) {
    fake("first", "exit 3");
    EXPECT_FALSE(run_all({CommandOpener{"first", {"https://e.org"}}, ShellOpener{"open", "https://e.org"}}));
    EXPECT_FALSE(run_all({}));
    EXPECT_EQ(log_messages(),
              (std::vector<std::string>{"first https://e.org -> fail", "ShellExecuteExW(open, https://e.org) -> fail",
                                        "all openers failed", "all openers failed"}));
}

TEST_F(BrowserOpenerTest, OpenerStillRunningCountsAsWorked) {
    // exec lets sleep take over the script's own process, so the watched process lives 3 seconds,
    // far beyond the 100 ms of patience given below.
    fake("slow", "exec sleep 3");
    fake("next", "exit 0");
    EXPECT_TRUE(run_all({CommandOpener{"slow", {"https://e.org"}}, CommandOpener{"next", {"https://e.org"}}}, 100ms));
    EXPECT_FALSE(recorded("next"));
    EXPECT_EQ(log_messages(), (std::vector<std::string>{"slow https://e.org -> ok"}));
}

TEST_F(BrowserOpenerTest, ChildGetsNoStreamsAndNoAppImageOverrides) {
    // $$ is the script's own process, so ls shows the streams the opener was given and not those
    // of ls. Only the output of ls is redirected, and descriptor 1 is not looked at.
    fake("show-env", "/usr/bin/env > '" + (bin_ / "env.out").string() + "'; ls -l /proc/$$/fd/0 /proc/$$/fd/2 > '" +
                         (bin_ / "fd.out").string() + "'");
    // LD_LIBRARY_PATH is dropped for the child only while APPIMAGE is set. The second half of the
    // test clears APPIMAGE and expects the library path to be passed on unchanged.
    test_support::ScopedEnv appimage{"APPIMAGE", "/opt/app.AppImage"};
    test_support::ScopedEnv library{"LD_LIBRARY_PATH", "/nowhere"};
    EXPECT_TRUE(run_opener(CommandOpener{"show-env", {"https://e.org"}}));
    const auto environment = test_support::read_file(bin_ / "env.out");
    EXPECT_EQ(environment.find("LD_LIBRARY_PATH="), std::string::npos);
    EXPECT_NE(environment.find("APPIMAGE=/opt/app.AppImage"), std::string::npos);
    const auto streams = test_support::read_file(bin_ / "fd.out");
    EXPECT_EQ(streams.find("pipe:"), std::string::npos) << streams;
    EXPECT_NE(streams.find("-> /dev/null"), std::string::npos) << streams;

    test_support::ScopedEnv outside{"APPIMAGE", std::nullopt};
    EXPECT_TRUE(run_opener(CommandOpener{"show-env", {"https://e.org"}}));
    EXPECT_NE(test_support::read_file(bin_ / "env.out").find("LD_LIBRARY_PATH=/nowhere"), std::string::npos);
}

TEST_F(BrowserOpenerTest, LogFileIsPrivateRefusesLinksAndStartsOverWhenLarge) {
    log_line("one");
    struct stat info {};
    ASSERT_EQ(stat(log_path().c_str(), &info), 0);
    // The mask leaves only the permission bits, since st_mode also carries the file type.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(log_messages(), (std::vector<std::string>{"one"}));
    EXPECT_NE(test_support::read_file(log_path()).find(" pid=" + std::to_string(getpid()) + " one"), std::string::npos);

    // 262,144 is the largest size that still gets appended to. The "kept" line pushes the file
    // past it, so the next call starts over. The file is read directly here because log_messages
    // would report the run of x as a malformed line.
    test_support::write_file(log_path(), std::string(262'144, 'x'));
    log_line("kept");  // at the limit: appended
    const auto appended = test_support::read_file(log_path());
    EXPECT_EQ(appended.substr(0, 262'144), std::string(262'144, 'x'));
    EXPECT_TRUE(appended.ends_with(" kept\n"));
    log_line("fresh");  // over it: started anew
    EXPECT_EQ(log_messages(), (std::vector<std::string>{"fresh"}));

    // The old log must go first, as a symlink cannot be created over an existing file.
    std::filesystem::remove(log_path());
    const auto victim = runtime_ / "victim";
    test_support::write_file(victim, "untouched");
    std::filesystem::create_symlink(victim, log_path());
    log_line("planted");
    EXPECT_EQ(test_support::read_file(victim), "untouched");
    // The refused link must not leave a descriptor open either.
    EXPECT_EQ(kestrune_ui_kit::testing::descriptors_open_in(runtime_.path()), 0);
}

TEST_F(BrowserOpenerTest, AWorkerThreadMayOpenWhereTheMainThreadRuleHoldsOthers) {
    fake("xdg-open", "exit 0");
    std::optional<OpenOutcome> outcome;
    // join makes the write to `outcome` visible here, so no lock is needed.
    std::thread([&] { outcome = open_on("https://e.org/device", OpenThread::any); }).join();
    ASSERT_TRUE(std::holds_alternative<Launched>(*outcome));
    auto& launched = std::get<Launched>(*outcome);
    // The limited wait turns a hang into a failure, where get alone would block for good. Being
    // ready also means the script has run, so its record can be read.
    ASSERT_EQ(launched.outcome.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(launched.outcome.get());
    EXPECT_EQ(recorded("xdg-open"), "https://e.org/device\n");
    {
        test_support::ScopedEnv capture{"KESTRUNE_CAPTURE", "1"};
        // Starts as true so that the false expected below has to come from the call.
        bool opened = true;
        std::thread([&] { opened = open_url_from_worker("https://e.org/device"); }).join();
        EXPECT_FALSE(opened) << "capture mode opens nothing";
    }
    EXPECT_TRUE(std::holds_alternative<Rejected>(open_on("ftp://e.org", OpenThread::any)));
}

TEST_F(BrowserOpenerTest, LogFolderFallsBackToTheUserCache) {
    // log_path reads the environment on each call, so every override added here changes the next
    // answer: first XDG_CACHE_HOME, then .cache under HOME.
    test_support::ScopedEnv no_runtime{"XDG_RUNTIME_DIR", std::nullopt};
    test_support::ScopedEnv cache{"XDG_CACHE_HOME", "/c"};
    EXPECT_EQ(log_path(), "/c/kestrune-open-url.log");
    test_support::ScopedEnv no_cache{"XDG_CACHE_HOME", std::nullopt};
    test_support::ScopedEnv home{"HOME", "/h"};
    EXPECT_EQ(log_path(), "/h/.cache/kestrune-open-url.log");
    // A relative runtime folder is treated as if it were unset.
    test_support::ScopedEnv relative_runtime{"XDG_RUNTIME_DIR", "relative"};
    EXPECT_EQ(log_path(), "/h/.cache/kestrune-open-url.log");
}

TEST_F(BrowserOpenerTest, OpenLaunchesOnlyOnTheMainThreadOutsideCaptureMode) {
    fake("xdg-open", "exit 0");
    EXPECT_TRUE(std::holds_alternative<Rejected>(open("ftp://e.org")));
    EXPECT_FALSE(open_url("https://"));

    std::optional<OpenOutcome> elsewhere;
    // The address is checked and trimmed before the thread is considered, so Skipped carries it
    // without the blanks.
    std::thread([&] { elsewhere = open(" https://e.org "); }).join();
    ASSERT_TRUE(std::holds_alternative<Skipped>(*elsewhere));
    EXPECT_EQ(std::get<Skipped>(*elsewhere).address, "https://e.org");
    {
        test_support::ScopedEnv capture{"KESTRUNE_CAPTURE", "1"};
        EXPECT_TRUE(std::holds_alternative<Skipped>(open("https://e.org")));
        EXPECT_FALSE(open_url("https://e.org"));
    }
    // Must come before the launch below, which leaves both a record and a log line.
    EXPECT_FALSE(recorded("xdg-open"));
    EXPECT_TRUE(log_messages().empty());

    auto outcome = open("https://e.org/x");
    ASSERT_TRUE(std::holds_alternative<Launched>(outcome));
    auto& launched = std::get<Launched>(outcome);
    EXPECT_EQ(launched.address, "https://e.org/x");
    ASSERT_EQ(launched.outcome.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(launched.outcome.get());
    EXPECT_EQ(recorded("xdg-open"), "https://e.org/x\n");
    // Reading the log without another wait relies on the line being written before the outcome is
    // set.
    EXPECT_EQ(log_messages(), (std::vector<std::string>{"xdg-open https://e.org/x -> ok"}));
}

}  // namespace
}  // namespace kestrune_ui_kit::browser
