#pragma once

namespace kestrune_ui_kit::detail {

// Closes the trace's file and clears the test clock: the next use opens the
// file KESTRUNE_HANDOFF_TRACE names then, with a new clock start.
void forget_handoff_trace_file();

}  // namespace kestrune_ui_kit::detail
