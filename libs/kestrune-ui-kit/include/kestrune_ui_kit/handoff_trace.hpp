#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kestrune_ui_kit/handoff_frame.hpp"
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

// Whether KESTRUNE_HANDOFF_TRACE opened a file; milliseconds on the trace clock.
bool handoff_trace_enabled();
std::uint64_t handoff_trace_elapsed_ms();

}  // namespace kestrune_ui_kit
