#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ui_toolkit::qt {

// Laid-out text by its job, kept while it is asked for in every frame: the
// same job gives the same galley. A job not asked for in a frame is dropped
// at its end, or, with a grace (`kept_frames`), when it was not asked for
// in that many frames, the oldest first beyond `kept_unused` such jobs: text
// that leaves the window and comes back soon (a search's key erased, the
// page it covered shown again) is not laid out again. The job is compared
// on a hit, so a hash collision cannot show the wrong text.
template <class Job, class Result>
class FrameCache {
public:
    FrameCache() = default;
    FrameCache(std::uint64_t kept_frames, std::size_t kept_unused)
        : kept_frames_(kept_frames), kept_unused_(kept_unused) {}

    template <class Make>
    std::shared_ptr<Result> get(const Job& job, Make&& make) {
        const std::uint64_t key = hash_of(job);
        auto it = entries_.find(key);
        if (it != entries_.end() && it->second.job == job) {
            it->second.used_in = frame_;
            return it->second.result;
        }
        auto result = make(job);
        entries_.insert_or_assign(key, Entry{job, result, frame_});
        return result;
    }
    void end_frame() {
        std::size_t unused = 0;
        std::erase_if(entries_, [&](const auto& e) {
            const std::uint64_t idle = frame_ - e.second.used_in;
            if (idle > kept_frames_) return true;
            unused += idle > 0 ? 1 : 0;
            return false;
        });
        if (unused > kept_unused_) {
            std::vector<std::uint64_t> ages;
            ages.reserve(unused);
            for (const auto& [key, entry] : entries_)
                if (entry.used_in != frame_) ages.push_back(entry.used_in);
            const auto cut = ages.begin() + static_cast<std::ptrdiff_t>(unused - kept_unused_);
            std::nth_element(ages.begin(), cut, ages.end());
            const std::uint64_t keep_from = *cut;
            std::erase_if(entries_, [&](const auto& e) { return e.second.used_in < keep_from; });
        }
        ++frame_;
    }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        Job job{};
        std::shared_ptr<Result> result{};
        std::uint64_t used_in = 0;
    };
    std::uint64_t kept_frames_ = 0;
    std::size_t kept_unused_ = 0;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::uint64_t, Entry> entries_{};
};

}  // namespace ui_toolkit::qt
