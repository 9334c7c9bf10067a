#pragma once

#include <string_view>

// The texts of the update prompts the program shows in its own window while
// an update is ready or an install asks to close. They travel with the
// update library rather than the program's catalogue, so the prompts read
// the same whichever program build shows them.
namespace kestrune_update {

struct UpdatePromptTexts {
    std::string_view ready_title;
    std::string_view restart_now;
    std::string_view close_title;
    std::string_view close_agree;
    std::string_view close_body;
};

// The texts for a UI language code, compared exactly: a two-letter code of
// the 25 languages, or "zh-hant"; anything else reads English.
UpdatePromptTexts update_prompt_texts(std::string_view language);
// What to do when the program cannot close its windows itself, by the same
// rule.
std::string_view manual_close_guidance(std::string_view language);

}  // namespace kestrune_update
