#pragma once

// The two environment switches of a start: VORLINTH_SAMPLE fills an empty
// data file with example records, VORLINTH_OPEN names the first page.
namespace vorlinth_desktop {

class DesktopApp;

// With the switch set (any value, an empty one too): the run is a sample
// run, and a data file without hosts gets the fixed example records.
void apply_sample_data(DesktopApp& app, bool sample_set);

// The page, window, record or start-up action the value names; unknown
// values and text that is not UTF-8 change nothing.
void apply_open_switch(DesktopApp& app, const char* value);

}  // namespace vorlinth_desktop
