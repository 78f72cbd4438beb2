/*
 * Exercises the presence client over a real Unix socket, with a fake server listening where the
 * worker looks for its peer. A connected test builds the server, calls initialize, accepts the
 * connection and reads the handshake before it deals with other frames. The worker runs on its own
 * thread, so tests wait on socket reads for its effects. The client, the preferences and
 * XDG_RUNTIME_DIR are process-wide, so the fixture and the server clean up after themselves. Other
 * tests need no peer and look at the composed presence, the client id, or access from scripts
 * through Lua and reflection.
 */
#include "backend/DiscordClient.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/DiscordIpc.hpp"
#include "backend/Mods.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "lua/Lua_helper.hpp"
#include "lua/State.hpp"
#include "support/ContentRoot.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using backend::DiscordClient;
using backend::DiscordIpc;

namespace {

// A presence client stand-in listening on discord-ipc-0 in a temporary runtime folder.
// Its reads wait for the worker's frames (up to a few seconds), they never sleep.
class FakePresenceServer {
public:
    // Must be built before DiscordClient::initialize, since the worker finds the socket through
    // XDG_RUNTIME_DIR. The old value is kept so that the destructor can put it back; an empty
    // previous_ means that the variable was not set.
    FakePresenceServer() {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old) previous_ = old;
        ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = dir_.path() + "/discord-ipc-0";
        // The copy stops one byte short of the array, and the zeroed address supplies the
        // terminator.
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        // From here on the kernel queues connections, so the worker may connect before the test
        // calls accept.
        EXPECT_EQ(::listen(listen_, 4), 0);
    }
    ~FakePresenceServer() {
        DiscordClient::resetForTests(); // the worker must be gone before the socket goes
        if (client_ >= 0) ::close(client_);
        ::close(listen_);
        if (previous_) ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }

    // Waits for a connection and makes it the current client in place of the one before. On a
    // timeout it returns false and leaves the old connection open, so a test can use it to show
    // that no reconnect happened.
    bool accept(int timeoutMs = 5000) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        if (client_ >= 0) ::close(client_);
        client_ = ::accept(listen_, nullptr, nullptr);
        return client_ >= 0;
    }
    // Raw bytes of the next frame (header included).
    std::optional<std::string> readFrameBytes(int timeoutMs = 5000) {
        std::string header;
        // The header is eight bytes: the opcode in bytes 0 to 3, then the payload length in bytes
        // 4 to 7.
        if (!readExactly(header, 8, timeoutMs)) return std::nullopt;
        std::uint32_t len = 0;
        // The length comes low byte first: 2C 01 00 00 gives 0x2C + (1 << 8) = 300. Going through
        // unsigned char keeps a byte of 0x80 or more from being sign-extended into the higher
        // bits.
        for (int i = 0; i < 4; ++i) len |= std::uint32_t(static_cast<unsigned char>(header[4 + i])) << (8 * i);
        std::string payload;
        if (!readExactly(payload, len, timeoutMs)) return std::nullopt;
        return header + payload;
    }
    std::optional<DiscordIpc::Message> read(int timeoutMs = 5000) {
        auto bytes = readFrameBytes(timeoutMs);
        if (!bytes) return std::nullopt;
        DiscordIpc::Message m;
        // Takes only the low byte of the opcode, which suits codes up to 255.
        m.opcode = static_cast<unsigned char>((*bytes)[0]);
        m.payload = bytes->substr(8);
        return m;
    }
    // The next SET_ACTIVITY command, skipping other frames.
    std::optional<core::Value> nextActivity() {
        // Skipped frames are consumed and cannot be read later. The timeout starts afresh with
        // each read, and the loop ends without a result once a read times out or the client has
        // closed its end.
        while (auto m = read()) {
            core::Value v = core::Json::parse(m->payload);
            if (v.get("cmd") == core::Value("SET_ACTIVITY")) return v;
        }
        return std::nullopt;
    }
    // The server still owns the descriptor, so a thread that uses it must be finished before the
    // server is destroyed.
    int clientFd() const { return client_; }
    void send(std::uint32_t op, const std::string& json) {
        std::string frame = DiscordIpc::encode(op, json);
        // A failed ASSERT here only leaves send; the calling test goes on and fails at its next
        // read.
        ASSERT_EQ(::write(client_, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }

private:
    // Appends to out until it holds n bytes, because a stream socket may deliver one frame in
    // several pieces. The timeout applies to each wait, not to the whole frame. A timeout, an
    // error or a closed peer gives false.
    bool readExactly(std::string& out, std::size_t n, int timeoutMs) {
        while (out.size() < n) {
            pollfd p{client_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            char buf[4096];
            // Asks for no more than is still missing, so the bytes of the following frame stay in
            // the socket for the next call.
            ssize_t got = ::read(client_, buf, std::min(sizeof(buf), n - out.size()));
            if (got <= 0) return false;
            out.append(buf, static_cast<std::size_t>(got));
        }
        return true;
    }
    // As a member it is destroyed after the destructor body, so the folder outlasts the sockets
    // closed there.
    test::TempDir dir_;
    std::optional<std::string> previous_;
    int listen_ = -1;
    // Stays -1 until accept succeeds, and the destructor then has no connection to close.
    int client_ = -1;
};

// Resets the static client and preferences both before and after each test, so a test that stops
// early at an ASSERT does not hand its worker, id or presence to the next one.
class DiscordClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        DiscordClient::resetForTests();
        backend::ClientPrefs::resetForTests();
        llua::Lua_helper::resetForTests();
    }
    // Runs after the test body has returned, when a server local to that body has already been
    // destroyed.
    void TearDown() override {
        DiscordClient::resetForTests();
        backend::ClientPrefs::resetForTests();
    }
};

TEST_F(DiscordClientTest, HandshakeIsOpcodeAndLengthLittleEndianThenJson) {
    FakePresenceServer server;
    DiscordClient::initialize();
    ASSERT_TRUE(server.accept());
    auto bytes = server.readFrameBytes();
    ASSERT_TRUE(bytes);
    std::string json = "{\"v\":1,\"client_id\":\"" + DiscordClient::_defaultID + "\"}";
    // The explicit length is needed because the literal consists of zero bytes, which would
    // otherwise end the string at once. These four bytes are opcode 0.
    std::string expected("\0\0\0\0", 4);
    // Writes the length as one low byte followed by three zeros, which holds as long as the JSON
    // is shorter than 256 bytes.
    expected.push_back(static_cast<char>(json.size()));
    expected.append(std::string("\0\0\0", 3));
    expected += json;
    EXPECT_EQ(*bytes, expected);
}

TEST_F(DiscordClientTest, ReadyLogsTheUserAndSendsTheDefaultPresence) {
    struct Case {
        const char* discriminator;
        const char* line;
    };
    // A discriminator of "0" is left out of the logged name, while any other text is appended
    // after "#", even "abc", which is not a number.
    const Case cases[] = {{"0", "(Discord) Connected to User (mira)"},
                          {"1234", "(Discord) Connected to User (mira#1234)"},
                          {"abc", "(Discord) Connected to User (mira#abc)"}};
    for (const Case& c : cases) {
        core::LogCapture log;
        FakePresenceServer server;
        DiscordClient::initialize();
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(server.read()); // handshake
        server.send(
            DiscordIpc::Frame,
            std::string(
                R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1,"user":{"username":"mira","discriminator":")") +
                c.discriminator + "\"}}}");
        // The worker handles READY on its own thread, so the test waits for the activity before it
        // looks in the log.
        auto activity = server.nextActivity();
        ASSERT_TRUE(activity);
        EXPECT_TRUE(log.contains(c.line)) << c.discriminator;
        core::Value act = activity->get("args").get("activity");
        EXPECT_EQ(act.get("details"), core::Value("walking through the hallways"));
        EXPECT_EQ(act.get("assets").get("large_image"), core::Value("iconog"));
        EXPECT_EQ(act.get("assets").get("large_text"), core::Value("Nimblu Engine"));
        // The command carries the id of the process that shows the presence, here the test's own.
        EXPECT_EQ(activity->get("args").get("pid"), core::Value(static_cast<int>(::getpid())));
        EXPECT_TRUE(activity->get("nonce").isString());
        // Stops the worker so that the next case begins with a new connection and its own READY.
        DiscordClient::shutdown();
    }
}

TEST_F(DiscordClientTest, CloseErrorAndPingFrames) {
    core::LogCapture log;
    FakePresenceServer server;
    DiscordClient::initialize();
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.read());
    // The answer to a ping must repeat its payload unchanged.
    server.send(DiscordIpc::Ping, R"({"x":1})");
    auto pong = server.read();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, DiscordIpc::Pong);
    EXPECT_EQ(pong->payload, R"({"x":1})");

    server.send(DiscordIpc::Frame, R"({"cmd":"DISPATCH","evt":"ERROR","data":{"code":4001,"message":"bad"}})");
    server.send(DiscordIpc::Close, R"({"code":4000,"message":"Invalid Client ID"})");
    // The worker closes its end after the close frame, and then connects again.
    EXPECT_FALSE(server.read(5000));
    // The new connection shows that the worker is done with the old one, so both log lines must be
    // there by now.
    ASSERT_TRUE(server.accept());
    EXPECT_TRUE(log.contains("Discord: Error (4001: bad)"));
    EXPECT_TRUE(log.contains("Discord: Disconnected (4000: Invalid Client ID)"));
    EXPECT_FALSE(log.contains("Pipe closed")); // one report per disconnection
}

TEST_F(DiscordClientTest, ChangePresenceTimestamps) {
    // The fixed clock stands half a second past a full second, so the cases also show that the
    // milliseconds are dropped rather than rounded.
    DiscordClient::nowMs = [] { return std::int64_t(1'700'000'000'500); };
    struct Case {
        std::optional<bool> start;
        std::optional<double> end;
        std::int64_t startSeconds, endSeconds;
    };
    // Times go in as milliseconds and come out as whole seconds. With a start, a positive end
    // counts from now: 1'700'000'000'500 + 90'000 gives 1'700'000'090. A negative end is not added
    // to the start, so -1500 becomes -1 in both cases, and -500 is cut toward zero to 0.
    const Case cases[] = {
        {true, 90000, 1'700'000'000, 1'700'000'090},
        {false, 90000, 0, 90},
        {std::nullopt, std::nullopt, 0, 0},
        {true, std::nullopt, 1'700'000'000, 0},
        {false, -1500, 0, -1},
        {false, -500, 0, 0},
        {true, -1500, 1'700'000'000, -1},
    };
    for (const Case& c : cases) {
        DiscordClient::changePresence("details", "state", "small", c.start, c.end);
        auto p = DiscordClient::presence();
        EXPECT_EQ(p.startTimestamp, c.startSeconds);
        EXPECT_EQ(p.endTimestamp, c.endSeconds);
        EXPECT_EQ(p.details, "details");
        EXPECT_EQ(p.state, "state");
        EXPECT_EQ(p.smallImageKey, "small");
    }
    // A call without arguments puts the default texts back instead of keeping the earlier ones.
    DiscordClient::changePresence();
    EXPECT_EQ(DiscordClient::presence().details, "walking through the hallways");
    EXPECT_EQ(DiscordClient::presence().largeImageKey, "iconog");
}

TEST_F(DiscordClientTest, PresenceSentToTheClientCarriesTimesAndCutsLongTexts) {
    DiscordClient::nowMs = [] { return std::int64_t(1'700'000'000'000); };
    FakePresenceServer server;
    DiscordClient::initialize();
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.read());
    // The odd number of leading bytes puts the limit inside a character: 101 plus 13 two-byte
    // characters make 127 bytes, and the 14th would fill bytes 128 and 129. A cut at 128 bytes
    // would leave half of it.
    std::string longText(101, 'a');
    longText += "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
                "\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    DiscordClient::changePresence(longText, std::nullopt, std::nullopt, true, 60000);
    core::Value act;
    // The first activity may be the one every new connection gets; wait for ours.
    while (auto a = server.nextActivity()) {
        act = a->get("args").get("activity");
        // A start time other than zero marks the activity from the changePresence call above, as
        // the default presence carries none.
        if (act.get("timestamps").get("start").toFloat() != 0) break;
    }
    EXPECT_EQ(act.get("timestamps").get("start").toFloat(), 1'700'000'000.0);
    EXPECT_EQ(act.get("timestamps").get("end").toFloat(), 1'700'000'060.0);
    const std::string& details = act.get("details").asString();
    EXPECT_EQ(details.size(), 127u); // cut before a split character
    // A state that was not given is left out of the activity, not sent as an empty text.
    EXPECT_FALSE(act.has("state"));
}

TEST_F(DiscordClientTest, SameClientIdDoesNothingAndANewOneRestartsAndResends) {
    FakePresenceServer server;
    DiscordClient::initialize();
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.read());
    // This test sends no READY, so the activity has to go out after the handshake alone.
    DiscordClient::changePresence("in the menus");
    ASSERT_TRUE(server.nextActivity());

    DiscordClient::set_clientID(DiscordClient::_defaultID);
    EXPECT_EQ(DiscordClient::workerCount(), 1);
    // Waits only briefly, since no connection is expected, and the timeout leaves the existing
    // client connected for the steps below.
    EXPECT_FALSE(server.accept(200)) << "the same id must not reconnect";

    DiscordClient::set_clientID("1111111111111111111");
    // The worker for the old id must be gone and not just joined by a second one, so the count
    // stays at 1.
    EXPECT_EQ(DiscordClient::workerCount(), 1);
    EXPECT_TRUE(DiscordClient::isInitialized);
    ASSERT_TRUE(server.accept());
    auto hello = server.read();
    ASSERT_TRUE(hello);
    EXPECT_EQ(core::Json::parse(hello->payload).get("client_id"), core::Value("1111111111111111111"));
    // Nobody calls changePresence after the id changes; the restarted worker must send the last
    // presence by itself.
    auto again = server.nextActivity();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get("args").get("activity").get("details"), core::Value("in the menus"));

    DiscordClient::resetClientID();
    EXPECT_EQ(DiscordClient::clientID(), DiscordClient::_defaultID);
}

TEST_F(DiscordClientTest, NewIdWhileStoppedOnlyStoresIt) {
    DiscordClient::set_clientID("2222222222222222222");
    EXPECT_EQ(DiscordClient::clientID(), "2222222222222222222");
    EXPECT_FALSE(DiscordClient::isInitialized);
    // Storing an id must not start a worker; that is left to initialize, prepare or check.
    EXPECT_EQ(DiscordClient::workerCount(), 0);
}

TEST_F(DiscordClientTest, PrepareAndCheckFollowThePreferenceWithOneWorkerAtMost) {
    FakePresenceServer server;
    core::LogCapture log;
    // The fixture has just reset the preferences, and prepare starts the client with these
    // defaults.
    DiscordClient::prepare();
    EXPECT_TRUE(DiscordClient::isInitialized);
    EXPECT_TRUE(log.contains("Discord Client initialized"));
    DiscordClient::check(); // on and running: nothing
    EXPECT_EQ(DiscordClient::workerCount(), 1);

    backend::ClientPrefs::data->discordRPC = false;
    DiscordClient::check();
    EXPECT_FALSE(DiscordClient::isInitialized);
    EXPECT_EQ(DiscordClient::workerCount(), 0); // shutdown joined it
    DiscordClient::check(); // off and stopped: nothing
    EXPECT_EQ(DiscordClient::workerCount(), 0);

    // Flips the preference on each pass, on for even i and off for odd i. The last pass, i = 19,
    // leaves it off, so the check after the loop has to start a worker again.
    for (int i = 0; i < 20; ++i) {
        backend::ClientPrefs::data->discordRPC = i % 2 == 0;
        DiscordClient::check();
        EXPECT_LE(DiscordClient::workerCount(), 1);
    }
    backend::ClientPrefs::data->discordRPC = true;
    DiscordClient::check();
    EXPECT_EQ(DiscordClient::workerCount(), 1);
    DiscordClient::shutdown();
    EXPECT_EQ(DiscordClient::workerCount(), 0);
}

TEST_F(DiscordClientTest, WithoutAClientEveryCallReturnsAndNothingIsLeftRunning) {
    // The folder holds no socket, so the worker finds nothing to connect to.
    test::TempDir empty;
    ::setenv("XDG_RUNTIME_DIR", empty.path().c_str(), 1);
    DiscordClient::initialize();
    DiscordClient::changePresence("alone", "nobody listens", std::nullopt, true, 1000);
    DiscordClient::updatePresence();
    // A new id while running restarts the worker, so the shutdown below also has to end the
    // replacement while it has no peer.
    DiscordClient::set_clientID("3333333333333333333");
    DiscordClient::shutdown();
    EXPECT_EQ(DiscordClient::workerCount(), 0);
    EXPECT_FALSE(DiscordClient::isInitialized);
    ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(DiscordClientTest, ScriptFunctionsChangePresenceAndClientId) {
    llua::State L;
    // Registers the functions in this Lua state; the presence and id they change are the same
    // static ones the C++ calls read.
    DiscordClient::addLuaCallbacks(L);
    std::string error;
    ASSERT_TRUE(L.doString("changeDiscordPresence('From a script', 'Playing', 'icon')", &error)) << error;
    auto p = DiscordClient::presence();
    EXPECT_EQ(p.details, "From a script");
    EXPECT_EQ(p.state, "Playing");
    EXPECT_EQ(p.smallImageKey, "icon");
    // The script gave no start argument, which leaves the time at zero.
    EXPECT_EQ(p.startTimestamp, 0);
    ASSERT_TRUE(L.doString("changeDiscordClientID('4444444444444444444')", &error)) << error;
    EXPECT_EQ(DiscordClient::clientID(), "4444444444444444444");
    // Called without an argument, the function restores the default id instead of storing an empty
    // one.
    ASSERT_TRUE(L.doString("changeDiscordClientID()", &error)) << error;
    EXPECT_EQ(DiscordClient::clientID(), DiscordClient::_defaultID);
}

TEST_F(DiscordClientTest, ModPackIdIsTakenOnlyWhenItHasOne) {
    test::ContentRoot content;
    content.write("mods/own/pack.json", R"({"discordRPC": "5555555555555555555"})");
    content.write("mods/plain/pack.json", R"({"name": "Plain"})");
    content.write("mods/nulled/pack.json", R"({"discordRPC": null})");
    struct Case {
        const char* folder;
        std::string expected;
    };
    // The id is static and carries over from case to case, so the order matters: with "own" last,
    // the folders before it start from the default. A missing field, a null field and a missing
    // folder all have to leave that default in place.
    const Case cases[] = {{"plain", DiscordClient::_defaultID},
                          {"nulled", DiscordClient::_defaultID},
                          {"nopack", DiscordClient::_defaultID},
                          {"own", "5555555555555555555"}};
    for (const Case& c : cases) {
        backend::Mods::currentModDirectory = c.folder;
        DiscordClient::loadModRPC();
        EXPECT_EQ(DiscordClient::clientID(), c.expected) << c.folder;
    }
    // The current mod folder is static too, and the fixture does not reset it.
    backend::Mods::currentModDirectory = "";
}

TEST_F(DiscordClientTest, ScriptsReachTheClassByName) {
    core::Value cls = core::Type::resolveClass("backend.DiscordClient");
    ASSERT_FALSE(cls.isNull());
    // The null value in the middle stands for a state that is not given, so the third argument
    // still lands on the small image.
    core::Value args[] = {core::Value("Scripted"), core::Value(), core::Value("small")};
    core::Reflect::invoke(cls, "changePresence", args);
    EXPECT_EQ(DiscordClient::presence().details, "Scripted");
    EXPECT_EQ(DiscordClient::presence().smallImageKey, "small");

    core::Reflect::setProperty(cls, "clientID", core::Value("6666666666666666666"));
    EXPECT_EQ(DiscordClient::clientID(), "6666666666666666666");
    core::Reflect::invoke(cls, "resetClientID", {});
    EXPECT_EQ(core::Reflect::getProperty(cls, "clientID"), core::Value(DiscordClient::_defaultID));

    // A replacement shutdown can call the one it replaced.
    int calls = 0;
    // Fetched before the replacement is installed and captured by value. Looking the property up
    // inside the function would find the replacement itself and recurse without end.
    core::Value previous = core::Reflect::getProperty(cls, "shutdown");
    core::Reflect::setProperty(cls, "shutdown", core::Value::function([&, previous](core::Args) {
                                   ++calls;
                                   previous.call({});
                                   return core::Value();
                               }));
    test::TempDir empty;
    ::setenv("XDG_RUNTIME_DIR", empty.path().c_str(), 1);
    DiscordClient::initialize();
    // Goes through the replaced function, which counts the call and then lets the earlier one stop
    // the worker.
    DiscordClient::shutdown();
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(DiscordClient::isInitialized);
    EXPECT_EQ(DiscordClient::workerCount(), 0);
}

// Runs `body` in a forked child that is killed after a few seconds; gives its exit status
// (-1 when it was killed).
int runBoundedChild(const std::function<int()>& body) {
    // Empties the buffer before the fork, so the child does not inherit unprinted text that it
    // could print a second time.
    std::fflush(stdout);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(5);
        // Leaves at once with the body's result, without the exit handlers and static destructors
        // that belong to the parent test process.
        std::_Exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit status exists only if the child ended by itself; the alarm ends it with a signal,
    // which gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DiscordClientTest, ShutdownReturnsAtOnceWhileTheClientFloodsFrames) {
    // A client that sends without pause: frames the worker only reads; pings it must answer,
    // with the answers taken at once (the worker always has more to read); pings whose answers
    // the client never reads (the worker waits to write).
    struct Case {
        std::uint32_t opcode;
        bool readsAnswers;
    } cases[] = {{DiscordIpc::Frame, false}, {DiscordIpc::Ping, true}, {DiscordIpc::Ping, false}};
    for (const Case& c : cases) {
        // Runs in a child process because a shutdown that hangs could not be stopped from within
        // the test. A failed expectation in the child would not count in the parent, so results
        // come back as exit codes.
        int status = runBoundedChild([c] {
            FakePresenceServer server;
            DiscordClient::initialize();
            // Exit code 10 means that the connection was not set up, so the shutdown was not
            // tried.
            if (!server.accept() || !server.read()) return 10;
            std::string burst;
            for (int i = 0; i < 256; ++i)
                burst += DiscordIpc::encode(c.opcode, "{\"evt\":\"NOISE\",\"data\":{}}");
            std::mutex m;
            std::condition_variable cv;
            std::size_t written = 0;
            // Both run until the worker's end of the socket is closed.
            std::thread flood([&, fd = server.clientFd()] {
                for (;;) {
                    // With MSG_NOSIGNAL a closed peer makes send fail, which ends the loop;
                    // otherwise SIGPIPE would kill the child.
                    ssize_t n = ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL);
                    if (n <= 0) return;
                    std::lock_guard lock(m);
                    written += std::size_t(n);
                    cv.notify_all();
                }
            });
            // When answers are not to be read, the condition is false at once and the thread ends.
            // The pongs then pile up in the socket until the worker has to wait to write.
            std::thread answers([&, fd = server.clientFd()] {
                char sink[65536];
                while (c.readsAnswers && ::recv(fd, sink, sizeof sink, 0) > 0) {
                }
            });
            {
                std::unique_lock lock(m);
                // Holds the shutdown back until more than 131072 bytes have been accepted, so it
                // meets a flood already under way. The count is checked under the lock, so an
                // update made before the wait is not missed.
                cv.wait(lock, [&] { return written > 128 * 1024; });
            }
            auto start = std::chrono::steady_clock::now();
            DiscordClient::shutdown();
            auto took = std::chrono::steady_clock::now() - start;
            // Both threads end only when the worker's end closes, so these joins would hang if
            // shutdown left the socket open. They must also finish before the server closes the
            // descriptor they use.
            flood.join();
            answers.join();
            // Only the shutdown call itself is timed, against a limit of 100 ms, and not the
            // joins.
            if (took >= std::chrono::milliseconds(100)) return 2;
            return DiscordClient::workerCount() == 0 ? 0 : 3;
        });
        EXPECT_EQ(status, 0) << "opcode " << c.opcode << (c.readsAnswers ? ", answers read" : "")
                             << " (2: slow, 3: worker left running, -1: hung)";
    }
}

TEST_F(DiscordClientTest, AScriptEditsTheComposedPresenceAndSendsItAgain) {
    FakePresenceServer server;
    DiscordClient::initialize();
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.read());
    DiscordClient::changePresence("In the Menus", std::string("Idle"));
    core::Value cls = core::Type::resolveClass("backend.DiscordClient");
    // The script gets the live presence object, so setting a field changes what the client will
    // send next.
    core::Value presence = core::Reflect::getProperty(cls, "presence");
    EXPECT_EQ(core::Reflect::getProperty(presence, "details"), core::Value("In the Menus"));
    core::Reflect::setProperty(presence, "details", core::Value("Edited by a script"));
    // 2'200'000'000 is above 2'147'483'647, the largest signed 32-bit value, so a conversion to a
    // 32-bit int on the way would lose it.
    core::Reflect::setProperty(presence, "startTimestamp", core::Value(2'200'000'000.0)); // past 32 bits
    EXPECT_EQ(DiscordClient::presence().details, "Edited by a script");
    EXPECT_EQ(DiscordClient::presence().state, "Idle");
    // Sends the presence as it stands; composing a new one through changePresence would overwrite
    // the script's edits.
    core::Reflect::invoke(cls, "updatePresence", {});
    core::Value act;
    // The worker may send between the two writes above: wait for the activity holding both.
    while (auto a = server.nextActivity()) {
        act = a->get("args").get("activity");
        if (act.get("details") == core::Value("Edited by a script") &&
            act.get("timestamps").get("start").toFloat() != 0)
            break;
    }
    // The loop also ends when no more activities arrive, and these checks then fail on the last
    // one received.
    EXPECT_EQ(act.get("details"), core::Value("Edited by a script"));
    EXPECT_EQ(act.get("state"), core::Value("Idle"));
    EXPECT_EQ(act.get("timestamps").get("start").toFloat(), 2'200'000'000.0);
}

} // namespace
