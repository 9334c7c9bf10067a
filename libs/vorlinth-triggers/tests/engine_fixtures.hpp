#pragma once

#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_triggers/pending_command.hpp"
#include "vorlinth_triggers/trigger.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"

namespace vorlinth_triggers::testing {

// Both clocks stand still until the test moves them.
class FakeTriggerClock final : public TriggerClock {
public:
    Instant monotonic_now() const override { return monotonic; }
    WallTime wall_now() const override { return wall; }
    void advance(std::chrono::milliseconds by) {
        monotonic += by;
        wall += by;
    }

    Instant monotonic = Instant{} + std::chrono::hours(1000);
    WallTime wall = WallTime{} + std::chrono::milliseconds(1'700'000'000'000);
};

inline Instant at_seconds(double seconds) {
    return Instant{} + std::chrono::hours(1000) +
           std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(seconds));
}

// A rule with a fixed id, enabled, notify only, no cooldown unless given.
inline Trigger enabled_rule(Condition condition, std::uint32_t cooldown = 0, std::string name = "rule") {
    Trigger rule;
    rule.name = std::move(name);
    rule.condition = std::move(condition);
    rule.cooldown_secs = cooldown;
    return rule;
}

// A terminal screen of plain rows: the test writes the rows, the wraps and
// the cursor.
class FakePromptScreen final : public PromptScreen {
public:
    bool alternate_screen() const override { return alternate; }
    ScreenSpot cursor() const override { return spot; }
    bool row_wraps(std::uint16_t row) const override { return row < wraps.size() && wraps[row]; }
    std::string text_before(std::uint16_t first_row, ScreenSpot end) const override {
        std::string text;
        for (std::uint16_t row = first_row; row <= end.row && row < rows.size(); ++row)
            text += row == end.row ? rows[row].substr(0, std::min<std::size_t>(end.col, rows[row].size())) : rows[row];
        return text;
    }

    // One row holding `line`, the cursor at its end.
    void show_line(std::string line) {
        rows = {std::move(line)};
        wraps = {false};
        spot = {0, static_cast<std::uint16_t>(rows[0].size())};
    }

    std::vector<std::string> rows;
    std::vector<bool> wraps;
    ScreenSpot spot;
    bool alternate = false;
};

// TZ names another zone for the test's length.
class ZoneForTest {
public:
    explicit ZoneForTest(const char* zone) {
        if (const char* was = ::getenv("TZ")) previous_ = was;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneForTest() {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace vorlinth_triggers::testing
