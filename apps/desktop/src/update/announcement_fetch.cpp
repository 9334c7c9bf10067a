// Starting the announcement feed's fetch without blocking the frame.
#include "vorlinth_desktop/update/announcement_fetch.hpp"

#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

void start_announcement_fetch(AnnouncementFetchSlot& slot, std::shared_ptr<vorlinth_sessions::GuiContext> gui,
                              JsonFetcher fetch, const BackgroundSubmit& submit) {
    if (slot.running) return;
    auto [sender, receiver] = vorlinth_sessions::oneshot<JsonFetchResult>();
    // The sender travels in a shared cell, so that a refused job leaves it
    // here to answer with the empty result.
    auto job = std::make_shared<FetchJsonJob>(
        FetchJsonJob{std::move(sender), std::string(vorlinth_i18n::current_language_code()), std::move(gui)});
    auto submitted = submit([job, fetch = std::move(fetch)] { fetch_json_job(std::move(*job), fetch); });
    if (!submitted) (void)job->result.send(JsonFetchResult(std::string()));
    slot.running.emplace(std::move(receiver));
}

std::optional<JsonFetchResult> take_announcement_result(AnnouncementFetchSlot& slot) {
    if (!slot.running) return std::nullopt;
    auto received = slot.running->try_receive();
    if (!received && received.error() == vorlinth_sessions::ReplyMissing::NotYet) return std::nullopt;
    slot.running.reset();
    if (!received)
        return JsonFetchResult(std::unexpected(std::string("the announcement request ended without a result")));
    return std::move(*received);
}

}  // namespace vorlinth_desktop
