#include "vorlinth_desktop/app/host_narrowing.hpp"

#include <pthread.h>

#include <algorithm>
#include <utility>

#include "vorlinth_vault_service/host_search.hpp"

namespace vorlinth_desktop {

std::optional<std::vector<vorlinth_vault_service::Host>> fewer_kept_copies(
    std::span<const vorlinth_vault_service::Host> hosts, std::span<const std::uint8_t> kept) {
    const auto keeping = static_cast<std::size_t>(std::ranges::count(kept, std::uint8_t{1}));
    if (keeping >= hosts.size() - keeping) return std::nullopt;
    std::vector<vorlinth_vault_service::Host> found;
    found.reserve(keeping);
    for (std::size_t i = 0; i < hosts.size(); ++i)
        if (kept[i]) found.push_back(hosts[i]);
    return found;
}

void HostNarrowingJob::start(std::span<const vorlinth_vault_service::Group> groups,
                             std::span<const vorlinth_vault_service::Host> hosts, HostNarrowing request,
                             std::function<void()> ended) {
    cancel();
    result_ = std::move(request);
    looked_ = false;
    ended_.store(false, std::memory_order_relaxed);
    thread_ = std::thread([this, groups, hosts, ended = std::move(ended)] {
        (void)::pthread_setname_np(::pthread_self(), "host search");
        auto marks = vorlinth_vault_service::host_search_marks(groups, hosts, result_.needle);
        if (marks) {
            result_.found = fewer_kept_copies(hosts, *marks);
            result_.kept = std::move(*marks);
        } else {
            result_.failed = true;
        }
        ended_.store(true, std::memory_order_release);
        if (ended) ended();
    });
}

std::optional<HostNarrowing> HostNarrowingJob::take() {
    if (!thread_.joinable() || !ended_.load(std::memory_order_acquire)) return std::nullopt;
    thread_.join();
    return std::exchange(result_, HostNarrowing{});
}

void HostNarrowingJob::cancel() {
    if (!thread_.joinable()) return;
    thread_.join();
    result_ = HostNarrowing{};
}

}  // namespace vorlinth_desktop
