#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_sftp::protocol {

// Packet types of SFTP version 3.
enum class PacketType : std::uint8_t {
    Init = 1,
    Version = 2,
    Open = 3,
    Close = 4,
    Read = 5,
    Write = 6,
    Lstat = 7,
    Fstat = 8,
    Setstat = 9,
    Fsetstat = 10,
    Opendir = 11,
    Readdir = 12,
    Remove = 13,
    Mkdir = 14,
    Rmdir = 15,
    Realpath = 16,
    Stat = 17,
    Rename = 18,
    Readlink = 19,
    Symlink = 20,
    Status = 101,
    Handle = 102,
    Data = 103,
    Name = 104,
    Attrs = 105,
    Extended = 200,
    ExtendedReply = 201,
};

// The largest packet this client accepts from a server (the length field's
// value). OpenSSH's own client and server use the same bound.
inline constexpr std::uint32_t MAX_INCOMING_PACKET = 256 * 1024;

// Appends big-endian fields to a packet body.
class WireWriter {
public:
    WireWriter& u8(std::uint8_t value);
    WireWriter& u32(std::uint32_t value);
    WireWriter& u64(std::uint64_t value);
    WireWriter& string(std::string_view value);
    // Bytes as they are, without a length.
    WireWriter& bytes(std::string_view value);
    // The body framed with its length in front.
    std::string framed() const;
    const std::string& body() const { return body_; }
    // The body, taken out of a writer that is done.
    std::string take() && { return std::move(body_); }

private:
    std::string body_;
};

// Reads big-endian fields off a packet body; every read fails (empty) once
// the body runs out, and a failed reader stays failed.
class WireReader {
public:
    explicit WireReader(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::uint8_t> u8();
    std::optional<std::uint32_t> u32();
    std::optional<std::uint64_t> u64();
    std::optional<std::string> string();
    bool at_end() const { return rest_.empty(); }
    std::size_t remaining() const { return rest_.size(); }

private:
    std::optional<std::string_view> take(std::size_t count);

    std::string_view rest_;
    bool failed_ = false;
};

// One incoming packet: its type and everything after the type byte. A
// well-formed DATA reply keeps its data apart: `body` then holds the id
// alone, so the data is never copied out of a larger buffer again.
struct Packet {
    std::uint8_t type = 0;
    std::string body;
    std::optional<std::string> data;
};

// The head of a DATA reply: length, type, id and the data's length.
inline constexpr std::size_t DATA_HEAD = 4 + 1 + 4 + 4;

// The id and data length of a DATA reply whose head starts `buffer`, when
// the data fills the rest of its frame (as in every well-formed one).
struct DataHead {
    std::uint32_t frame_length = 0;
    std::uint32_t data_length = 0;
};
std::optional<DataHead> scan_data_head(std::string_view buffer);

// The outcome of looking for one whole packet at the front of `buffer`.
struct FrameScan {
    enum class State { NeedMore, Complete, Malformed } state = State::NeedMore;
    std::size_t consumed = 0;  // bytes of the whole frame when Complete
    Packet packet;
};

// Finds the first packet in `buffer`. A length of zero or above
// MAX_INCOMING_PACKET is malformed.
FrameScan scan_frame(std::string_view buffer);

}  // namespace vorlinth_sftp::protocol
