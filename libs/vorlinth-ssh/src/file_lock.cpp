/*
 * Gives callers that name an equal path one shared mutex, so that they exclude each other within
 * this process.
 */
#include "vorlinth_ssh/file_lock.hpp"

#include <map>

namespace vorlinth_ssh {

std::shared_ptr<std::mutex> file_lock_for_path(const std::filesystem::path& path) {
    static std::mutex table_mutex;
    // Weak entries let a mutex die with its last holder; the next caller then makes a new one.
    static std::map<std::filesystem::path, std::weak_ptr<std::mutex>> table;
    std::lock_guard guard(table_mutex);
    auto& slot = table[path];
    if (auto lock = slot.lock()) return lock;
    auto lock = std::make_shared<std::mutex>();
    slot = lock;
    return lock;
}

}  // namespace vorlinth_ssh
