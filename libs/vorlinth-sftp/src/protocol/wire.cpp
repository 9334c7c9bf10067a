/*
 * Writes and reads the SFTP wire format: big-endian integers, strings with a 32-bit length, and
 * packets behind a 32-bit length. WireWriter appends to one body and returns itself for chaining,
 * while WireReader consumes a view from the front and stays failed after the first short read.
 * scan_frame uses the reader to cut one packet off the front of a receive buffer, with a separate
 * path for DATA packets.
 */
#include "vorlinth_sftp/protocol/wire.hpp"

namespace vorlinth_sftp::protocol {

WireWriter& WireWriter::u8(std::uint8_t value) {
    body_.push_back(static_cast<char>(value));
    return *this;
}

WireWriter& WireWriter::u32(std::uint32_t value) {
    // Highest byte first: 0x01020304 is stored as 01 02 03 04. `shift` has to be signed, because
    // the loop ends when it falls below zero.
    for (int shift = 24; shift >= 0; shift -= 8)
        body_.push_back(static_cast<char>((value >> shift) & 0xFF));
    return *this;
}

WireWriter& WireWriter::u64(std::uint64_t value) {
    u32(static_cast<std::uint32_t>(value >> 32));
    return u32(static_cast<std::uint32_t>(value));
}

WireWriter& WireWriter::string(std::string_view value) {
    u32(static_cast<std::uint32_t>(value.size()));
    body_.append(value);
    return *this;
}

WireWriter& WireWriter::bytes(std::string_view value) {
    body_.append(value);
    return *this;
}

// Copies the body behind its length and leaves the writer unchanged. The length does not count its
// own four bytes: a body of 5 bytes gives a frame of 9.
std::string WireWriter::framed() const {
    WireWriter frame;
    frame.u32(static_cast<std::uint32_t>(body_.size()));
    frame.body_.append(body_);
    return std::move(frame.body_);
}

// The returned view points into the reader's buffer. A failure sticks, so callers can read several
// fields and check only the last.
std::optional<std::string_view> WireReader::take(std::size_t count) {
    if (failed_ || rest_.size() < count) {
        failed_ = true;
        return std::nullopt;
    }
    auto taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return taken;
}

std::optional<std::uint8_t> WireReader::u8() {
    auto bytes = take(1);
    if (!bytes) return std::nullopt;
    return static_cast<std::uint8_t>((*bytes)[0]);
}

std::optional<std::uint32_t> WireReader::u32() {
    auto bytes = take(4);
    if (!bytes) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : *bytes)
        value = (value << 8) | static_cast<std::uint8_t>(c);
    return value;
}

std::optional<std::uint64_t> WireReader::u64() {
    // If the high half is missing, the low read fails as well, so the halves cannot be mismatched.
    auto high = u32();
    auto low = u32();
    if (!high || !low) return std::nullopt;
    return (static_cast<std::uint64_t>(*high) << 32) | *low;
}

std::optional<std::string> WireReader::string() {
    auto length = u32();
    if (!length) return std::nullopt;
    // The length is checked against what remains before any copy, so an oversized one allocates
    // nothing.
    auto bytes = take(*length);
    if (!bytes) return std::nullopt;
    return std::string(*bytes);
}

FrameScan scan_frame(std::string_view buffer) {
    FrameScan scan;
    WireReader reader(buffer);
    auto length = reader.u32();
    if (!length) return scan;
    // Checked before waiting for the rest, so a bad length is reported as soon as its four bytes
    // are there. A frame that is merely incomplete is returned in the default state.
    if (*length == 0 || *length > MAX_INCOMING_PACKET) {
        scan.state = FrameScan::State::Malformed;
        return scan;
    }
    if (buffer.size() - 4 < *length) return scan;
    scan.state = FrameScan::State::Complete;
    // A length of 5 consumes 9 bytes; anything after that belongs to the next frame and is left
    // alone.
    scan.consumed = 4 + static_cast<std::size_t>(*length);
    scan.packet.type = static_cast<std::uint8_t>(buffer[4]);
    if (scan_data_head(buffer)) {
        // For DATA the body holds only the 4-byte id and the content goes to `data`, without the
        // data length.
        scan.packet.body.assign(buffer.substr(5, 4));
        scan.packet.data.emplace(buffer.substr(DATA_HEAD, *length - (DATA_HEAD - 4)));
        return scan;
    }
    scan.packet.body.assign(buffer.substr(5, *length - 1));
    return scan;
}

// Needs only the head, so it works before the data has arrived.
std::optional<DataHead> scan_data_head(std::string_view buffer) {
    WireReader reader(buffer);
    auto length = reader.u32();
    auto type = reader.u8();
    (void)reader.u32();  // the id
    auto data_length = reader.u32();
    // The reader's failure sticks, so having data_length means the length and type were read too.
    if (!data_length || *type != static_cast<std::uint8_t>(PacketType::Data)) return std::nullopt;
    // The lower bound comes before the subtraction, which would otherwise wrap.
    if (*length > MAX_INCOMING_PACKET || *length < DATA_HEAD - 4 || *data_length != *length - (DATA_HEAD - 4))
        return std::nullopt;
    return DataHead{*length, *data_length};
}

}  // namespace vorlinth_sftp::protocol
