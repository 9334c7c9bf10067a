/*
 * Gives tests a monitor handle with no work behind it, plus the opposite ends of its two cells. A
 * sample written through the state end is what code holding the handle reads, so the handle can
 * move into the app's monitoring state while the test goes on writing.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "vorlinth_monitoring/host_monitor.hpp"

namespace vorlinth_desktop::testing {

// A host monitor without tasks (both read as finished), whose state the
// test writes itself.
struct IdleMonitor {
    // May be moved out; the writer below still reaches the same state.
    std::unique_ptr<vorlinth_monitoring::MonitorHandle> handle;
    std::unique_ptr<vorlinth_monitoring::MonitorStateWriter> state;
    std::unique_ptr<vorlinth_monitoring::MonitorCommandReader> commands;
};

inline IdleMonitor idle_monitor(const vorlinth_domain::Uuid& source_session) {
    auto [state_writer, state_reader] = vorlinth_sessions::watch_cell(vorlinth_monitoring::MonitorState{});
    auto [command_writer, command_reader] = vorlinth_sessions::watch_cell(vorlinth_monitoring::MonitorCommand::Run);
    IdleMonitor idle;
    // The handle gets the reading end of the state and the writing end of the commands; the test
    // keeps the other two.
    idle.handle = std::make_unique<vorlinth_monitoring::MonitorHandle>(
        std::move(state_reader), std::move(command_writer), vorlinth_ssh::CancellationToken{},
        vorlinth_sessions::TaskHandle{}, vorlinth_sessions::TaskHandle{}, vorlinth_ssh::CancellationToken{});
    idle.handle->source_session = source_session;
    idle.state = std::make_unique<vorlinth_monitoring::MonitorStateWriter>(std::move(state_writer));
    idle.commands = std::make_unique<vorlinth_monitoring::MonitorCommandReader>(std::move(command_reader));
    return idle;
}

// A snapshot naming only its system.
inline vorlinth_monitoring::RawSnapshot os_snapshot(std::string os, std::string os_id = {}) {
    vorlinth_monitoring::RawSnapshot snapshot;
    snapshot.os = std::move(os);
    snapshot.os_id = std::move(os_id);
    return snapshot;
}

// Stores one sample of `snapshot` into the monitor's state.
inline void push_idle_sample(const IdleMonitor& idle, vorlinth_monitoring::RawSnapshot snapshot,
                             vorlinth_monitoring::SampleClocks clocks = vorlinth_monitoring::clocks_now()) {
    // The snapshot is moved out inside the callback, so each call stores one sample. Explicit
    // clocks fix the spacing between samples: 15,000 more bytes over 5 seconds read as 3,000 per
    // second.
    idle.state->change([&](vorlinth_monitoring::MonitorState& state) {
        vorlinth_monitoring::push_sample(state, std::move(snapshot), false, clocks);
        return true;
    });
}

}  // namespace vorlinth_desktop::testing
