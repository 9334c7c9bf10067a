/*
 * Paints four animated console scenes: a hex dump, a source listing being typed, a banner being
 * solved letter by letter, and a boot log of the sessions. Each painter works out its whole
 * picture from the time `t`, the theme and, where used, the feed, and stores nothing between
 * frames. The hex, code and boot scenes ask console_rows how many lines fit; the last two then
 * show the tail of their text, while the hex dump scrolls round. hex_dump_data and boot_log_lines
 * turn the feed into text, and the painters only place it.
 */
#include "vorlinth_desktop/scenes/console_scenes.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vorlinth_desktop/scenes/classic_scene_support.hpp"
#include "vorlinth_desktop/scenes/glyph_rain.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Drawn as text and never run. paint_code_scene cuts it at any byte, so it should stay plain
// ASCII: a cut inside a longer character would leave broken UTF-8.
const std::string_view kSourceStreamListing =
    "fn establish(link: &mut Channel) -> Result<Session> {\n"
    "    let kex = link.negotiate(&[\"curve25519-sha256\", \"ecdh-sha2-nistp256\"])?;\n"
    "    let key = kex.host_key();\n"
    "    verify(key.fingerprint())?;\n"
    "    let session = link.authenticate(Method::PublicKey)?;\n"
    "    for port in session.forwards() {\n"
    "        port.bind()?;\n"
    "        log!(\"tunnel {} ready\", port);\n"
    "    }\n"
    "    session.request_pty(\"xterm-256color\", 160, 42)?;\n"
    "    session.shell()\n"
    "}\n"
    "\n"
    "loop {\n"
    "    let frame = channel.read_frame()?;\n"
    "    match frame.kind {\n"
    "        Kind::Data => screen.feed(&frame.bytes),\n"
    "        Kind::WindowAdjust(n) => window.grow(n),\n"
    "        Kind::Eof => break,\n"
    "    }\n"
    "    monitor.sample(Instant::now());\n"
    "}\n";

namespace {

constexpr std::string_view kConsoleWhiteSpace = " \t\n\r\f\v";

bool console_line_has_text(std::string_view line) {
    return line.find_first_not_of(kConsoleWhiteSpace) != std::string_view::npos;
}

// Takes one whole character, which may be several bytes long, so the no-break and ideographic
// spaces are compared as full strings.
bool console_is_white_space(std::string_view letter) {
    return (letter.size() == 1 && kConsoleWhiteSpace.find(letter[0]) != std::string_view::npos) || letter == "\u00A0" ||
           letter == "\u3000";
}

// Puts line breaks only between lines, so an empty list gives an empty string, which
// paint_hex_scene relies on to detect that there is nothing to show.
std::string console_join(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    return joined;
}

// Whole rows of a given pitch that fit below a header of `reserved` points
// (at least one).
std::uint64_t console_rows(float height, float reserved, float pitch) {
    // A height of 400 with 36 reserved and a pitch of 17 gives 364 / 17 = 21.4, so 21 rows. An
    // area shorter than its header still gets one row.
    return std::max<std::uint64_t>(1, scene_whole<std::uint64_t>(std::floor((height - reserved) / pitch)));
}

}  // namespace

std::string hex_dump_data(const SceneFeed& feed) {
    // One terminal line with visible text is enough to choose the terminal, and then all its lines
    // are dumped, blank ones included. The events stand in only when the terminal shows nothing.
    if (std::ranges::any_of(feed.terminal_lines, console_line_has_text)) return console_join(feed.terminal_lines);
    return console_join(feed.events);
}

void paint_hex_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                     const SceneFeed& feed) {
    const std::string data = hex_dump_data(feed);
    const std::uint64_t size = data.size();
    // Has to return here: without data `rows` would be 0, and the remainder by `rows` below would
    // divide by zero.
    if (size == 0) {
        canvas.text_at(
            rect.center(), SceneAnchor::Center,
            std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "보여 줄 터미널 출력이 없습니다")),
            SceneFont::Monospace, 13, lerp_color(theme.colors[6], theme.colors[3], 0.45F));
        return;
    }
    const std::uint64_t per_row = rect.width() >= 700 ? 16 : 8;
    const std::uint64_t visible = console_rows(rect.height(), 36, 17);
    // Rounds up so that a partly filled last row counts: 100 bytes at 16 per row make 7 rows, the
    // last holding 4 bytes.
    const std::uint64_t rows = (size + per_row - 1) / per_row;
    const std::uint64_t first = scene_step_mod(3 * t, rows);
    // A dump shorter than the screen is painted once rather than repeated to fill it.
    const std::uint64_t painted = std::min(rows, visible);
    // Picks which byte in each run of 97 is highlighted; a value of 5 lights bytes 5, 102 and 199.
    // As 97 is one more than a multiple of both 8 and 16, the lit bytes step one column to the
    // right from one run to the next instead of forming a straight column.
    const std::uint64_t lit = scene_step_mod(9 * t, 97);
    const ui_toolkit::Color text_color = lerp_color(theme.colors[6], theme.colors[3], 0.5F);
    const float left = rect.min.x;
    for (std::uint64_t r = 0; r < painted; ++r) {
        // Wraps from the last row back to the first: with 10 rows and first = 8, the screen shows
        // rows 8, 9, 0, 1 and so on. The offset comes from the wrapped row, so the printed address
        // matches its bytes.
        const std::uint64_t row = (r + first) % rows;
        const std::uint64_t offset = row * per_row;
        const std::uint64_t end = std::min(size, offset + per_row);
        const float y = rect.min.y + 32 + 17 * static_cast<float>(r);
        canvas.text_at({left + 12, y}, SceneAnchor::LeftTop, fmt::format("{:08X}", offset), SceneFont::Monospace, 12,
                       theme.colors[2]);
        std::string chars;
        for (std::uint64_t i = offset; i < end; ++i) {
            // Plain char may be signed, and bytes above 127 would then become negative numbers in
            // the hex format and the range test.
            const auto byte = static_cast<unsigned char>(data[i]);
            const std::uint64_t j = i - offset;
            canvas.text_at({left + 92 + 24 * static_cast<float>(j), y}, SceneAnchor::LeftTop,
                           fmt::format("{:02X}", byte), SceneFont::Monospace, 12,
                           i % 97 == lit ? theme.colors[3] : theme.colors[1]);
            // Anything outside printable ASCII becomes a dot, so a character of three UTF-8 bytes
            // shows as three dots, and the text column keeps one sign per byte.
            chars += byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
        }
        // Placed by the full row length, not by the bytes in this row, so the text beside a short
        // last row stays aligned: 484 points in for 16 bytes, 292 for 8.
        canvas.text_at({left + 100 + 24 * static_cast<float>(per_row), y}, SceneAnchor::LeftTop, std::move(chars),
                       SceneFont::Monospace, 12, text_color);
    }
}

void paint_code_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                      const SceneFeed&) {
    // The count runs from 0 to 828 while the listing is 669 bytes long, so the finished text
    // stands still for the last 160 counts before the typing starts over.
    const std::uint64_t n = scene_step_mod(38 * t, 829);
    const std::string_view shown =
        kSourceStreamListing.substr(0, std::min<std::uint64_t>(n, kSourceStreamListing.size()));
    std::vector<std::string_view> lines;
    // Adds at least one line, even for empty text, and an empty one after a final line break,
    // which is where the cursor then waits.
    for (std::size_t start = 0;;) {
        const std::size_t end = shown.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(shown.substr(start));
            break;
        }
        lines.push_back(shown.substr(start, end - start));
        start = end + 1;
    }
    const std::uint64_t rows = console_rows(rect.height(), 40, 19);
    // Keeps the newest lines in sight: the full listing makes 23 lines, so with 10 rows painting
    // starts at index 13. The printed numbers still count from the top of the listing.
    const std::size_t first = lines.size() > rows ? lines.size() - rows : 0;
    float cursor_x = rect.min.x + 48;
    float cursor_y = rect.min.y + 34;
    for (std::size_t k = first; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        const float y = rect.min.y + 34 + 19 * static_cast<float>(k - first);
        canvas.text_at({rect.min.x + 12, y}, SceneAnchor::LeftTop, fmt::format("{:>3}", k + 1), SceneFont::Monospace,
                       13, theme.colors[6]);
        // On a blank line the search returns npos; taking the smaller of that and the line's size
        // gives an empty body, where substr would otherwise throw.
        const std::string_view body = line.substr(std::min(line.size(), line.find_first_not_of(kConsoleWhiteSpace)));
        // Judged on what has been typed so far, so a line changes colour at the moment its first
        // quote or its full keyword appears. The keyword test comes before the quote test.
        const ui_toolkit::Color color = body.starts_with("fn ") || body.starts_with("loop") ? theme.colors[2]
                                        : line.find('"') != std::string_view::npos          ? theme.colors[4]
                                                                                            : theme.colors[1];
        // The returned box tells where the text ends; after the loop the cursor position is that
        // of the last line.
        const ui_toolkit::Rect box = canvas.text_at({rect.min.x + 48, y}, SceneAnchor::LeftTop, std::string(line),
                                                    SceneFont::Monospace, 13, color);
        cursor_x = box.max.x;
        cursor_y = y;
    }
    // The cursor shows on even steps only, which makes it blink.
    if (scene_step_mod(2 * t, 2) == 0)
        canvas.painter.rect(ui_toolkit::Rect::from_min_size({cursor_x + 2, cursor_y + 1}, {8, 15}), 0, theme.colors[3]);
}

void paint_crack_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                       const SceneFeed&) {
    const std::vector<std::string_view> letters = glyph_text_chars(theme.banner);
    const std::size_t n = letters.size();
    // At least 1, so an empty banner divides by neither zero here nor in the progress share, and
    // shows 0%.
    const std::size_t shares = std::max<std::size_t>(n, 1);
    const double u = scene_cycle(t, 9);
    const std::uint64_t step = scene_whole<std::uint64_t>(std::floor(24 * t));
    const float w = rect.width();
    const ui_toolkit::Vec2 c = rect.center();
    float size = w / (0.75F * static_cast<float>(shares));
    // NaN is caught first because std::clamp would pass it through. A width of 300 with 10 letters
    // gives 300 / 7.5 = 40, while a width of 600 gives 80 and is held at 56.
    size = std::isnan(size) ? 16 : std::clamp(size, 16.0F, 56.0F);
    const float pitch = 0.68F * size;
    const float x0 = c.x - static_cast<float>(n) * pitch / 2;
    std::size_t solved = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ui_toolkit::Vec2 at{x0 + static_cast<float>(i) * pitch, c.y};
        // Letters settle from left to right, 0.32 apart: letter 0 at 0.6 and letter 5 at 2.2
        // within the cycle. White space counts as solved from the start, so a banner with spaces
        // begins above 0%.
        if (u >= 0.6 + 0.32 * static_cast<double>(i) || console_is_white_space(letters[i])) {
            canvas.text_at(at, SceneAnchor::LeftCenter, std::string(letters[i]), SceneFont::Monospace, size,
                           theme.colors[3]);
            ++solved;
        } else {
            // The letter's index shifts the glyph choice, so neighbours do not simply run through
            // the same sequence in step.
            canvas.text_at(at, SceneAnchor::LeftCenter, pick_glyph(theme.glyphs, 101 * i + step), SceneFont::Monospace,
                           size, scale_color(theme.colors[1], 0.7F));
        }
    }
    const float k = static_cast<float>(solved) / static_cast<float>(shares);
    const float b = c.y + size + 18;
    canvas.painter.rect({{c.x - w / 4, b - 3}, {c.x + w / 4, b + 3}}, 0, scale_color(theme.colors[6], 0.6F));
    canvas.painter.rect({{c.x - w / 4, b - 3}, {c.x - w / 4 + (w / 2) * k, b + 3}}, 0, theme.colors[1]);
    // Counted in whole numbers: a float share times 100 can land a hair
    // below the percent it stands for.
    canvas.text_at({c.x, b + 3 + 10}, SceneAnchor::CenterTop, fmt::format("{:>3}%", solved * 100 / shares),
                   SceneFont::Monospace, 12, theme.colors[2]);
    canvas.text_at({c.x, rect.max.y - 16}, SceneAnchor::CenterBottom,
                   std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(),
                                                        "연출 장면입니다. 실제로 무언가를 해독하지 않습니다.")),
                   SceneFont::Proportional, 11, lerp_color(theme.colors[6], theme.colors[3], 0.3F));
}

// Builds a heading, one line per session with an optional CPU line, and a closing total. There are
// thus at least two lines even without sessions.
std::vector<BootLogLine> boot_log_lines(const kestrune_ui_kit::SceneTheme& theme, const SceneFeed& feed) {
    const auto connected = vorlinth_triggers::connection_state_color(vorlinth_triggers::ConnectionState::Connected);
    const auto connecting = vorlinth_triggers::connection_state_color(vorlinth_triggers::ConnectionState::Connecting);
    std::vector<BootLogLine> lines;
    lines.push_back({"BOOT", "VORLINTH " + feed.version, theme.colors[2]});
    std::size_t up = 0;
    for (const auto& session : feed.sessions) {
        // The feed gives a session's state as a colour and a label, so the state is recognised by
        // comparing colours. A colour that is neither the connected nor the connecting one is
        // shown as FAIL.
        const bool is_up = session.state_color == connected;
        up += is_up ? 1 : 0;
        lines.push_back({is_up                               ? " OK "
                         : session.state_color == connecting ? "WAIT"
                                                             : "FAIL",
                         session.title + " — " + session.state_label, scene_session_color(theme, session.state_color)});
        if (session.cpu)
            lines.push_back({" OK ", fmt::format("  CPU {:.0f}%", std::round(*session.cpu)), theme.colors[1]});
    }
    lines.push_back({"DONE",
                     vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "세션 {0}개 중 {1}개 연결됨",
                                                  feed.sessions.size(), up),
                     theme.colors[3]});
    return lines;
}

void paint_boot_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                      const SceneFeed& feed) {
    const std::vector<BootLogLine> lines = boot_log_lines(theme, feed);
    const std::size_t count = lines.size();
    // Each line gets 0.45 of the cycle, and the finished log then stays for 3 more. Five lines
    // make a cycle of 5.25.
    const double u = scene_cycle(t, 0.45 * static_cast<double>(count) + 3);
    // The added 1 shows the first line at once: at u = 1.0, floor(2.2) + 1 = 3 lines are out.
    // During the final hold the sum passes the line count, and the cap keeps the index in range.
    const std::size_t shown = std::min<std::size_t>(count, scene_whole<std::size_t>(std::floor(u / 0.45)) + 1);
    const std::uint64_t rows = console_rows(rect.height(), 40, 20);
    // Once the log outgrows the area the oldest lines drop off the top, so the newest one stays
    // visible.
    const std::size_t first = shown > rows ? shown - rows : 0;
    const ui_toolkit::Color text_color = scale_color(theme.colors[3], 0.85F);
    for (std::size_t i = first; i < shown; ++i) {
        const float y = rect.min.y + 34 + 20 * static_cast<float>(i - first);
        canvas.text_at({rect.min.x + 12, y}, SceneAnchor::LeftTop, "[" + lines[i].status + "]", SceneFont::Monospace,
                       13, lines[i].color);
        canvas.text_at({rect.min.x + 76, y}, SceneAnchor::LeftTop, lines[i].text, SceneFont::Monospace, 13, text_color);
    }
}

}  // namespace vorlinth_desktop
