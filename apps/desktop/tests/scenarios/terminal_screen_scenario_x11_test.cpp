// A full-screen program in a local terminal of the built program, at the
// size the window gives it (not 80 x 24): its three screens in the manner of
// the VT100 test programs (cursor movement, column mode, autowrap mixed with
// controls) must show what the VT100 and xterm rules make of them. The
// screen's text is read as a person copies it (a block selection with Ctrl
// held, copied on release, read from the X clipboard); the cursor as the
// program asks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "snippet_steps.hpp"
#include "terminal_steps.hpp"
#include "x11_clipboard.hpp"

namespace vorlinth_desktop {
namespace terminal_screen_scenario_x11_test {

using testing::terminal_steps::file_text;
using testing::restart_steps::changed_pixels;

// A screen as the rules leave it: rows of text, 1-based places.
class Picture {
public:
    Picture(int rows, int cols) : rows_(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), ' ')) {}
    void put(int row, int col, std::string_view text) {
        std::string& line = rows_[static_cast<std::size_t>(row - 1)];
        line.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    }
    // As a block selection over the whole screen copies it: each row without
    // its trailing blanks, the rows joined by "\n".
    std::string copied() const {
        std::string out;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const std::size_t end = rows_[r].find_last_not_of(' ');
            if (r > 0) out += '\n';
            if (end != std::string::npos) out += rows_[r].substr(0, end + 1);
        }
        return out;
    }

private:
    std::vector<std::string> rows_;
};

// The cursor-movement screen: an unbroken border of '*' with '+' inside it,
// and in the middle a frame of 'E' around the text with one free position.
Picture movements(int rows, int cols) {
    Picture p(rows, cols);
    const int inner_l = (cols - 60) / 2;
    const int inner_r = 61 + inner_l;
    for (int col = 1; col <= cols; ++col) {
        p.put(1, col, "*");
        p.put(rows, col, "*");
    }
    for (int row = 2; row < rows; ++row) {
        p.put(row, 1, "*");
        p.put(row, 2, "+");
        p.put(row, cols - 1, "+");
        p.put(row, cols, "*");
    }
    for (int col = 2; col < cols; ++col) {
        p.put(2, col, "+");
        p.put(rows - 1, col, "+");
    }
    for (int col = inner_l + 1; col <= inner_r - 1; ++col) {
        p.put(9, col, "E");
        p.put(16, col, "E");
    }
    for (int row = 10; row <= 15; ++row) {
        p.put(row, inner_l + 1, "E");
        p.put(row, inner_r - 1, "E");
    }
    const int text = inner_l + 3;
    p.put(11, text, "The screen should be cleared,  and have an unbroken bor-");
    p.put(12, text, "der of *'s and +'s around the edge,   and exactly in the");
    p.put(13, text, "middle  there should be a frame of E's around this  text");
    p.put(14, text, "with  one (1) free position around it.    Push <RETURN>");
    return p;
}

// Column mode keeps the width: the text at home, the marks in the last
// column of the first and last rows, nothing of what was there before.
Picture column_mode(int rows, int cols) {
    Picture p(rows, cols);
    p.put(1, 1, "Column mode: the screen was erased.");
    p.put(1, cols, "|");
    p.put(rows, cols, "#");
    p.put(2, 1, "Push <RETURN>");
    return p;
}

// Autowrap: the scroll region's rows end with Z and z in its last row, the
// letters before them in the rows above, on the left and right margins.
Picture autowrap(int rows, int cols) {
    Picture p(rows, cols);
    p.put(1, 1, "Test of autowrap, mixing control and print characters.");
    p.put(2, 1, "The left/right margins should have letters in order:");
    const int region = rows - 6;
    for (int k = 0; k < 26 && region - k >= 3; ++k) {
        p.put(region - k, 1, std::string(1, static_cast<char>('Z' - k)));
        p.put(region - k, cols, std::string(1, static_cast<char>('z' - k)));
    }
    p.put(rows - 2, 1, "Push <RETURN>");
    return p;
}

// Where the first light pixel of the terminal's top row lies: in the
// screen's first cell, which every screen here writes.
std::optional<ui_toolkit::Vec2> first_cell(const ui_toolkit::Image& shot) {
    for (int y = 90; y < shot.height - 40; ++y)
        for (int x = 0; x < 120 && x < shot.width; ++x) {
            const auto c = shot.pixel(x, y);
            if (c.r + c.g + c.b > 500) return ui_toolkit::Vec2{static_cast<float>(x + 1), static_cast<float>(y + 2)};
        }
    return std::nullopt;
}

TEST(TerminalScreenScenarioOnX11, AFullScreenProgramDrawsWhatTheVt100RulesSay) {
    const auto places = testing::terminal_steps::terminal_places();
    ASSERT_TRUE(places.found());
    testing::ScenarioOnX scenario("terminal-screen");
    ASSERT_TRUE(testing::terminal_steps::open_local_terminal(scenario, places));
    auto& run = scenario.run;
    auto& x = *run.x;

    const std::filesystem::path out = run.home / "vt-screens";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(x.type(std::string(VORLINTH_VT_SCREENS_PROGRAM) + " " + out.string() + "\n"));
    std::optional<std::string> size;
    ASSERT_TRUE(testing::wait_until([&] { return (size = file_text(out / "size")).has_value(); },
                                    std::chrono::seconds(60)))
        << "the program starts\n" << scenario.log();
    int rows = 0, cols = 0;
    std::istringstream(*size) >> rows >> cols;
    ASSERT_GE(rows, 24);
    ASSERT_GE(cols, 80);
    EXPECT_FALSE(rows == 24 && cols == 80) << "a size other than 80 x 24";

    const struct {
        const char* name;
        Picture picture;
        std::string cursor;  // 1-based, as the program's cursor report
    } screens[] = {
        {"cursor-movements", movements(rows, cols), "14 " + std::to_string((cols - 60) / 2 + 3 + 55)},
        {"column-mode", column_mode(rows, cols), "2 14"},
        {"autowrap", autowrap(rows, cols), std::to_string(rows - 2) + " 14"},
    };
    int number = 0;
    for (const auto& screen : screens) {
        const auto report = out / ("screen-" + std::to_string(++number));
        std::optional<std::string> cursor;
        ASSERT_TRUE(testing::wait_until([&] { return (cursor = file_text(report)).has_value(); },
                                        std::chrono::seconds(60)))
            << screen.name << " is drawn\n" << scenario.log();
        EXPECT_EQ(*cursor, screen.cursor) << screen.name << ": the cursor";
        // The picture settles once drawn; then a block selection from the
        // first cell to past the last one, copied on release.
        ui_toolkit::Image drawn = run.shot();
        ASSERT_TRUE(testing::wait_until([&] {
            const auto now = run.shot();
            const bool same = now.rgba == drawn.rgba;
            drawn = now;
            return same && first_cell(now).has_value();
        })) << screen.name;
        scenario.shoot(screen.name);
        const auto start = first_cell(drawn);
        ASSERT_TRUE(x.hold_control(true));
        x.move(static_cast<int>(start->x), static_cast<int>(start->y));
        x.press();
        x.move(static_cast<int>(start->x) + 40, static_cast<int>(start->y) + 40);
        x.move(run.place.width - 4, run.place.height - 4);
        EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
            return changed_pixels(drawn, shot, {{0, 90}, {600, 400}}) > 5000;
        })) << screen.name << ": the selection shows";
        x.release();
        x.hold_control(false);
        const std::string want = screen.picture.copied();
        std::optional<std::string> copied;
        testing::wait_until([&] {
            copied = testing::x11_clipboard_text(run.server.display());
            return copied == want;
        });
        EXPECT_EQ(copied.value_or("<nothing copied>"), want) << screen.name << " at " << rows << " x " << cols;
        // A click ends the selection; Return takes the program on.
        x.click(static_cast<int>(start->x), static_cast<int>(start->y));
        ASSERT_TRUE(x.type("\n"));
    }
}

}  // namespace terminal_screen_scenario_x11_test
}  // namespace vorlinth_desktop
