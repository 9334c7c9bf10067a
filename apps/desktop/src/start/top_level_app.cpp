#include "vorlinth_desktop/start/top_level_app.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"
#include "kestrune_ui_kit/startup/handoff_frame.hpp"
#include "kestrune_ui_kit/startup/handoff_trace.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_desktop/start/exit_trace.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_desktop/settings/sync_actions.hpp"
#include "vorlinth_secrets/accounts.hpp"

namespace vorlinth_desktop {
TopLevelApp::TopLevelApp(ui_toolkit::Context& ctx, StartState start, SplashTiming timing, SplashLogos logos)
    : splash_(kestrune_ui_kit::splash::create(ctx, kSplashVersion, logos.light, logos.dark)),
      pending_placement_(start.window.placement),
      remembered_size_(start.window.remembered_size),
      remembered_maximized_(start.window.maximized),
      first_commands_(std::move(start.window.first_commands)),
      held_prefs_(std::move(start.prefs)),
      location_(std::move(start.location)),
      create_not_before_(ctx.now() + timing.create_delay),
      theme_(static_cast<std::uint8_t>(held_prefs_->theme)) {
    splash_.min_show = timing.hold;
    splash_.theme_mode = kestrune_ui_kit::splash_theme_mode(theme_);
    if (pending_placement_) kestrune_ui_kit::splash::take_restore(splash_, *pending_placement_);
}

bool TopLevelApp::dark(const ui_toolkit::Ui& ui) const {
    return theme_is_dark(theme_, ui.viewport().system_theme);
}

void TopLevelApp::update(ui_toolkit::Ui& ui) {
    // Everything the frame does with the sessions happens with their lock
    // held; the parser thread parses between frames, while one presents and
    // while the terminals' rows are laid out from their copies (below).
    std::optional<vorlinth_sessions::OutputParser::Hold> sessions_held;
    if (output_parser_) {
        sessions_held.emplace(*output_parser_);
        // The parser looks again once this frame lets go. Frames that follow
        // each other without a pause (an animation, a loaded machine) leave
        // no room for the work between frames, its other wake-up: a worker's
        // events (its end, a password it asks for) would wait for the first
        // pause, and what the user sees and answers would lag behind.
        output_parser_->wake();
    }
    for (auto& command : first_commands_)
        ui.send(std::move(command));
    first_commands_.clear();
    if (close_requested_) ui.send(ui_toolkit::command::Close{});
    kestrune_ui_kit::apply_capture_mode_once(ui);

    if (!splash_over_) {
        if (!kestrune_ui_kit::splash::finished(splash_, ui.ctx(), app_.has_value())) {
            kestrune_ui_kit::handoff_trace_attach(ui.ctx());
            kestrune_ui_kit::splash::show(splash_, ui);
            if (first_splash_frame_shown_ && ui.ctx().now() >= create_not_before_) {
                create_desktop_app(ui);
            } else {
                first_splash_frame_shown_ = true;
            }
            return;
        }
        splash_over_ = true;
    }

    if (pending_placement_) {
        restore_target_ = RestoreTarget{*pending_placement_, remembered_size_, remembered_maximized_};
        pending_placement_.reset();
        begin_output_restore(ui, *restore_target_);
        settle_.emplace(ui.ctx().now(), kestrune_ui_kit::present_record());
    }
    if (restore_target_) {
        const bool reached = output_restore_reached(ui, *restore_target_);
        if (!settle_->update(reached, ui.ctx().now(), kestrune_ui_kit::present_record())) {
            kestrune_ui_kit::paint_handoff_frame(ui, dark(ui));
            return;
        }
        restore_target_.reset();
    }

    create_desktop_app(ui);
    if (!app_) return;
    // Of the terminals' frames the most time goes into turning their rows'
    // cells into glyphs and laying them out, for which a copy of the cells
    // will do: that part waits until the sessions are let go, so the parser
    // parses on meanwhile (measured in the flood: about 40 % of the hold).
    // Everything else that reads a session (selection, search, links,
    // command badges, the tabs' and rail's state) stays under the hold: it
    // is spread over the whole frame, and each part of it is small.
    if (sessions_held) deferred_rows_.begin(ui);
    // The app's frame intake starts the account service (none in capture
    // mode) with the colour themes' upkeep.
    auto frame = app_->update(ui);
    sessions_held.reset();
    deferred_rows_.finish();
    if (!frame) {
        // Only a frame after the shutdown gets here: nothing can be drawn
        // or saved any more.
        fmt::print(stderr, "Error: {}\n", frame.error().message());
        vorlinth_sessions::end_process_after_shutdown(1);
    }
    paint_cover(ui);
}

void TopLevelApp::create_desktop_app(ui_toolkit::Ui& ui) {
    if (!startup_done_) {
        startup_done_ = true;
        fonts_.install_terminal_font(ui, held_prefs_ ? held_prefs_->term_font_family : std::nullopt);
    }
    if (app_ || !held_prefs_) return;
    app_.emplace(std::move(*location_), std::move(*held_prefs_));
    app_->write_in_background();
    app_->intake.terminal_fonts = &fonts_;
    // The lock is kept per data file in the system's credential store.
    if (app_->store)
        start_app_lock(*app_, std::make_shared<vorlinth_secrets::OsSecretStore>(),
                       vorlinth_secrets::app_lock_account(app_->store->vault_path()),
                       app_lock_marker_of(app_->store->vault_path()));
    start_auto_sync(*app_);
    held_prefs_.reset();
    location_.reset();
    app_created_frame_ = ui.frame();
    start_output_parser(ui);
    ui.ctx().set_between_frames([this] { return between_frames(); });
}

void TopLevelApp::start_output_parser(ui_toolkit::Ui& ui) {
    // The frame that makes the parser holds no lock for the rest of its pass,
    // but the parser starts no round before `wake`, which only the next
    // frame (under its hold) and the work between frames call.
    output_parser_ = std::make_unique<vorlinth_sessions::OutputParser>([this, repaint = ui.ctx().repaint_handle()](
                                                                   vorlinth_sessions::OutputParser& parser) {
        if (!app_->runtime_running()) return false;
        const ParseRound round = parse_session_round(*app_);
        if (round.held) parser.notice_held();
        // The windows draw what changed at the screen's pace; the request
        // only says that there is something to draw.
        if (round.changed)
            if (auto signal = repaint.lock()) signal->request();
        // While output flows the parser looks again at once, without the
        // window's wake-up; a round that found nothing lets it sleep.
        return round.more || round.changed;
    });
    app_->session_registry.output_parsed_apart = true;
}

ui_toolkit::WorkRound TopLevelApp::between_frames() {
    // None once the app has shut down.
    if (!app_ || !app_->runtime_running()) return {};
    if (!output_parser_) return take_session_output(*app_);
    // The workers' requests for a repaint, which come with new output, end
    // up here: the parser takes the output. The lock is taken only when the
    // parser held an event that the window's thread must apply.
    output_parser_->wake();
    if (!output_parser_->take_held_notice()) return {};
    const vorlinth_sessions::OutputParser::Hold held(*output_parser_);
    return take_session_output(*app_);
}

void TopLevelApp::begin_output_restore(ui_toolkit::Ui& ui, const RestoreTarget& target) {
    // Nothing publishes named monitors here, so the remembered monitor is
    // never moved to by name: the placement is laid onto the monitors as
    // they are now.
    for (auto& command : kestrune_ui_kit::restore_commands(target.plan, target.size, kMinimumInnerSize,
                                                           target.maximized, ui.viewport(), ui.pixels_per_point()))
        ui.send(std::move(command));
    // A window that does not fit where it was (a larger scale, a smaller
    // screen) keeps its remembered place and size for the next start.
    if (!app_ || target.maximized) return;
    AppWindowState& window = app_->window_state();
    window.put_back(window.placement, std::array<float, 2>{target.size.x, target.size.y},
                    kestrune_ui_kit::restored_geometry(target.plan, target.size, ui.viewport(), ui.pixels_per_point()),
                    kMinimumInnerSize, ui);
}

bool TopLevelApp::output_restore_reached(ui_toolkit::Ui& ui, const RestoreTarget& target) const {
    if (ui.memory().get<kestrune_ui_kit::OutputRestore>(kestrune_ui_kit::output_restore_id(ui.viewport().id))) {
        return false;
    }
    const ui_toolkit::ViewportInfo& v = ui.viewport();
    if (target.maximized) return v.maximized;
    return std::abs(v.inner_size.x - target.size.x) <= 2 && std::abs(v.inner_size.y - target.size.y) <= 2;
}

void TopLevelApp::paint_cover(ui_toolkit::Ui& ui) {
    if (cover_frames_left_ == 0) return;
    --cover_frames_left_;
    const ui_toolkit::Rect screen = ui.screen_rect();
    const ui_toolkit::Color fill = kestrune_ui_kit::splash_colors(dark(ui)).background;
    ui.area({.id = ui_toolkit::Id::from("vorlinth-compose-cover"),
             .order = ui_toolkit::Order::Debug,
             .fixed_pos = screen.min,
             .size = screen.size(),
             .interactable = false},
            [&](ui_toolkit::Ui& cover) { cover.painter().rect(screen, 0, fill); });
    ui.request_repaint();
}

std::string TopLevelApp::showing(const ui_toolkit::Ui& ui) const {
    std::string words;
    if (!splash_over_) {
        words = "splash";
    } else if (restore_target_) {
        words = "hand-off";
    } else if (app_) {
        words = content_page_id(route_page(app_->store_error.has_value(), app_->current_tab, app_->vault_section));
        for (const auto& [open, name] : {std::pair{app_->locked, "locked"}, std::pair{app_->settings_open, "settings"},
                                         std::pair{app_->palette_open, "palette"},
                                         std::pair{app_->new_tab_open, "new-tab"},
                                         std::pair{app_->host_editor_open, "host-editor"},
                                         std::pair{app_->any_modal_open(), "modal"}})
            if (open) words += std::string(" ") + name;
        // A frame drawn while the sync page's job runs: such a frame must
        // not wait for the job.
        if (app_->sync.job) words += " sync-job";
    }
    // The frame that made the app read its data file and settings.
    if (app_created_frame_ == ui.frame()) words += " app-made";
    return words;
}

void TopLevelApp::on_exit() {
    exit_trace_close_requested();
    if (!app_) return;
    const ExitTraceStep step = exit_trace_step("app on_exit");
    // The parser's thread ends before the sessions do; the window's polls
    // then take the output again.
    output_parser_.reset();
    app_->session_registry.output_parsed_apart = false;
    app_->shutdown();
    exit_trace_step_end(step);
}

}  // namespace vorlinth_desktop
