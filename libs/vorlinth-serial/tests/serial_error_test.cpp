#include "vorlinth_serial/serial_error.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "test_support/temp_dir.hpp"
#include "vorlinth_serial/serial_port.hpp"

namespace vorlinth_serial {
namespace {

using Kind = SerialError::Kind;

TEST(SerialErrorTest, TextsDebugFormsAndCauses) {
    const std::tuple<SerialError, std::string_view, std::string_view> cases[] = {
        {SerialError::invalid_settings(std::string(kSerialSettingsOutOfBounds)),
         "Serial settings are invalid: port name, baud rate, or open timeout is outside the supported bounds",
         "InvalidSettings(\"port name, baud rate, or open timeout is outside the supported bounds\")"},
        {SerialError::timeout(), "Serial port operation timed out", "Timeout"},
        {SerialError::cancelled(), "Serial session was cancelled", "Cancelled"},
        {SerialError::port({SerialPortError::Kind::NoDevice, "cannot open /dev/x: gone"}),
         "Serial port error: cannot open /dev/x: gone",
         "Port(SerialPortError { kind: NoDevice, description: \"cannot open /dev/x: gone\" })"},
        {SerialError::port({SerialPortError::Kind::Io, ""}),
         "Serial port error: ", "Port(SerialPortError { kind: Io, description: \"\" })"},
        {SerialError::io(IoError::from_errno(EIO)), "Serial I/O error: Input/output error (os error 5)",
         "Io(Os { code: 5, message: \"Input/output error\" })"},
        {SerialError::worker("boom"), "Serial worker failed: boom", "Worker(\"boom\")"},
    };
    for (const auto& [error, message, debug] : cases) {
        EXPECT_EQ(error.message(), message);
        EXPECT_EQ(error.debug(), debug);
        const auto cause = error.cause();
        EXPECT_EQ(cause.has_value(), error.kind() == Kind::Port || error.kind() == Kind::Io);
        if (error.kind() == Kind::Port) {
            EXPECT_EQ(*std::get<const SerialPortError*>(*cause), *error.port_error());
        }
    }
    // The kind never shows in the display text.
    EXPECT_EQ(SerialError::port({SerialPortError::Kind::PermissionDenied, "d"}).message().find("Permission"),
              std::string::npos);
}

TEST(SerialPortTest, ListsTheTtysThatSitOnADevice) {
    test_support::TempDir dir;
    for (const auto* name : {"ttyUSB0/device", "ttyACM1/device", "tty1", "ptmx", "ttyS0/device"})
        std::filesystem::create_directories(dir / "class" / name);
    EXPECT_EQ(list_serial_ports(dir / "class", "/dev"),
              (std::vector<std::string>{"/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_TRUE(list_serial_ports(dir / "missing").empty());
}

TEST(SerialPortTest, PortsThatCannotOpenSayWhy) {
    test_support::TempDir dir;
    test_support::write_file(dir / "file", "x");
    const std::tuple<std::string, SerialPortError::Kind, std::string_view> cases[] = {
        {(dir / "none").string(), SerialPortError::Kind::NoDevice, "No such file or directory"},
        {(dir / "file").string(), SerialPortError::Kind::InvalidInput, "Inappropriate ioctl for device"},
    };
    for (const auto& [name, kind, text] : cases) {
        SerialSettings settings;
        settings.port_name = name;
        auto opened = open_serial_port(settings);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().kind, kind);
        EXPECT_NE(opened.error().description.find(name), std::string::npos) << opened.error().description;
        EXPECT_NE(opened.error().description.find(text), std::string::npos) << opened.error().description;
    }
}

}  // namespace
}  // namespace vorlinth_serial
