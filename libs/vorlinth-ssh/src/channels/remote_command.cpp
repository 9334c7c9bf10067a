#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_ssh {
namespace {

// Both streams' output within the limit. What arrives while the command's
// loop waits is appended on the session's thread; a piece that would pass the
// limit is left to the loop, which fails on it.
class Collect final : public ChunkTaker {
public:
    Collect(RemoteCommandOutput& output, std::size_t limit) : output_(output), limit_(limit) {}

    std::expected<void, SshError> append(bool extended, std::string_view bytes) {
        return extended ? append_bounded_output(output_.stderr_bytes, bytes, output_.stdout_bytes.size(), limit_)
                        : append_bounded_output(output_.stdout_bytes, bytes, output_.stderr_bytes.size(), limit_);
    }
    std::size_t take(bool extended, std::string_view bytes) override {
        return append(extended, bytes) ? bytes.size() : 0;
    }

private:
    RemoteCommandOutput& output_;
    std::size_t limit_;
};

}  // namespace

asio::awaitable<std::expected<RemoteCommandOutput, SshError>> run_remote_command(SshCommandHandle handle,
                                                                                 std::string command,
                                                                                 std::size_t output_limit,
                                                                                 CancellationToken cancel) {
    if (auto checked = check_remote_command(cancel, command, output_limit); !checked) {
        co_return std::unexpected(checked.error());
    }
    std::string opening = "opening a command channel";
    auto opened = co_await SshChannel::open_session(handle, std::move(opening));
    if (!opened) co_return std::unexpected(opened.error());
    auto channel = std::move(*opened);

    std::string starting = "starting a remote command";
    // The command goes out exactly as given, leading spaces and all.
    auto started = co_await channel->request_exec(std::move(command), std::move(starting));
    if (!started) co_return std::unexpected(started.error());

    // A command left before the server closed its channel (cancelled, past
    // the output limit, or its caller gone at a deadline) is killed there.
    struct KillUnfinished {
        SshChannel& channel;
        bool finished = false;
        ~KillUnfinished() {
            if (!finished) channel.close_with_signal("KILL");
        }
    } unfinished{*channel};
    RemoteCommandOutput output;
    Collect collect(output, output_limit);
    ChannelChunk chunk;
    while (true) {
        auto got = co_await channel->read_chunk_into(chunk, cancel, &collect);
        if (!got) co_return std::unexpected(got.error());
        if (!*got) break;
        if (auto appended = collect.append(chunk.extended, chunk.bytes); !appended)
            co_return std::unexpected(appended.error());
    }
    unfinished.finished = true;
    output.exit_status = channel->exit_status();
    co_return output;
}

}  // namespace vorlinth_ssh
