#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_domain/validation_error.hpp"

namespace vorlinth_domain {
namespace {

// Stand-ins for the errors of upper libraries: one that wraps a domain error,
// one that wraps an upper error through a view, one plain enum.
struct Leaf {
    std::string text;
    std::string message() const { return text; }
};

struct WrapsIo {
    IoError io;
    std::string message() const { return "wrapper: " + io.message(); }
    std::optional<ErrorCause> cause() const { return ErrorCause(&io); }
};

struct WrapsUpper {
    Leaf leaf;
    std::string message() const { return "outer"; }
    std::optional<ErrorCause> cause() const { return ErrorCause(ErrorView(leaf)); }
};

// A cause of the library's own variant type, as some libraries declare.
struct OwnVariantCause {
    Leaf leaf;
    std::string message() const { return "own"; }
    std::optional<std::variant<const Leaf*, const IoError*>> cause() const { return &leaf; }
};

enum class PlainEnum { First };
std::string_view message(PlainEnum) {
    return "plain_enum_first";
}

TEST(ErrorView, ReportsMessageTypeAndTheCauseChainAcrossLibraries) {
    const WrapsIo wraps_io{IoError::from_errno(ENOENT)};
    const ErrorView view(wraps_io);
    EXPECT_EQ(view.message(), "wrapper: No such file or directory (os error 2)");
    EXPECT_EQ(view.get_if<WrapsIo>(), &wraps_io);
    EXPECT_EQ(view.get_if<IoError>(), nullptr);
    EXPECT_EQ(view.get_if<Leaf>(), nullptr);

    const auto io = view.cause();
    ASSERT_TRUE(io.has_value());
    ASSERT_EQ(io->get_if<IoError>(), &wraps_io.io);
    EXPECT_FALSE(io->cause().has_value());

    const WrapsUpper upper{Leaf{"inner"}};
    const auto leaf = ErrorView(upper).cause();
    ASSERT_TRUE(leaf.has_value());
    EXPECT_EQ(leaf->get_if<Leaf>(), &upper.leaf);
    EXPECT_EQ(leaf->message(), "inner");
    EXPECT_FALSE(leaf->cause().has_value());

    const OwnVariantCause own{Leaf{"x"}};
    ASSERT_TRUE(ErrorView(own).cause().has_value());
    EXPECT_EQ(ErrorView(own).cause()->get_if<Leaf>(), &own.leaf);

    // A domain error without a cause, and an error that has no cause() at all.
    EXPECT_FALSE(ErrorView(ValidationError(ValidationError::Kind::InvalidPort)).cause().has_value());
    const JsonError json{"missing field `name`", 1, 2};
    EXPECT_EQ(ErrorView(json).message(), json.message());
    EXPECT_FALSE(ErrorView(json).cause().has_value());

    const PlainEnum plain = PlainEnum::First;
    EXPECT_EQ(ErrorView(plain).message(), "plain_enum_first");
    EXPECT_EQ(ErrorView(plain).get_if<PlainEnum>(), &plain);
}

}  // namespace
}  // namespace vorlinth_domain
