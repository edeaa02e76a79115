/*
 * Plays the server side of a connection on the local machine, one request at a time. The
 * constructor binds and listens; serveOne then waits for a peer, collects its request, sends the
 * reply and closes. Each wait goes through poll first, so accept and recv are called once there is
 * something to take, and a silent peer costs at most waitMs per wait.
 */
#include "tests/support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace QV::test {

namespace {

// A socket bound to 127.0.0.1 at a free port.
int boundLoopbackSocket(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 here, which lets the system choose a free one; getsockname then reads
    // back which.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool readable(int fd, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, waitMs) > 0;
}

// Content-Length of a request header, or -1.
long contentLength(const std::string& header) {
    // The leading line break ties the name to the start of a line, so a longer name that ends the
    // same way does not match.
    const std::string key = "\r\nContent-Length: ";
    size_t at = header.find(key);
    if (at == std::string::npos) return -1;
    return std::strtol(header.c_str() + at + key.size(), nullptr, 10);
}

}  // namespace

LoopbackListener::LoopbackListener() {
    fd = boundLoopbackSocket(boundPort);
    // The destructor does not run when a constructor throws, so the socket is closed here.
    if (::listen(fd, 4) != 0) {
        ::close(fd);
        throw std::runtime_error("listen failed");
    }
}

LoopbackListener::~LoopbackListener() { ::close(fd); }

bool LoopbackListener::hasPendingConnection() const { return readable(fd, 0); }

int LoopbackListener::acceptOne(int waitMs) const {
    if (!readable(fd, waitMs)) return -1;
    return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
}

std::string LoopbackListener::serveOne(const std::string& reply, int waitMs) {
    int peer = acceptOne(waitMs);
    if (peer < 0) return {};
    std::string request;
    char piece[65536];
    size_t wanted = std::string::npos;  // the whole request's size, once its header is in
    for (;;) {
        size_t headerEnd = wanted == std::string::npos ? request.find("\r\n\r\n") : std::string::npos;
        if (headerEnd != std::string::npos) {
            long length = contentLength(request.substr(0, headerEnd + 2));
            if (length >= 0) wanted = headerEnd + 4 + size_t(length);
        }
        // While wanted is npos this cannot hold, and reading goes on until the peer closes or
        // falls silent. With the header's end found at 50 and a length of 10, wanted is 50 + 4 +
        // 10 = 64.
        if (request.size() >= wanted) break;
        if (!readable(peer, waitMs)) break;
        ssize_t got = ::recv(peer, piece, sizeof piece, 0);
        if (got <= 0) break;
        request.append(piece, size_t(got));
    }
    // MSG_NOSIGNAL turns a send to a closed peer into an error instead of a SIGPIPE that would end
    // the test process.
    if (!reply.empty()) ::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(peer);
    return request;
}

uint16_t closedLoopbackPort() {
    uint16_t port = 0;
    ::close(boundLoopbackSocket(port));
    return port;
}

}  // namespace QV::test
