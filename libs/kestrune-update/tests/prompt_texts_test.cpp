/*
 * Looks up the update prompt's wording by language code and checks both the lookup rule and the
 * completeness of the texts. Five texts come from update_prompt_texts and the sixth from
 * manual_close_guidance, so the tests ask both functions with the same code and expect them to
 * fall back alike.
 */
#include "kestrune_update/prompt_texts.hpp"

#include <gtest/gtest.h>

namespace ku = kestrune_update;

TEST(UpdatePromptTexts, CodesAreComparedExactlyAndFallBackToEnglish) {
    EXPECT_EQ(ku::update_prompt_texts("en").ready_title, "Update ready");
    EXPECT_EQ(ku::update_prompt_texts("ko").close_agree, "작업 완료 후 종료");
    EXPECT_EQ(ku::update_prompt_texts("zh-hant").ready_title, "更新已準備就緒");
    EXPECT_EQ(ku::update_prompt_texts("zh-hant").restart_now, "立即重新啟動");
    EXPECT_EQ(ku::update_prompt_texts("zh").restart_now, "立即重新启动");
    EXPECT_EQ(ku::update_prompt_texts("de").ready_title, "Update bereit");
    EXPECT_EQ(ku::update_prompt_texts("de").restart_now, "Jetzt neu starten");
    EXPECT_EQ(ku::update_prompt_texts("ja").ready_title, "更新の準備ができました");
    EXPECT_EQ(ku::update_prompt_texts("ja").restart_now, "今すぐ再起動");
    EXPECT_EQ(ku::update_prompt_texts("nb").ready_title, "Oppdatering klar");
    // A match needs the whole code in the same case: "k" and "kor" are a shorter and a longer
    // neighbour of "ko", and "zh-HANT" differs from "zh-hant" in case alone.
    for (const char* code : {"zh-HANT", "en-US", "pt-BR", "no", "", "k", "kor"}) {
        EXPECT_EQ(ku::update_prompt_texts(code).ready_title, "Update ready") << code;
        EXPECT_EQ(ku::manual_close_guidance(code), ku::manual_close_guidance("en")) << code;
    }
    EXPECT_TRUE(ku::manual_close_guidance("en").starts_with("If you have work in progress"));
    EXPECT_TRUE(ku::manual_close_guidance("ko").starts_with("진행 중인 작업이 있다면"));
    EXPECT_NE(ku::manual_close_guidance("nb"), ku::manual_close_guidance("en"));
}

TEST(UpdatePromptTexts, EveryLanguageHasAllSixTexts) {
    const char* codes[] = {"en", "ko", "ja", "zh", "zh-hant", "de", "es", "fr", "it", "pt", "ru", "nl", "pl",
                           "uk", "tr", "cs", "sv", "da", "nb", "fi", "hu", "ro", "el", "vi", "id"};
    for (const char* code : codes) {
        const auto texts = ku::update_prompt_texts(code);
        for (std::string_view text :
             {texts.ready_title, texts.restart_now, texts.close_title, texts.close_agree, texts.close_body,
              ku::manual_close_guidance(code)})
            EXPECT_FALSE(text.empty()) << code;
        // The Korean button keeps its own wording, which has no dash.
        if (std::string_view(code) != "ko") {
            EXPECT_NE(texts.close_agree.find("—"), std::string_view::npos) << code;
        }
        // A language missing from the table would still pass the check for empty texts, because
        // the fallback fills it with English. A title that differs from the English one shows that
        // the code has its own entry.
        if (std::string_view(code) != "en") {
            EXPECT_NE(texts.ready_title, ku::update_prompt_texts("en").ready_title) << code;
        }
    }
}
