#include "vorlinth_domain/expected.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vorlinth_domain/validation_error.hpp"

namespace vorlinth_domain {
namespace {

std::expected<std::unique_ptr<std::string>, ValidationError> make_text(bool ok) {
    if (!ok) return std::unexpected(ValidationError::empty("host name"));
    return std::make_unique<std::string>("value");
}

std::expected<void, ValidationError> check(bool ok) {
    if (!ok) return std::unexpected(ValidationError(ValidationError::Kind::InvalidPort));
    return {};
}

// The error of a higher layer, which carries the lower layer's unchanged.
struct OuterError {
    OuterError(ValidationError error) : inner(std::move(error)) {}  // NOLINT(google-explicit-constructor)
    ValidationError inner;
};

// An operation of a higher layer: lower-layer errors convert on the way out.
std::expected<std::size_t, OuterError> operation(bool text_ok, bool check_ok, int* steps) {
    std::unique_ptr<std::string> text = VL_TRY(make_text(text_ok));  // move-only values pass through
    ++*steps;
    VL_TRY_VOID(check(check_ok));
    ++*steps;
    return text->size();
}

TEST(Expected, TryReturnsTheFirstErrorConvertedAndYieldsValuesOtherwise) {
    int steps = 0;
    EXPECT_EQ(operation(true, true, &steps), 5u);
    EXPECT_EQ(steps, 2);

    steps = 0;
    const auto first = operation(false, false, &steps);
    ASSERT_FALSE(first.has_value());
    EXPECT_EQ(first.error().inner, ValidationError::empty("host name"));
    EXPECT_EQ(steps, 0);

    steps = 0;
    const auto second = operation(true, false, &steps);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().inner, ValidationError(ValidationError::Kind::InvalidPort));
    EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace vorlinth_domain
