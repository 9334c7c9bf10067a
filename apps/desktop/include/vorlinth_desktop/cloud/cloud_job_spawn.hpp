#pragma once

#include <expected>
#include <optional>

#include "vorlinth_cloud/inventory_job.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_sessions/sessions_error.hpp"

// The inventory job off the GUI thread: a run on the runtime's blocking pool
// and the one result it sends, taken in by the frame loop without waiting.
namespace vorlinth_desktop {

// The page's end of a running job's channel.
using CloudJobReceiver = vorlinth_sessions::OneShotReceiver<vorlinth_cloud::CloudJobResult>;

// Spawns `run_cloud_inventory` of `request` on the runtime's blocking pool,
// its one result sent through the returned channel. No handle is kept: the
// run ends by itself once it has sent. RuntimeStopped after shutdown.
std::expected<CloudJobReceiver, vorlinth_sessions::SessionsError> spawn_cloud_inventory(
    const vorlinth_sessions::NativeRuntime& runtime, vorlinth_cloud::CloudJobRequest request);

// The job's result when it has come, none while it runs; never waits. A run
// that ended without sending (the runtime stopped before it ran) reads as
// `Network("worker")`. Once it has given a result the receiver is used up.
std::optional<vorlinth_cloud::CloudJobResult> poll_cloud_inventory(CloudJobReceiver& receiver);

}  // namespace vorlinth_desktop
