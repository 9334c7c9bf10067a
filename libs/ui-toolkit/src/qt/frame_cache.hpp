#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace ui_toolkit::qt {

// Laid-out text by its job, kept while it is asked for in every frame: the
// same job gives the same galley, and a job not asked for in a frame is
// dropped at its end. The job is compared on a hit, so a hash collision
// cannot show the wrong text.
template <class Job, class Result>
class FrameCache {
public:
    template <class Make>
    std::shared_ptr<Result> get(const Job& job, Make&& make) {
        const std::uint64_t key = hash_of(job);
        auto it = entries_.find(key);
        if (it != entries_.end() && it->second.job == job) {
            it->second.used = true;
            return it->second.result;
        }
        auto result = make(job);
        entries_.insert_or_assign(key, Entry{job, result, true});
        return result;
    }
    void end_frame() {
        std::erase_if(entries_, [](const auto& e) { return !e.second.used; });
        for (auto& [key, entry] : entries_)
            entry.used = false;
    }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        Job job{};
        std::shared_ptr<Result> result{};
        bool used = true;
    };
    std::unordered_map<std::uint64_t, Entry> entries_{};
};

}  // namespace ui_toolkit::qt
