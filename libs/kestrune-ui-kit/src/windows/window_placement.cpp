// The placement record: its text form, and taking it from a live window.
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "kestrune_ui_kit/windows/window_state.hpp"
#include "text/unicode_text.hpp"

namespace kestrune_ui_kit {
namespace {

// Coordinates this far out are never stored: they are not a window's.
constexpr double coordinate_limit = 1'000'000;

// Rejects NaN, infinities and anything from 1,000,000 on, so the cast always fits, and what is
// stored stays within the 999,999 that parse_pair accepts. The cast cuts off fractions; callers
// round first.
std::optional<std::int32_t> stored_coordinate(double v) {
    if (!std::isfinite(v) || std::abs(v) >= coordinate_limit) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::string pair_text(const std::optional<PixelPoint>& p) {
    // The "-" has no comma, so parse_pair reads it back as no point.
    return p ? fmt::format("{},{}", p->x, p->y) : "-";
}

std::string scale_text(float scale) {
    // parse_float refuses "-", so an unusable scale reads back as the record's default.
    if (!std::isfinite(scale) || scale <= 0) return "-";
    // fmt writes the shortest form that reads back to the same float.
    return fmt::format("{}", std::round(scale * 1000.0f) / 1000.0f);
}

// A decimal 32-bit float with an optional leading "+", read whole.
std::optional<float> parse_float(std::string_view s) {
    // from_chars takes a minus but no plus, so the plus is removed here. A second sign is refused,
    // or "+-1" would pass as -1.
    if (s.starts_with('+')) {
        s.remove_prefix(1);
        if (s.starts_with('+') || s.starts_with('-')) return std::nullopt;
    }
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Leftover characters fail the whole value, as in "1.5x". Words such as "inf" can still be
    // read, so the caller checks for finite values.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Reads hexadecimal without a prefix, as to_text writes it. A value over 64 bits or a stray
// character gives no key.
std::optional<std::uint64_t> parse_key(std::string_view s) {
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// A decimal 32-bit integer with an optional sign, read whole.
std::optional<std::int32_t> parse_int(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The sign is already off, so a digit must follow; otherwise from_chars would accept the
    // second minus of "--5".
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    // Read in 64 bits because the size of -2147483648 does not fit in 32; the range is checked
    // once the sign is back.
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    v = negative ? -v : v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::string_view part(const std::vector<std::string_view>& parts, std::size_t i) {
    return i < parts.size() ? parts[i] : std::string_view{};
}

}  // namespace

// Turns work areas into left, top, right and bottom with a dpi. Empty areas are dropped, so
// positions in the result need not match those in the input.
std::vector<MonitorWorkArea> enum_monitor_rects(std::span<const ui_toolkit::MonitorInfo> monitors) {
    std::vector<MonitorWorkArea> out;
    for (const ui_toolkit::MonitorInfo& m : monitors) {
        const PixelRect& w = m.work_area;
        if (w.width <= 0 || w.height <= 0) continue;
        // A scale of 1.25 gives 120 dpi; a scale of zero or NaN falls back to 96.
        const float dpi = std::round(96.0f * m.scale);
        out.push_back({w.x, w.y, w.x + w.width, w.y + w.height,
                       std::isfinite(dpi) && dpi >= 1 ? static_cast<std::uint32_t>(dpi) : 96u, m.primary});
    }
    return out;
}

std::vector<PixelRect> list_monitors(std::span<const ui_toolkit::MonitorInfo> monitors) {
    std::vector<PixelRect> out;
    for (const MonitorWorkArea& m : enum_monitor_rects(monitors))
        out.push_back({m.left, m.top, m.right - m.left, m.bottom - m.top});
    return out;
}

// This is the 64-bit FNV-1a hash of the name's bytes. The key is saved in the placement text, so
// another hash would no longer match saved records. The unsigned char matters: a negative char
// would spread its sign over the upper bits.
std::uint64_t monitor_key(std::string_view name) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Points to whole pixels, from 1 to 1,000,000: 800 points at 1.25 are 1000. A product that is not
// finite gives 1, so callers never get a size of zero.
std::int32_t physical_size(float points, float pixels_per_point) {
    const float product = points * pixels_per_point;
    if (!std::isfinite(product)) return 1;
    return static_cast<std::int32_t>(std::clamp(std::round(static_cast<double>(product)), 1.0, coordinate_limit));
}

// Leaves out observed, minimized and maximized, which observe compares by itself.
bool placement_equal(const WindowPlacement& a, const WindowPlacement& b) {
    return a.monitor == b.monitor && a.position == b.position && a.centre == b.centre && a.scale == b.scale;
}

std::string WindowPlacement::to_text() const {
    // For example "10,20;410,320;1.5;ab12": the position, the centre, the scale and the monitor
    // key. Without a key the fourth field is missing altogether.
    std::string text = pair_text(position) + ";" + pair_text(centre) + ";" + scale_text(scale);
    if (monitor) text += fmt::format(";{:x}", *monitor);
    return text;
}

// Fields are read independently: a missing or bad one keeps its default and the rest still count.
// Fields after the fourth are ignored.
WindowPlacement WindowPlacement::parse(std::string_view text) {
    WindowPlacement p;
    const std::string_view trimmed = trim_unicode(text).value_or(std::string_view{});
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t semi = trimmed.find(';', start);
        // An empty field still makes a part, so later fields keep their index. The parts are views
        // into the given text.
        parts.push_back(trimmed.substr(start, semi == std::string_view::npos ? semi : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    auto point = [&](std::size_t i) -> std::optional<PixelPoint> {
        if (i >= parts.size()) return std::nullopt;
        auto pair = window_state::parse_pair(parts[i]);
        return pair ? std::optional(PixelPoint{pair->first, pair->second}) : std::nullopt;
    };
    p.position = point(0);
    p.centre = point(1);
    if (auto s = parse_float(trim_unicode(part(parts, 2)).value_or(std::string_view{}));
        s && std::isfinite(*s) && *s >= 0.25f && *s <= 8.0f) {
        p.scale = *s;
    }
    if (parts.size() > 3) p.monitor = parse_key(trim_unicode(parts[3]).value_or(std::string_view{}));
    return p;
}

// Takes the window's state into this record, with p as pixels per point, and returns whether
// anything worth saving changed. Without a usable scale or rectangle, or in fullscreen, the last
// known geometry is kept.
bool WindowPlacement::observe(const ui_toolkit::ViewportInfo& v, float p) {
    const WindowPlacement before = *this;
    // The early exits leave the geometry alone, so the minimized flag is all that can differ.
    auto early = [&] { return minimized != before.minimized; };
    if (v.minimized) {
        minimized = true;
        return early();
    }
    minimized = false;
    if (!(p > 0 && std::isfinite(p)) || !v.outer_rect) return early();
    if (v.fullscreen) return early();
    const double x = static_cast<double>(v.outer_rect->min.x) * p, y = static_cast<double>(v.outer_rect->min.y) * p;
    // Where some systems park a minimized window.
    if (x <= -30000 && y <= -30000) {
        minimized = true;
        return early();
    }
    observed = true;
    maximized = v.maximized;
    const ui_toolkit::Vec2 mid = v.outer_rect->center();
    const auto cx = stored_coordinate(std::round(static_cast<double>(mid.x) * p));
    const auto cy = stored_coordinate(std::round(static_cast<double>(mid.y) * p));
    // The centre also follows a maximized window, while position and scale below keep those of the
    // normal window. placement_on_monitors relies on this to tell the maximized window's monitor
    // from the normal one's.
    if (cx && cy) centre = PixelPoint{*cx, *cy};
    if (!maximized) {
        const auto px = stored_coordinate(std::round(x)), py = stored_coordinate(std::round(y));
        // Both coordinates or neither: half a position is never stored.
        if (px && py) {
            position = PixelPoint{*px, *py};
            scale = p;
        }
    }
    // Here minimized is false, so before.minimized means that the window has just come back.
    return before.minimized || maximized != before.maximized || !before.observed || !placement_equal(before, *this);
}

namespace window_state {

std::optional<std::pair<std::int32_t, std::int32_t>> parse_pair(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const auto trimmed = trim_unicode(*text);
    if (!trimmed) return std::nullopt;
    const std::size_t comma = trimmed->find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // The split is at the first comma, so "1,2,3" leaves "2,3", which is no whole integer and
    // fails the pair. Space around either number is allowed.
    const auto a = parse_int(trim_unicode(trimmed->substr(0, comma)).value_or(std::string_view{}));
    const auto b = parse_int(trim_unicode(trimmed->substr(comma + 1)).value_or(std::string_view{}));
    // Widened first, because the absolute value of the smallest 32-bit integer does not fit in 32
    // bits.
    if (!a || !b || std::abs(static_cast<std::int64_t>(*a)) > 999'999 ||
        std::abs(static_cast<std::int64_t>(*b)) > 999'999)
        return std::nullopt;
    return std::pair{*a, *b};
}

}  // namespace window_state

}  // namespace kestrune_ui_kit
