#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "scenario_on_x.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sftp/sftp_events.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"

// Steps of the file-transfer scenarios: the test sshd serving a folder over
// SFTP, the SFTP page drawn headless on the program's data file to find its
// widgets (connected to the same server when the remote pane's rows are
// asked), and clicks on the program's window that wait for their effect.
namespace vorlinth_desktop::sftp_steps {

inline constexpr const char* kSftpServer = "/usr/lib/openssh/sftp-server";

// The sshd's SFTP sessions start in `folder`.
inline test_support::SshdOptions serving(const std::filesystem::path& folder) {
    test_support::SshdOptions options;
    options.replace = {"Subsystem"};
    options.extra_config = {std::string("Subsystem sftp ") + kSftpServer + " -d " + folder.string()};
    return options;
}

// Bytes no text file would hold: every value, again and again.
inline std::string binary_bytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xff);
    return bytes;
}

inline bool file_holds_exactly(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(file, ignored) && std::filesystem::file_size(file, ignored) == bytes.size() &&
           test_support::read_file(file) == bytes;
}

// Every widget the frame reported, for a failure's message.
inline std::string described(testing::FrameWindow& w) {
    std::ostringstream out;
    for (const auto& n : w.last_output().access)
        out << static_cast<int>(n.role) << " '" << n.label << "' '" << n.placeholder << "' " << n.rect.min.x << ','
            << n.rect.min.y << ' ' << n.rect.max.x << ',' << n.rect.max.y << '\n';
    return out.str();
}

// The SFTP page of the program's data file drawn headless at the program's
// size, its local pane on `local`.
class HeadlessSftpPage {
public:
    HeadlessSftpPage(const std::filesystem::path& data_file, const std::filesystem::path& local)
        : w(open_named_data_file(data_file), 1180) {
        w.app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
        w.app->sftp.local_folder = local;
        w.app->sftp_tab_visible = true;
        w.app->current_tab = DesktopTab{DesktopTab::Sftp{}};
        w.app->refresh_vault_view();
        w.frame();
    }
    ~HeadlessSftpPage() { mark_sftp_connection_lost(w.app->sftp, w.app->busy_text); }
    HeadlessSftpPage(const HeadlessSftpPage&) = delete;
    HeadlessSftpPage& operator=(const HeadlessSftpPage&) = delete;

    // Frames until `find` finds its widget; its place then.
    std::optional<ui_toolkit::Rect> place(const std::function<const ui_toolkit::AccessNode*()>& find) {
        const ui_toolkit::AccessNode* found = nullptr;
        (void)testing::wait_until(
            [&] {
                w.frame();
                return (found = find()) != nullptr;
            },
            std::chrono::seconds(30));
        EXPECT_NE(found, nullptr) << described(w);
        if (!found) return std::nullopt;
        return found->rect;
    }
    // The row of `name` in a pane (the local one left of the middle).
    std::optional<ui_toolkit::Rect> row(std::string_view name, bool local) {
        return place([&] { return in_pane(ui_toolkit::AccessRole::ListItem, name, local); });
    }
    std::optional<ui_toolkit::Rect> button(std::string_view label, bool local) {
        return place([&] { return in_pane(ui_toolkit::AccessRole::Button, label, local); });
    }
    // Connects the remote pane through the host chooser's button of `host`.
    bool connect(std::string_view host) {
        const auto chooser = place([&] { return w.button(host); });
        return chooser && w.click(w.button(host));
    }
    // The page's job list grows a row with every transfer (at the page's
    // foot, under the panes): `count` downloads of the remote `name` into this page's
    // own local folder (a copy of the program's, by name) give it the rows
    // the program's list has after as many transfers.
    bool finish_jobs(std::size_t count, std::string_view name) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!select(name, false)) return false;
            const auto* download = in_pane(ui_toolkit::AccessRole::Button, "다운로드", false);
            if (!download || !w.click(download)) return false;
            const bool done = testing::wait_until([&] {
                w.frame();
                const auto jobs = vorlinth_sessions::sftp_transfers(*w.app->sftp.link.handle);
                return jobs.size() == i + 1 && std::ranges::all_of(jobs, [](const auto& job) {
                           return vorlinth_sessions::is_finished(job->snapshot().status);
                       });
            });
            EXPECT_TRUE(done) << described(w);
            if (!done) return false;
        }
        for (int i = 0; i < 4; ++i)
            w.frame();
        return true;
    }
    // Selects the row of `name` as a click would.
    bool select(std::string_view name, bool local) {
        return row(name, local) && w.click(in_pane(ui_toolkit::AccessRole::ListItem, name, local));
    }

    testing::FrameWindow w;

private:
    const ui_toolkit::AccessNode* in_pane(ui_toolkit::AccessRole role, std::string_view label, bool local) {
        for (const auto& n : w.last_output().access)
            if (n.role == role && n.label == label && (n.rect.center().x < 590) == local) return &n;
        return nullptr;
    }
};

inline int pixels_changed(const ui_toolkit::Image& a, const ui_toolkit::Image& b, const ui_toolkit::Rect& r) {
    int changed = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y) && y < a.height && y < b.height; ++y)
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x) && x < a.width && x < b.width; ++x) {
            const auto p = a.pixel(x, y), q = b.pixel(x, y);
            changed += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) > 24 ? 1 : 0;
        }
    return changed;
}

// Dark text on the light page inside `r`.
inline int ink(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r) {
    return testing::pixels_where(shot, static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.max.x),
                                 static_cast<int>(r.max.y), [](ui_toolkit::Color c) { return c.r + c.g + c.b < 300; });
}

// Waits until `r` shows the same pixels twice in a row: the pointer's hover
// and any fade have settled, so a change after a click is the click's.
inline void settle(testing::ScenarioOnX& scenario, const ui_toolkit::Rect& r) {
    ui_toolkit::Image last = scenario.run.shot();
    (void)testing::wait_until(
        [&] {
            const auto now = scenario.run.shot();
            const bool same = pixels_changed(now, last, r) == 0;
            last = now;
            return same;
        },
        std::chrono::seconds(10));
}

// Clicks `at` and waits until `watch` changes, clicking again only while
// nothing there has changed (a click a busy frame let go).
inline bool click_changing(testing::ScenarioOnX& scenario, const std::optional<ui_toolkit::Rect>& at,
                           const ui_toolkit::Rect& watch) {
    if (!at) return false;
    scenario.run.x->move(static_cast<int>(at->center().x), static_cast<int>(at->center().y));
    settle(scenario, watch);
    const auto before = scenario.run.shot();
    return scenario.click_until(at, [&](const ui_toolkit::Image& shot) { return pixels_changed(shot, before, watch) > 40; });
}

// Whether most of a row shows the list's light blue of a selected row.
inline bool row_selected(const ui_toolkit::Image& shot, const ui_toolkit::Rect& row) {
    const int inside = static_cast<int>(row.width() - 8) * static_cast<int>(row.height() - 8);
    return testing::pixels_where(shot, static_cast<int>(row.min.x) + 4, static_cast<int>(row.min.y) + 4,
                                 static_cast<int>(row.max.x) - 4, static_cast<int>(row.max.y) - 4,
                                 [](ui_toolkit::Color c) { return c.r > 170 && c.b > c.r + 12; }) > inside / 2;
}

// Clicks a row until it shows selected.
inline bool click_selecting(testing::ScenarioOnX& scenario, const std::optional<ui_toolkit::Rect>& row) {
    if (!row) return false;
    return scenario.click_until(row, [&](const ui_toolkit::Image& shot) { return row_selected(shot, *row); });
}

// Whether the job list at the page's foot, below the local pane's few rows
// (they end above y 380 in the 760-point window), shows its jobs' status
// "완료" in green and none reading "전송 중" in the accent's dark blue: the
// newest job finished, as the jobs run in turn.
inline bool newest_job_done(const ui_toolkit::Image& shot) {
    const int bottom = shot.height - 16;
    const auto green = testing::pixels_where(shot, 30, 380, 72, bottom,
                                             [](ui_toolkit::Color c) { return c.g > c.r + 40 && c.g > c.b; });
    const auto blue = testing::pixels_where(shot, 30, 380, 72, bottom,
                                            [](ui_toolkit::Color c) { return c.b > c.r + 60 && c.r < 120; });
    return green > 10 && blue == 0;
}

// The rectangle `r` grown by `by` on every side.
inline ui_toolkit::Rect grown(const ui_toolkit::Rect& r, float by) {
    return ui_toolkit::Rect{{r.min.x - by, r.min.y - by}, {r.max.x + by, r.max.y + by}};
}

}  // namespace vorlinth_desktop::sftp_steps
