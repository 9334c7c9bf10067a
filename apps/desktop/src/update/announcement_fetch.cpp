// Starting the announcement feed's fetch without blocking the frame.
#include "vorlinth_desktop/update/announcement_fetch.hpp"

#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

void start_announcement_fetch(AnnouncementFetchSlot& slot, std::shared_ptr<vorlinth_sessions::GuiContext> gui,
                              AnnouncementFetcher fetch, const BackgroundSubmit& submit) {
    if (slot.running) return;
    auto [sender, receiver] = vorlinth_sessions::oneshot<kestrune_ui_kit::FetchedAnnouncements>();
    // The sender travels in a shared cell, so that a refused job leaves it
    // here to answer with the empty result.
    auto cell = std::make_shared<vorlinth_sessions::OneShotSender<kestrune_ui_kit::FetchedAnnouncements>>(
        std::move(sender));
    auto submitted = submit([cell, gui, fetch = std::move(fetch),
                             language = std::string(vorlinth_i18n::current_language_code())] {
        (void)cell->send(fetch(language));
        if (gui) gui->request_repaint();
    });
    if (!submitted) (void)cell->send(kestrune_ui_kit::FetchedAnnouncements{});
    slot.running.emplace(std::move(receiver));
}

std::optional<kestrune_ui_kit::FetchedAnnouncements> take_announcement_result(AnnouncementFetchSlot& slot) {
    if (!slot.running) return std::nullopt;
    auto received = slot.running->try_receive();
    if (!received && received.error() == vorlinth_sessions::ReplyMissing::NotYet) return std::nullopt;
    slot.running.reset();
    if (!received) return kestrune_ui_kit::FetchedAnnouncements{};
    return std::move(*received);
}

}  // namespace vorlinth_desktop
