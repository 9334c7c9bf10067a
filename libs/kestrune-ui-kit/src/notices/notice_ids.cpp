#include "kestrune_ui_kit/notices/notice_ids.hpp"

namespace kestrune_ui_kit {

bool notice_id_is_new(const std::deque<std::string>& remembered, const std::unordered_set<std::string>& seen,
                      std::string_view id) {
    for (const std::string& old : remembered)
        if (old == id) return false;
    return !seen.contains(std::string(id));
}

}  // namespace kestrune_ui_kit
