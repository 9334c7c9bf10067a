#include "vorlinth_desktop/cloud/cloud_job_spawn.hpp"

#include <utility>

namespace vorlinth_desktop {

std::expected<CloudJobReceiver, vorlinth_sessions::SessionsError> spawn_cloud_inventory(
    const vorlinth_sessions::NativeRuntime& runtime, vorlinth_cloud::CloudJobRequest request) {
    auto [sender, receiver] = vorlinth_sessions::oneshot<vorlinth_cloud::CloudJobResult>();
    auto started = runtime.spawn_blocking(
        [sender = std::move(sender), request = std::move(request)]() mutable {
            // The sender goes with the run; a page that has let go of its
            // receiver makes the send fail, which the run ignores.
            vorlinth_cloud::run_cloud_inventory(
                std::move(request), [sender = std::move(sender)](vorlinth_cloud::CloudJobResult result) mutable {
                    return sender.send(std::move(result));
                });
        });
    if (!started) return std::unexpected(started.error());
    return std::move(receiver);
}

std::optional<vorlinth_cloud::CloudJobResult> poll_cloud_inventory(CloudJobReceiver& receiver) {
    auto received = receiver.try_receive();
    if (received) return std::move(*received);
    if (received.error() == vorlinth_sessions::ReplyMissing::NotYet) return std::nullopt;
    return vorlinth_cloud::CloudJobResult(std::unexpected(vorlinth_cloud::CloudError::Network{"worker"}));
}

}  // namespace vorlinth_desktop
