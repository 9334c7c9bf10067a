#include <benchmark/benchmark.h>

#include <array>

#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/app_lock.hpp"

namespace {

// One unlock costs one Argon2id derivation over 64 MiB with 3 passes: this is
// the time the app-lock worker blocks per check (it must stay off the GUI thread).
void BM_DeriveAppLockKey(benchmark::State& state) {
    const std::array<std::uint8_t, 16> salt = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (auto _ : state) {
        auto key = vorlinth_secrets::derive_app_lock_key("correct horse battery", salt);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_DeriveAppLockKey)->Unit(benchmark::kMillisecond);

// The app-lock account is computed once at start-up from the data file's path.
void BM_AppLockAccount(benchmark::State& state) {
    for (auto _ : state) {
        auto account = vorlinth_secrets::app_lock_account("/home/someone/.local/share/kestrune/ssh/vault.json");
        benchmark::DoNotOptimize(account);
    }
}
BENCHMARK(BM_AppLockAccount);

}  // namespace
