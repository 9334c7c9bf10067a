#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "vorlinth_desktop/app/system_ops.hpp"

namespace vorlinth_desktop::testing {

// Records what the pages ask the system opener to open; the opener fails
// while `fail` is set. Nothing else reaches the machine.
class RecordingSystemOps final : public SystemOps {
public:
    std::expected<void, DesktopError> spawn_detached(const std::string&, const std::vector<std::string>&) override {
        return {};
    }
    std::expected<int, DesktopError> run(const std::string&, const std::vector<std::string>&) override { return 0; }
    std::expected<void, DesktopError> replace_file(const std::filesystem::path&,
                                                   const std::filesystem::path&) override {
        return {};
    }
    std::expected<void, DesktopError> open(std::string_view target) override {
        opened.emplace_back(target);
        if (fail) return std::unexpected(DesktopError::system("no opener here", std::make_error_code(std::errc::io_error)));
        return {};
    }
    std::expected<void, DesktopError> start(const std::string&) override { return {}; }
    std::vector<std::string> opened;
    bool fail = false;
};

}  // namespace vorlinth_desktop::testing
