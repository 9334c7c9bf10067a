#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_ssh {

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
    ChannelChunk chunk;
    while (true) {
        auto got = co_await channel->read_chunk_into(chunk, cancel);
        if (!got) co_return std::unexpected(got.error());
        if (!*got) break;
        auto& [extended, bytes] = chunk;
        auto appended = extended ? append_bounded_output(output.stderr_bytes, bytes, output.stdout_bytes.size(),
                                                         output_limit)
                                 : append_bounded_output(output.stdout_bytes, bytes, output.stderr_bytes.size(),
                                                         output_limit);
        if (!appended) co_return std::unexpected(appended.error());
    }
    unfinished.finished = true;
    output.exit_status = channel->exit_status();
    co_return output;
}

}  // namespace vorlinth_ssh
