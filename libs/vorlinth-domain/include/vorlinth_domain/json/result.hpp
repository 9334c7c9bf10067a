#pragma once

#include <expected>
#include <utility>

#include "vorlinth_domain/json/json_error.hpp"

namespace vorlinth_domain::json {

template <class T>
using Result = std::expected<T, JsonError>;

}  // namespace vorlinth_domain::json

// Early return of the error of a Result; the value of a successful one.
#define VL_JSON_TRY(...)                                                        \
    __extension__({                                                             \
        auto&& vl_json_r_ = (__VA_ARGS__);                                      \
        if (!vl_json_r_) return std::unexpected(std::move(vl_json_r_).error()); \
        std::move(*vl_json_r_);                                                 \
    })

// Early return of the error of a Result<void>.
#define VL_JSON_CHECK(...)                                                                                       \
    do {                                                                                                         \
        if (auto vl_json_r_ = (__VA_ARGS__); !vl_json_r_) return std::unexpected(std::move(vl_json_r_).error()); \
    } while (false)
