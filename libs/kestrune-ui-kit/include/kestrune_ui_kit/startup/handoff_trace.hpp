#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kestrune_ui_kit/startup/handoff_frame.hpp"
#include "ui_toolkit/context.hpp"
#include "ui_toolkit/geometry.hpp"

// The start-up trace's per-pass lines, written while the first four seconds
// after attaching last.
namespace kestrune_ui_kit {

// "none", or "left,top widthxheight" with whole left and top and one decimal
// for the sizes.
std::string handoff_rect_text(const std::optional<ui_toolkit::Rect>& rect);
// "painted=none", or "painted#N surface=WxH window=WxH match=B at=Tms"; the
// sizes match when each differs by at most one pixel.
std::string handoff_paint_text(const std::optional<PresentRecord>& record);

// Once per process and only while the trace is on: writes the attach line and
// registers the begin and end pass lines on the context.
void handoff_trace_attach(ui_toolkit::Context& ctx);

// Sets the trace's origin again to now: the app's hand-off from the splash
// begins, and the per-pass lines run for four seconds from here.
void handoff_trace_mark_origin();

// Whether KESTRUNE_HANDOFF_TRACE opened a file; milliseconds on the trace clock.
bool handoff_trace_enabled();
std::uint64_t handoff_trace_elapsed_ms();

// Tests: the trace clock's milliseconds come from `clock` (none: the
// monotonic clock since the trace's first use).
using HandoffTraceClock = std::uint64_t (*)();
void set_handoff_trace_clock(HandoffTraceClock clock);

// Tests: the trace as at the process's start. The file is closed, the
// attachment and the test clock are forgotten, and the next use reads
// KESTRUNE_HANDOFF_TRACE again. Contexts attached before keep their pass
// callbacks, so call it with none alive.
void reset_handoff_trace();

namespace handoff {

// What the app's readiness detector tells about one hand-off frame.
struct HandoffStep {
    std::uint32_t frame = 0;
    std::uint64_t elapsed_ms = 0;  // since the detector started
    bool reached = false;          // the window has its target state
    std::uint32_t settled = 0;     // paints at the target size in a row
    bool probed = false;           // a paint was seen since the detector started
    std::optional<PresentRecord> last_paint{};
    bool ready = false;
};
// "handoff frame=... -> ready=..." while the trace is on.
std::string handoff_line(const HandoffStep& step);
void trace_handoff(const HandoffStep& step);

}  // namespace handoff

}  // namespace kestrune_ui_kit
