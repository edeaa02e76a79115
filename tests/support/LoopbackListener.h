#pragma once

#include <cstdint>
#include <string>

namespace QV::test {

// A TCP listener on 127.0.0.1 at a free port, for code that talks to a server.
// The kernel completes connections into the backlog even before accept, so a
// listener that is never served is a server that never answers.
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    uint16_t port() const { return boundPort; }
    // True when a connection is waiting to be accepted now (no waiting).
    bool hasPendingConnection() const;
    // Accepts one connection (waiting up to waitMs), reads one HTTP request:
    // the header and as many body bytes as its Content-Length says, or until
    // the peer closes. Answers reply, then closes. Empty when none came.
    std::string serveOne(const std::string& reply = "HTTP/1.0 200 OK\r\n\r\n", int waitMs = 10000);

private:
    int acceptOne(int waitMs) const;

    int fd = -1;
    uint16_t boundPort = 0;
};

// A local port where nothing listens (bound once, then released).
uint16_t closedLoopbackPort();

}  // namespace QV::test
