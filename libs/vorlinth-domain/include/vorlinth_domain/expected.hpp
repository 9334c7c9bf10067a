#pragma once

#include <expected>
#include <utility>

// VL_TRY(expr): evaluates `expr`, a std::expected; on failure returns its
// error from the enclosing function (converted to that function's error type
// through the error's converting constructors), otherwise yields the value.
// libstdc++ 12 has no and_then/transform, and this keeps call chains flat.
// It uses a GNU statement expression, which g++ and clang accept.
#define VL_TRY(expr)                                                   \
    __extension__({                                                    \
        auto&& vl_try_result_ = (expr);                                \
        if (!vl_try_result_) {                                         \
            return std::unexpected(std::move(vl_try_result_).error()); \
        }                                                              \
        std::move(*vl_try_result_);                                    \
    })

// VL_TRY_VOID(expr): the same for a std::expected<void, E>.
#define VL_TRY_VOID(expr)                                              \
    do {                                                               \
        auto&& vl_try_result_ = (expr);                                \
        if (!vl_try_result_) {                                         \
            return std::unexpected(std::move(vl_try_result_).error()); \
        }                                                              \
    } while (false)
