// The screen-saver registration's rules that touch no registry.
#include "vorlinth_desktop/settings/os_saver_rules.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "desktop_test_support.hpp"

namespace vorlinth_desktop::os_saver_rules_test {

// Checks the plain rules behind registering a screen saver: the timeout taken from minutes, the
// reading of remembered settings text, and the state worked out from a stored path. The first two
// work on values alone; the last compares paths against a copy in a temporary folder and then
// turns the resulting state into the line shown to the user.
TEST(OsSaverRules, IdleSecondsFromMinutes) {
    struct Case {
        std::uint32_t minutes;
        std::uint32_t seconds;
    };
    for (const auto& [minutes, seconds] :
         {Case{0, 60}, Case{1, 60}, Case{10, 600}, Case{600, 36000}, Case{1000, 36000}, Case{UINT32_MAX, 36000}})
        EXPECT_EQ(saver_timeout_seconds(minutes), seconds) << minutes;
}

TEST(OsSaverRules, RememberedTimeoutAndActiveValues) {
    struct Case {
        std::string_view text;
        std::optional<std::uint32_t> seconds;
    };
    // Blanks around the number and one leading plus are accepted. 4294967295 is the largest value
    // 32 bits hold; one more gives no value instead of wrapping to 0. "3OO" has letters in place
    // of zeros.
    const Case cases[] = {{"300", 300},     {"  +300 ", 300}, {"\t900\n", 900},     {"+", std::nullopt},
                          {"", std::nullopt}, {"-5", std::nullopt}, {"3OO", std::nullopt}, {"4294967295", 4294967295U},
                          {"4294967296", std::nullopt}, {"++3", std::nullopt}, {"3 0", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(parse_saver_timeout(c.text), c.seconds) << '"' << c.text << '"';

    EXPECT_EQ(restored_saver_active("0"), "0");
    EXPECT_EQ(restored_saver_active("1"), "1");
    // Only the exact text "0" stays off; another number, a padded zero or a missing value all
    // restore to on.
    EXPECT_EQ(restored_saver_active("2"), "1");
    EXPECT_EQ(restored_saver_active(" 0"), "1");
    EXPECT_EQ(restored_saver_active(std::nullopt), "1");
}

TEST(OsSaverRules, TheStateLineOfTheThreeStates) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("vorlinth-saver-rules-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto copy = dir / kSaverCopyName;
    std::ofstream(copy) << "x";
    struct Case {
        std::optional<std::string> stored;
        OsSaverStateKind kind;
    };
    // Blank text counts as no registration. Padding, an upper-case extension and a "." step in the
    // path still lead to the same copy, so they count as registered.
    const Case cases[] = {
        {std::nullopt, OsSaverStateKind::NotRegistered},
        {"   ", OsSaverStateKind::NotRegistered},
        {copy.string(), OsSaverStateKind::Registered},
        {"  " + copy.string() + " ", OsSaverStateKind::Registered},
        {(dir / "vorlinth.SCR").string(), OsSaverStateKind::Registered},
        {(dir / "." / kSaverCopyName).string(), OsSaverStateKind::Registered},
        {"C:\\Windows\\System32\\other.scr", OsSaverStateKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os_saver_state(c.stored, copy).kind, c.kind) << c.stored.value_or("(none)");

    EXPECT_EQ(os_saver_state_line(os_saver_state(std::nullopt, copy)), "등록 안 됨");
    EXPECT_EQ(os_saver_state_line(os_saver_state(copy.string(), copy)),
              "등록됨 — Windows 가 쉬는 시간이 지나면 VORLINTH 연출을 띄웁니다.");
    // The message carries only the file name. Both separators must be split by the rule itself,
    // since std::filesystem on POSIX does not treat a backslash as one.
    EXPECT_EQ(os_saver_state_line(os_saver_state("C:\\Windows\\System32\\other.scr", copy)),
              "다른 화면 보호기를 쓰는 중입니다(other.scr). 등록하면 바뀌고, 삭제하면 되돌립니다.");
    EXPECT_EQ(os_saver_state_line(os_saver_state("/usr/lib/savers/x.scr", copy)),
              "다른 화면 보호기를 쓰는 중입니다(x.scr). 등록하면 바뀌고, 삭제하면 되돌립니다.");
    std::filesystem::remove_all(dir);
}

}  // namespace vorlinth_desktop::os_saver_rules_test
