#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// The local presence client's IPC connection: a Unix socket named discord-ipc-0 ... -9 in
// $XDG_RUNTIME_DIR (else TMPDIR, TMP, TEMP, else /tmp). Every message is a frame: a 32-bit
// opcode and a 32-bit payload length, both little-endian, then the JSON payload.
// Nothing here blocks for long: connecting fails at once when no client listens, and reads
// only take what has arrived.
class DiscordIpc {
public:
    enum Opcode : std::uint32_t { Handshake = 0, Frame = 1, Close = 2, Ping = 3, Pong = 4 };
    struct Message {
        std::uint32_t opcode = 0;
        std::string payload;
    };
    enum class ReadResult { Message, Nothing, Closed };

    DiscordIpc() = default;
    ~DiscordIpc();
    DiscordIpc(const DiscordIpc&) = delete;
    DiscordIpc& operator=(const DiscordIpc&) = delete;

    // Connects to the first socket that accepts and sends the handshake
    // {"v":1,"client_id":"<id>"}. False when no client is listening.
    bool open(const std::string& clientId);
    bool isOpen() const noexcept { return fd_ >= 0; }
    void close();
    // Sends one frame; false (and the connection closed) when it cannot be written.
    bool send(std::uint32_t opcode, std::string_view payload);
    // Takes one whole frame if one has arrived.
    ReadResult read(Message& out);
    int fd() const noexcept { return fd_; }
    // A flag that, once set, makes a write waiting for room give up (the connection closes).
    void setStopFlag(const std::atomic<bool>* stop) noexcept { stop_ = stop; }

    // The folder holding the sockets.
    static std::string socketDirectory();
    // Frame bytes for opcode and payload.
    static std::string encode(std::uint32_t opcode, std::string_view payload);
    // Largest payload accepted from the client; a bigger frame ends the connection.
    static constexpr std::uint32_t maxPayload = 64 * 1024;

private:
    bool writeAll(const char* data, std::size_t size);
    bool waitForRoom();
    int fd_ = -1;
    const std::atomic<bool>* stop_ = nullptr;
    std::string buffer_; // bytes read but not yet a whole frame
};

} // namespace backend
