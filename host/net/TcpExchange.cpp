/*
 * Runs one TCP exchange over a non-blocking socket: connect, send everything, then read the reply
 * to its end and count its bytes. The deadline is fixed at construction, and the waits for name
 * lookup, connection, sending and reply all draw on it, so time spent in one step is gone for the
 * next. The object owns the socket, and fd is -1 whenever there is none.
 */
#include "host/net/TcpExchange.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace QV::host::net {

namespace {

constexpr size_t kReplyPiece = 1024;

// The host's addresses from the system's lookup with these flags; empty when it fails.
std::vector<TcpExchange::SocketAddress> lookUp(const std::string& host, uint16_t port, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    std::vector<TcpExchange::SocketAddress> addresses;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return addresses;
    for (addrinfo* a = found; a; a = a->ai_next) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(a->ai_addr);
        // The bytes are copied because freeaddrinfo releases the whole list below.
        addresses.push_back({a->ai_family, std::vector<uint8_t>(bytes, bytes + a->ai_addrlen)});
    }
    ::freeaddrinfo(found);
    return addresses;
}

std::vector<TcpExchange::SocketAddress> systemResolve(const std::string& host, uint16_t port) {
    return lookUp(host, port, 0);
}

// A host written as a number (IPv4 or IPv6) is its own address and needs no
// lookup; empty for a name.
std::vector<TcpExchange::SocketAddress> numericAddresses(const std::string& host, uint16_t port) {
    return lookUp(host, port, AI_NUMERICHOST | AI_NUMERICSERV);
}

TcpExchange::Resolver& customResolver() {
    static TcpExchange::Resolver current;
    return current;
}

// What the lookup thread hands over; shared, since the thread may outlive the exchange.
struct Lookup {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::vector<TcpExchange::SocketAddress> addresses;
};

}  // namespace

// An empty resolver brings back the system lookup, since resolve() falls back to it when none is
// set.
void TcpExchange::setResolver(Resolver resolver) { customResolver() = std::move(resolver); }

TcpExchange::TcpExchange(std::string host_, uint16_t port_, std::chrono::milliseconds timeout)
    : host(std::move(host_)), port(port_), deadline(Clock::now() + std::max(timeout, std::chrono::milliseconds(0))) {}

TcpExchange::~TcpExchange() { closeSocket(); }

void TcpExchange::closeSocket() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int TcpExchange::remainingMs() const {
    // Rounded up, so that 0.3 ms left counts as 1 and 0 means only that the deadline has passed.
    // The cap of 2^30 ms keeps the value within the int that poll takes.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until the socket is ready for the events or the deadline passes.
bool TcpExchange::waitFor(short events) {
    for (;;) {
        // Worked out again on each pass, so that signals interrupting poll do not stretch the
        // wait.
        int left = remainingMs();
        if (left == 0) return false;
        pollfd p{fd, events, 0};
        int ready = ::poll(&p, 1, left);
        // Errors and hang-ups also count as ready; the caller's next socket call tells which it
        // was.
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool TcpExchange::connectTo(const void* address, unsigned addressLength, int family) {
    fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, static_cast<const sockaddr*>(address), addressLength) == 0) return true;
    if (errno == EINPROGRESS && waitFor(POLLOUT)) {
        // Becoming writable says only that the attempt has ended; SO_ERROR says whether it
        // succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return true;
    }
    // Clears fd before the next address is tried, as connectTo overwrites it without closing what
    // was there.
    closeSocket();
    return false;
}

std::vector<TcpExchange::SocketAddress> TcpExchange::resolve() const {
    // No thread to wait for when there is nothing to look up.
    if (std::vector<SocketAddress> numeric = numericAddresses(host, port); !numeric.empty()) return numeric;
    // The thread gets its own copies of the resolver, host and port and a share of Lookup, and
    // touches no member of the exchange. After a timeout it can still store its result, and the
    // last owner frees it.
    auto lookup = std::make_shared<Lookup>();
    Resolver resolver = customResolver() ? customResolver() : Resolver(&systemResolve);
    try {
        // Left to finish on its own: the program's exit does not wait for it.
        std::thread([lookup, resolver = std::move(resolver), host = host, port = port] {
            std::vector<SocketAddress> found = resolver(host, port);
            std::lock_guard<std::mutex> hold(lookup->lock);
            lookup->addresses = std::move(found);
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    std::unique_lock<std::mutex> hold(lookup->lock);
    // The finished flag covers a thread that is done before the wait begins, whose notification
    // would otherwise be missed.
    if (!lookup->done.wait_until(hold, deadline, [&lookup] { return lookup->finished; })) return {};
    return std::move(lookup->addresses);
}

bool TcpExchange::connect() {
    closeSocket();
    if (host.empty() || remainingMs() == 0) return false;
    // Addresses are tried in the resolver's order and the first to connect is kept. They share the
    // one deadline, so a slow address leaves less time for those after it.
    for (const SocketAddress& address : resolve())
        if (connectTo(address.bytes.data(), static_cast<unsigned>(address.bytes.size()), address.family)) return true;
    return false;
}

bool TcpExchange::sendAll(std::string_view bytes) {
    if (fd < 0) return false;
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a send to a closed connection into an error return; the default
        // SIGPIPE would end the program. One call may take only part of the bytes, and the loop
        // goes on with the rest.
        ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(POLLOUT)) continue;
        return false;
    }
    return true;
}

// Reads and discards until the peer closes, an error occurs or a wait runs out. The count is
// returned in each case, so it does not tell a complete reply from a cut one. The socket is closed
// afterwards, and sendAll fails until connect is called again.
size_t TcpExchange::drainReply() {
    size_t total = 0;
    char piece[kReplyPiece];
    while (fd >= 0) {
        ssize_t got = ::recv(fd, piece, sizeof piece, 0);
        if (got > 0) {
            total += static_cast<size_t>(got);
            continue;
        }
        if (got == 0) break;
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(POLLIN)) continue;
        break;
    }
    closeSocket();
    return total;
}

}  // namespace QV::host::net
