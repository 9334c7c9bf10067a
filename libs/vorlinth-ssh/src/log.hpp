#pragma once

#include <spdlog/spdlog.h>

#include <memory>

namespace vorlinth_ssh::detail {

// The logger of this library ("vorlinth_ssh"). A program that wants the
// events registers a logger of that name with its sinks before connecting;
// otherwise one without sinks is made, so the library never prints.
std::shared_ptr<spdlog::logger> logger();

}  // namespace vorlinth_ssh::detail
