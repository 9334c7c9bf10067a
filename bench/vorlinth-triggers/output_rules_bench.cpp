// Run on quiet cores, e.g.
//   taskset -c 2-7 build/bench/bench/vorlinth-triggers/vorlinth-triggers-bench --benchmark_counters_tabular=true
// One frame of the most the engine admits: per session 400 new lines of
// 1,024 characters, against 100 enabled output rules that none matches (so
// every rule walks every line), and the collector turning those 400 KiB of
// coloured output into lines. The session poll hands a session at most
// about 64 KiB per frame, so a real frame carries a sixth of this at most.
// Measured on a loaded machine (Release): plain rules 25 to 33 ms, regular
// expressions 130 to 160 ms, the collector 6 to 9 ms per such frame.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "vorlinth_triggers/evaluation.hpp"
#include "vorlinth_triggers/output_lines.hpp"

namespace {

using vorlinth_triggers::Condition;

// Text of a busy build log, cut into lines of exactly 1,024 characters.
std::vector<std::string> full_frame_lines(bool hangul) {
    static const char* const words[] = {"compiling", "src/main.cpp", "warning:",      "unused", "variable",
                                        "ok",        "GET",          "/api/v1/items", "200",    "1532ms",
                                        "linking",   "target",       "done",          "[42%]"};
    std::mt19937 rng(7);
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        std::string line;
        std::size_t chars = 0;
        while (chars < 1024) {
            if (hangul && rng() % 3 == 0) {
                line += "빌드";
                chars += 2;
            } else {
                const std::string word = words[rng() % std::size(words)];
                line += word;
                chars += word.size();
            }
            line += ' ';
            ++chars;
        }
        // Cut at 1,024 characters (Hangul syllables are 3 bytes each).
        std::string cut;
        std::size_t count = 0;
        for (std::size_t pos = 0; pos < line.size() && count < 1024; ++count) {
            const std::size_t length = (static_cast<unsigned char>(line[pos]) >= 0xE0) ? 3 : 1;
            cut.append(line, pos, length);
            pos += length;
        }
        lines.push_back(std::move(cut));
    }
    return lines;
}

enum class RuleMix { Plain, PlainCaseSensitive, Regex };

std::vector<vorlinth_triggers::Trigger> hundred_output_rules(RuleMix mix) {
    std::vector<vorlinth_triggers::Trigger> rules;
    for (int i = 0; i < 100; ++i) {
        vorlinth_triggers::Trigger rule;
        rule.cooldown_secs = 0;
        const std::string word = "needle" + std::to_string(i);
        if (mix == RuleMix::Regex) {
            rule.condition = {Condition::Output{
                .pattern = R"(\b(error|fatal|)" + word + R"()\b)", .regex = true, .case_sensitive = false}};
        } else {
            rule.condition = {Condition::Output{
                .pattern = word, .regex = false, .case_sensitive = mix == RuleMix::PlainCaseSensitive}};
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

void BM_HundredOutputRules(benchmark::State& state) {
    const auto mix = static_cast<RuleMix>(state.range(0));
    const bool hangul = state.range(1) != 0;
    const std::vector<std::string> lines = full_frame_lines(hangul);
    const auto rules = hundred_output_rules(mix);
    vorlinth_triggers::EngineMemory memory;
    vorlinth_triggers::TriggerContext context;
    context.session_id = vorlinth_domain::Uuid::new_v4();
    auto now = vorlinth_triggers::Instant{};
    std::size_t bytes = 0;
    for (const auto& line : lines)
        bytes += line.size();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<vorlinth_triggers::TriggerContext> contexts{context};
        contexts[0].output_lines = lines;
        state.ResumeTiming();
        auto firings = vorlinth_triggers::evaluate_trigger_rules(memory, rules, contexts, now);
        benchmark::DoNotOptimize(firings);
        now += std::chrono::milliseconds(16);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_HundredOutputRules)
    ->ArgNames({"mix", "hangul"})
    ->Args({static_cast<int>(RuleMix::Plain), 0})
    ->Args({static_cast<int>(RuleMix::Plain), 1})
    ->Args({static_cast<int>(RuleMix::PlainCaseSensitive), 0})
    ->Args({static_cast<int>(RuleMix::Regex), 0})
    ->Args({static_cast<int>(RuleMix::Regex), 1})
    ->Unit(benchmark::kMillisecond);

void BM_CollectorFullFrame(benchmark::State& state) {
    std::string chunk;
    for (const auto& line : full_frame_lines(state.range(0) != 0))
        chunk += "\x1b[32m" + line + "\x1b[0m\r\n";
    const auto bytes = std::as_bytes(std::span(chunk.data(), chunk.size()));
    vorlinth_triggers::OutputLineCollector collector;
    for (auto _ : state) {
        vorlinth_triggers::feed_output_lines(collector, bytes);
        benchmark::DoNotOptimize(vorlinth_triggers::take_output_lines(collector));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
}
BENCHMARK(BM_CollectorFullFrame)->ArgNames({"hangul"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
