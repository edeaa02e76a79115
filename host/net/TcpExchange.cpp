#include "host/net/TcpExchange.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace QV::host::net {

namespace {

constexpr size_t kReplyPiece = 1024;

}  // namespace

TcpExchange::TcpExchange(std::string host_, uint16_t port_, std::chrono::milliseconds timeout)
    : host(std::move(host_)), port(port_), deadline(Clock::now() + std::max(timeout, std::chrono::milliseconds(0))) {}

TcpExchange::~TcpExchange() { closeSocket(); }

void TcpExchange::closeSocket() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int TcpExchange::remainingMs() const {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until the socket is ready for the events or the deadline passes.
bool TcpExchange::waitFor(short events) {
    for (;;) {
        int left = remainingMs();
        if (left == 0) return false;
        pollfd p{fd, events, 0};
        int ready = ::poll(&p, 1, left);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool TcpExchange::connectTo(const void* address, unsigned addressLength, int family) {
    fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, static_cast<const sockaddr*>(address), addressLength) == 0) return true;
    if (errno == EINPROGRESS && waitFor(POLLOUT)) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return true;
    }
    closeSocket();
    return false;
}

bool TcpExchange::connect() {
    closeSocket();
    if (host.empty() || remainingMs() == 0) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return false;
    bool connected = false;
    for (addrinfo* a = found; a && !connected; a = a->ai_next)
        connected = connectTo(a->ai_addr, a->ai_addrlen, a->ai_family);
    ::freeaddrinfo(found);
    return connected;
}

bool TcpExchange::sendAll(std::string_view bytes) {
    if (fd < 0) return false;
    while (!bytes.empty()) {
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
