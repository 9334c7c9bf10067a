#include "vorlinth_elevation/helper_frame.hpp"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/local/connect_pair.hpp>
#include <asio/use_future.hpp>
#include <asio/write.hpp>
#include <future>

#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_elevation {
namespace {

using ReadResult = std::expected<std::optional<HelperFrame>, IoError>;

class HelperFrameTest : public ::testing::Test {
protected:
    void SetUp() override { asio::local::connect_pair(writer_, reader_); }

    std::future<std::expected<void, IoError>> write(HelperFrameKind kind, std::span<const std::byte> payload) {
        return asio::co_spawn(runtime_.io(), write_helper_frame(writer_, kind, payload), asio::use_future);
    }
    ReadResult read() { return asio::co_spawn(runtime_.io(), read_helper_frame(reader_), asio::use_future).get(); }
    void write_raw(std::span<const std::byte> bytes) { asio::write(writer_, asio::buffer(bytes.data(), bytes.size())); }

    vorlinth_ssh::Runtime runtime_;
    HelperSocket writer_{runtime_.io()};
    HelperSocket reader_{runtime_.io()};
};

TEST_F(HelperFrameTest, TheLargestFrameTravelsAndOneByteMoreIsRefusedBeforeWriting) {
    std::vector<std::byte> payload(kMaxHelperFramePayload);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::byte>(i * 7);
    auto written = write(HelperFrameKind::Input, payload);
    auto frame = read();
    ASSERT_TRUE(written.get());
    ASSERT_TRUE(frame && *frame);
    EXPECT_TRUE((*frame)->is(HelperFrameKind::Input));
    EXPECT_EQ((*frame)->payload, payload);

    payload.push_back(std::byte{1});
    auto refused = write(HelperFrameKind::Input, payload).get();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "frame too large");
    // Nothing went out: the reader meets the end at a frame boundary.
    ASSERT_TRUE(write(HelperFrameKind::Exit, exit_code_payload(7)).get());
    writer_.close();
    auto exit = read();
    ASSERT_TRUE(exit && *exit);
    EXPECT_TRUE((*exit)->is(HelperFrameKind::Exit));
    const auto seven = exit_code_payload(7);
    EXPECT_EQ((*exit)->payload, std::vector<std::byte>(seven.begin(), seven.end()));
    auto end = read();
    ASSERT_TRUE(end);
    EXPECT_FALSE(*end);
}

TEST_F(HelperFrameTest, AnOversizedHeaderIsRefusedWithoutReadingOn) {
    const auto header = helper_frame_header(HelperFrameKind::Output, kMaxHelperFramePayload + 1);
    write_raw(header);
    auto frame = read();
    ASSERT_FALSE(frame);
    EXPECT_EQ(frame.error().message(), "frame too large");
}

TEST_F(HelperFrameTest, WhereTheStreamEndsDecidesBetweenQuietAndError) {
    struct Case {
        std::vector<std::byte> bytes;
        bool error;
    };
    const auto hello = helper_frame_header(HelperFrameKind::Hello, 4);
    const std::vector<Case> cases = {
        {{}, false},                                  // between frames
        {{hello.begin(), hello.begin() + 3}, false},  // inside a header
        {{hello.begin(), hello.end()}, true},         // before the payload
        {{hello.begin(), hello.end()}, true},         // inside the payload (below)
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        HelperSocket writer(runtime_.io()), reader(runtime_.io());
        asio::local::connect_pair(writer, reader);
        auto bytes = cases[i].bytes;
        if (i == 3) bytes.insert(bytes.end(), {std::byte{'a'}, std::byte{'b'}});
        asio::write(writer, asio::buffer(bytes));
        writer.close();
        auto frame = asio::co_spawn(runtime_.io(), read_helper_frame(reader), asio::use_future).get();
        if (cases[i].error) {
            ASSERT_FALSE(frame);
            EXPECT_EQ(frame.error().message(), "unexpected end of file");
        } else {
            ASSERT_TRUE(frame);
            EXPECT_FALSE(*frame);
        }
    }
}

TEST(HelperFramePayloadTest, SizesAndTexts) {
    const std::byte six[] = {std::byte{0x50}, std::byte{0x00}, std::byte{0x18},
                             std::byte{0x01}, std::byte{9},    std::byte{9}};
    EXPECT_EQ(parse_terminal_size_prefix(six), (std::pair<std::uint16_t, std::uint16_t>{80, 280}));
    EXPECT_EQ(parse_terminal_size_prefix(std::span(six, 3)), std::nullopt);
    EXPECT_EQ(terminal_size_payload(80, 280), (std::array<std::byte, 4>{six[0], six[1], six[2], six[3]}));
    EXPECT_EQ(clamp_terminal_dimension(0), 1);
    EXPECT_EQ(clamp_terminal_dimension(70'000), 65535);
    EXPECT_EQ(clamp_terminal_dimension(120), 120);
    EXPECT_EQ(exit_code_payload(0x01020304),
              (std::array<std::byte, 4>{std::byte{4}, std::byte{3}, std::byte{2}, std::byte{1}}));
    EXPECT_EQ(elevated_host_error("no start"), "elevated terminal host: no start");
}

}  // namespace
}  // namespace vorlinth_elevation
