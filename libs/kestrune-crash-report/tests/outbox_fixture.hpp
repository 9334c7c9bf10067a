/*
 * Provides the test fixture that runs an outbox against a scripted upload function. Tests add
 * entries with a chosen age, queue the answers, run a pass, and then compare the recorded bodies
 * and remaining entries. The answers are used up front to back, one per upload.
 */
#pragma once

#include <deque>
#include <variant>

#include "crash_fixtures.hpp"
#include "kestrune_crash_report/crash_outbox.hpp"

namespace kestrune_crash_report::testing {

// An outbox in a fresh folder, and an upload function that answers from a
// script and keeps every body it was given.
class Outbox : public ::testing::Test {
public:
    struct NoAnswer {};
    using Answer = std::variant<std::uint16_t, NoAnswer>;

protected:
    test_support::TempDir dir{"crash-outbox"};
    CrashOutbox outbox{dir / "crash-outbox"};
    std::deque<Answer> answers;
    std::vector<std::string> bodies;
    // Read once per test, so that ages computed from it are exact.
    system_clock::time_point now = system_clock::now();

    CrashUpload upload() {
        // Captures the fixture itself, so the function must not outlive the test.
        return [this](std::string_view body) -> std::expected<std::uint16_t, CrashUploadFailure> {
            bodies.emplace_back(body);
            // Marks the test failed but carries on as if no answer came, because front() on an
            // empty deque is undefined.
            if (answers.empty()) ADD_FAILURE() << "an upload nobody expected: " << body;
            const Answer answer = answers.empty() ? Answer{NoAnswer{}} : answers.front();
            if (!answers.empty()) answers.pop_front();
            if (std::holds_alternative<NoAnswer>(answer)) return std::unexpected(CrashUploadFailure{"refused"});
            return std::get<std::uint16_t>(answer);
        };
    }

    fs::path entry(std::string_view id) const { return outbox.folder / std::string(id); }

    // Adds an entry whose summary was written at `written`.
    void add(std::string_view id, std::string_view summary, std::string_view log, system_clock::time_point written) {
        ASSERT_TRUE(enqueue_crash_report(outbox, id, summary, log));
        // Enqueueing stamps the file with the current time, so the wanted time has to be set
        // afterwards.
        set_modified(entry(id) / "summary.json", written);
    }

    std::vector<std::string> listed_names() const {
        std::vector<std::string> names;
        for (const auto& item : list_crash_outbox(outbox))
            names.push_back(item.path.filename().string());
        return names;
    }
};

}  // namespace kestrune_crash_report::testing
