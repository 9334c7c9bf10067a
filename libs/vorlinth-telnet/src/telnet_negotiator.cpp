#include "vorlinth_telnet/telnet_negotiator.hpp"

namespace vorlinth_telnet {
namespace {

void put(std::string& out, std::uint8_t byte) {
    out.push_back(static_cast<char>(byte));
}

void put_command(std::string& out, std::uint8_t command, std::uint8_t option) {
    put(out, kIac);
    put(out, command);
    put(out, option);
}

void put_escaped(std::string& out, std::uint8_t byte) {
    put(out, byte);
    if (byte == kIac) put(out, kIac);
}

bool server_may_enable(std::uint8_t option) {
    return option == kOptionBinary || option == kOptionEcho || option == kOptionSga;
}

bool client_may_enable(std::uint8_t option) {
    return option == kOptionBinary || option == kOptionSga || option == kOptionTerminalType || option == kOptionNaws;
}

}  // namespace

std::string escape_telnet_data(std::string_view data) {
    std::string out;
    out.reserve(data.size());
    for (const char c : data)
        put_escaped(out, static_cast<std::uint8_t>(c));
    return out;
}

std::string telnet_naws_message(std::uint16_t width, std::uint16_t height) {
    std::string out;
    put(out, kIac);
    put(out, kSb);
    put(out, kOptionNaws);
    put_escaped(out, static_cast<std::uint8_t>(width >> 8));
    put_escaped(out, static_cast<std::uint8_t>(width & 0xFF));
    put_escaped(out, static_cast<std::uint8_t>(height >> 8));
    put_escaped(out, static_cast<std::uint8_t>(height & 0xFF));
    put(out, kIac);
    put(out, kSe);
    return out;
}

std::string telnet_initial_negotiation(TelnetNegotiator& negotiator) {
    std::string out;
    for (const std::uint8_t option : {kOptionBinary, kOptionSga, kOptionTerminalType, kOptionNaws}) {
        put_command(out, kWill, option);
        negotiator.local_requested_.set(option);
    }
    for (const std::uint8_t option : {kOptionBinary, kOptionEcho, kOptionSga}) {
        put_command(out, kDo, option);
        negotiator.remote_requested_.set(option);
    }
    return out;
}

// An acknowledgement of our own request is never answered, so that two
// peers cannot loop on each other's answers.
void TelnetNegotiator::answer_option(std::uint8_t option, std::string& replies, std::uint16_t width,
                                     std::uint16_t height) {
    switch (pending_command_) {
        case kWill:
            if (!server_may_enable(option)) {
                put_command(replies, kDont, option);
            } else if (!remote_enabled_.test(option)) {
                const bool asked = remote_requested_.test(option);
                remote_requested_.reset(option);
                remote_enabled_.set(option);
                if (!asked) put_command(replies, kDo, option);
            }
            break;
        case kWont: {
            const bool asked = remote_requested_.test(option);
            const bool enabled = remote_enabled_.test(option);
            remote_requested_.reset(option);
            remote_enabled_.reset(option);
            if (!asked && enabled) put_command(replies, kDont, option);
            break;
        }
        case kDo:
            if (!client_may_enable(option)) {
                put_command(replies, kWont, option);
            } else if (!local_enabled_.test(option)) {
                const bool offered = local_requested_.test(option);
                local_requested_.reset(option);
                local_enabled_.set(option);
                if (!offered) put_command(replies, kWill, option);
                if (option == kOptionNaws) replies += telnet_naws_message(width, height);
            }
            break;
        case kDont: {
            const bool offered = local_requested_.test(option);
            const bool enabled = local_enabled_.test(option);
            local_requested_.reset(option);
            local_enabled_.reset(option);
            if (!offered && enabled) put_command(replies, kWont, option);
            break;
        }
        default:
            break;
    }
}

// Only a terminal-type SEND is answered, with the same name every time.
void TelnetNegotiator::finish_subnegotiation(std::string& replies, std::string_view terminal_type) {
    if (subnegotiation_option_ == kOptionTerminalType && local_enabled_.test(kOptionTerminalType) &&
        subnegotiation_.size() == 1 && static_cast<std::uint8_t>(subnegotiation_[0]) == kTerminalTypeSend) {
        put(replies, kIac);
        put(replies, kSb);
        put(replies, kOptionTerminalType);
        put(replies, kTerminalTypeIs);
        replies += escape_telnet_data(terminal_type);
        put(replies, kIac);
        put(replies, kSe);
    }
    subnegotiation_.clear();
}

std::expected<void, TelnetError> TelnetNegotiator::receive(std::string_view chunk, std::string& application,
                                                           std::string& replies, std::string_view terminal_type,
                                                           std::uint16_t width, std::uint16_t height) {
    using S = TelnetParseState;
    for (const char c : chunk) {
        const auto byte = static_cast<std::uint8_t>(c);
        switch (state_) {
            case S::Data:
                if (byte == kIac) {
                    state_ = S::Command;
                } else {
                    application.push_back(c);
                }
                break;
            case S::Command:
                if (byte >= kWill && byte <= kDont) {
                    pending_command_ = byte;
                    state_ = S::OptionCode;
                } else if (byte == kSb) {
                    state_ = S::SubnegotiationOption;
                } else {
                    // A doubled IAC is a data byte; NOP, GA, DM and the rest are dropped.
                    if (byte == kIac) application.push_back(c);
                    state_ = S::Data;
                }
                break;
            case S::OptionCode:
                answer_option(byte, replies, width, height);
                state_ = S::Data;
                break;
            case S::SubnegotiationOption:
                subnegotiation_option_ = byte;
                subnegotiation_.clear();
                state_ = S::Subnegotiation;
                break;
            case S::Subnegotiation:
            case S::SubnegotiationCommand:
                if (state_ == S::Subnegotiation && byte == kIac) {
                    state_ = S::SubnegotiationCommand;
                    break;
                }
                if (state_ == S::SubnegotiationCommand && byte != kIac) {
                    if (byte == kSe) finish_subnegotiation(replies, terminal_type);
                    subnegotiation_.clear();
                    state_ = S::Data;
                    break;
                }
                if (subnegotiation_.size() >= kSubnegotiationLimit) {
                    subnegotiation_.clear();
                    state_ = S::Data;
                    return std::unexpected(TelnetError::subnegotiation_limit());
                }
                subnegotiation_.push_back(c);
                state_ = S::Subnegotiation;
                break;
        }
    }
    return {};
}

}  // namespace vorlinth_telnet
