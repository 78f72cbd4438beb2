/*
 * Exchanges framed messages with a presence client over a local Unix stream socket. Each frame is
 * an 8-byte header, opcode then payload length, followed by the payload. A successful open has
 * already sent the handshake; send and read then work on that connection. The socket never blocks:
 * read keeps partial frames in buffer_ between calls, and a full send queue is waited on for a
 * limited time. A failed write or a broken stream closes the connection, so the caller has to open
 * it again.
 */
#include "backend/DiscordIpc.hpp"

#include "core/Json.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace backend {

namespace {

// Lowest byte first, whatever the host's byte order: 300 becomes 2C 01 00 00.
void putLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t getLe32(const char* p) {
    std::uint32_t v = 0;
    // Without the unsigned char step, a byte such as 0xFF could sign-extend and fill the higher
    // bytes with ones.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

} // namespace

DiscordIpc::~DiscordIpc() { close(); }

std::string DiscordIpc::socketDirectory() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "/tmp";
}

std::string DiscordIpc::encode(std::uint32_t opcode, std::string_view payload) {
    std::string out;
    out.reserve(8 + payload.size());
    putLe32(out, opcode);
    putLe32(out, static_cast<std::uint32_t>(payload.size()));
    out.append(payload);
    return out;
}

bool DiscordIpc::open(const std::string& clientId) {
    close();
    std::string dir = socketDirectory();
    for (int i = 0; i < 10; ++i) {
        std::string path = dir + "/discord-ipc-" + std::to_string(i);
        sockaddr_un addr{};
        // Equal size is refused too, because the copy below includes the terminating zero.
        if (path.size() >= sizeof(addr.sun_path)) continue;
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return false;
        // A Unix socket connects at once or fails at once (EAGAIN when the listener's queue is
        // full, which counts as not there).
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
            fd_ = fd;
            break;
        }
        ::close(fd);
    }
    if (fd_ < 0) return false;
    core::Value hello = core::Value::object({{"v", 1}, {"client_id", clientId}});
    // True means the handshake was written, not that the client accepted it; its answer arrives
    // through read.
    return send(Handshake, core::Json::stringify(hello));
}

void DiscordIpc::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Leftover bytes of a partial frame would otherwise be taken for the start of the next
    // connection's first header.
    buffer_.clear();
}

bool DiscordIpc::waitForRoom() {
    // The client is slow to read: wait a little for room, never forever, and in short slices so
    // that a stop request is seen at once.
    constexpr int sliceMs = 10, limitMs = 1000;
    for (int waited = 0; waited < limitMs; waited += sliceMs) {
        if (stop_ && stop_->load()) return false;
        pollfd p{fd_, POLLOUT, 0};
        // An error or hang-up also makes poll return above zero; the next send then reports it.
        if (::poll(&p, 1, sliceMs) > 0) return true;
    }
    return false;
}

bool DiscordIpc::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE. A send may
        // take only part of the data, hence the loop.
        ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitForRoom()) continue;
        return false;
    }
    return true;
}

bool DiscordIpc::send(std::uint32_t opcode, std::string_view payload) {
    if (fd_ < 0) return false;
    std::string frame = encode(opcode, payload);
    if (writeAll(frame.data(), frame.size())) return true;
    // Part of the frame may already be out, so another frame on this stream would be misread.
    close();
    return false;
}

DiscordIpc::ReadResult DiscordIpc::read(Message& out) {
    if (fd_ < 0) return ReadResult::Closed;
    for (;;) {
        // Buffered frames are served before the socket is read, since one recv can bring several.
        // With 20 bytes buffered and a length of 4, the first 12 are returned and 8 stay for the
        // next call.
        if (buffer_.size() >= 8) {
            std::uint32_t length = getLe32(buffer_.data() + 4);
            if (length > maxPayload) {
                close();
                return ReadResult::Closed;
            }
            if (buffer_.size() >= 8 + length) {
                out.opcode = getLe32(buffer_.data());
                out.payload.assign(buffer_, 8, length);
                buffer_.erase(0, 8 + length);
                return ReadResult::Message;
            }
        }
        char chunk[4096];
        ssize_t n = ::recv(fd_, chunk, sizeof(chunk), 0);
        if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadResult::Nothing;
        // Reached when the peer has closed (recv gives 0) or on any other error.
        close();
        return ReadResult::Closed;
    }
}

} // namespace backend
