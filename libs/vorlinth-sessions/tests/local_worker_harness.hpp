#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "vorlinth_sessions/local_worker.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "worker_events.hpp"

namespace vorlinth_sessions::testing {

// One local terminal worker on the desktop's runtime, seen from its view:
// the session's handle and the events the worker sent.
class LocalWorkerHarness {
    // Goes last: the handle's end cancels the worker before the runtime stops.
    NativeRuntime runtime_;

public:
    LocalWorkerHarness() : runtime_(*build_native_runtime(2)) {}

    // Starts the worker as its spawner does; `size` is the pane's size
    // published before it starts.
    void start(vorlinth_local::LocalTerminalSpec spec, bool elevated, ElevationAccess access,
               std::optional<vorlinth_ssh::TerminalSize> size = std::nullopt) {
        auto [session, ends] = make_terminal_session();
        if (size) session.size.send(*size);
        auto [events, receiver] = session_event_channel();
        log.emplace(std::move(receiver), gui);
        auto task = runtime_.spawn(run_local_terminal_worker(std::move(events), std::move(spec), gui, ends.cancel,
                                                             std::move(ends.input), std::move(ends.size), elevated,
                                                             runtime_.blocking_executor(), std::move(access)));
        ASSERT_TRUE(task);
        handle.emplace(std::move(session));
    }

    void type(std::string_view text) {
        const auto bytes = std::as_bytes(std::span(text));
        ASSERT_TRUE(send_session_input(*handle, InputChunk(bytes.begin(), bytes.end())));
    }

    std::shared_ptr<RepaintCounter> gui = std::make_shared<RepaintCounter>();
    std::optional<TerminalSessionHandle> handle;
    std::optional<WorkerEventLog<SessionEvent>> log;
};

// No elevation at all: the launcher must not be used.
inline ElevationAccess unused_elevation(bool process_elevated) {
    return ElevationAccess{
        process_elevated, [] {
            ADD_FAILURE() << "the helper was launched";
            return std::expected<vorlinth_elevation::HelperLauncher, vorlinth_elevation::ElevationError>(
                std::unexpected(vorlinth_elevation::ElevationError::failed("not here")));
        }};
}

}  // namespace vorlinth_sessions::testing
