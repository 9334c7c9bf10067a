/*
 * Finds or registers one shared logger under a mutex, because spdlog throws when two first callers
 * both register the same name.
 */
#include "log.hpp"

#include <mutex>

namespace vorlinth_ssh::detail {

std::shared_ptr<spdlog::logger> logger() {
    static std::mutex mutex;
    std::lock_guard guard(mutex);
    if (auto existing = spdlog::get("vorlinth_ssh")) return existing;
    auto created = std::make_shared<spdlog::logger>("vorlinth_ssh");
    created->set_level(spdlog::level::trace);
    spdlog::register_logger(created);
    return created;
}

}  // namespace vorlinth_ssh::detail
