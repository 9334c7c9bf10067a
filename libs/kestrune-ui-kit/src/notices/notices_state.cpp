// The notices' list and image cache, and the queries the title bar asks.
#include <algorithm>

#include "kestrune_ui_kit/announcements/feed.hpp"
#include "kestrune_ui_kit/announcements/marks.hpp"
#include "kestrune_ui_kit/notices/notices_state.hpp"

namespace kestrune_ui_kit {

// Holds the notices' data between frames: the announcement list, the image cache keyed by address,
// and the read and dismissed queries. A new list comes in through set_announcements, which drops
// images it no longer names; apply_images then fills in what was fetched for that list. clear
// empties the list and what hangs on it but leaves handled_ids alone.
void NoticesState::clear() {
    announcements.clear();
    banner_slots.clear();
    pending_opens.clear();
    window_link_opens.clear();
    images.clear();
    first_seen.clear();
}

browser::OpenOutcome NoticesState::open_link(std::string_view url) const {
    return link_opener ? link_opener(url) : browser::open(url);
}

void prune_notice_images(std::unordered_map<std::string, NoticeImage>& images,
                         const std::unordered_set<std::string>& keep) {
    std::erase_if(images, [&](const auto& entry) { return !keep.contains(entry.first); });
}

void NoticesState::set_announcements(const std::vector<Announcement>& list) {
    announcements = list;
    const std::vector<std::string> named = distinct_image_urls(announcements);
    // Images whose address is still named survive a new list, so their textures need no second
    // upload.
    prune_notice_images(images, {named.begin(), named.end()});
}

void NoticesState::apply_images(
    const std::vector<std::pair<std::string, std::shared_ptr<const ui_toolkit::Image>>>& fetched) {
    // A later pair for one address replaces an earlier one.
    std::unordered_map<std::string, std::shared_ptr<const ui_toolkit::Image>> by_address;
    // Null pictures are stored too, so a later null replaces an earlier good picture.
    for (const auto& [address, image] : fetched) by_address.insert_or_assign(address, image);
    for (const Announcement& a : announcements) {
        if (!a.image_url) continue;
        const auto held = images.find(*a.image_url);
        // A texture already uploaded wins over the new batch, even when the batch has no picture
        // for it.
        if (held != images.end() && std::holds_alternative<NoticeImageReady>(held->second)) continue;
        const auto got = by_address.find(*a.image_url);
        // A null picture counts like a missing one. If A and B are named and only A was fetched, A
        // becomes fetched and B unusable.
        if (got != by_address.end() && got->second)
            images.insert_or_assign(*a.image_url, NoticeImageFetched{got->second});
        else
            images.insert_or_assign(*a.image_url, NoticeImageUnusable{});
    }
}

bool mark_ids_seen(const std::vector<Announcement>& list, std::deque<std::string>& read) {
    bool changed = false;
    // remember_seen_id stands left of `||` so that it runs for each unread id; the other way
    // round, the first change would stop the rest from being recorded.
    for (const Announcement& a : list)
        if (std::ranges::find(read, a.id) == read.end()) changed = remember_seen_id(read, a.id) || changed;
    return changed;
}

UnreadNotices unread_notice_summary(const std::vector<Announcement>& list, const std::deque<std::string>& read,
                                    const std::deque<std::string>& dismissed) {
    UnreadNotices out;
    for (const Announcement& a : list) {
        // Read or dismissed notices add to neither field: with ids 1, 2, 3, read {1} and dismissed
        // {2}, the count is 1, and `urgent` depends on 3 alone.
        if (std::ranges::find(read, a.id) != read.end() || std::ranges::find(dismissed, a.id) != dismissed.end())
            continue;
        ++out.count;
        out.urgent = out.urgent || a.level == AnnouncementLevel::Urgent;
    }
    return out;
}

}  // namespace kestrune_ui_kit
