#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace QV::host::net {

// One request over TCP, bounded by a deadline: resolve and connect, send the
// whole request (partial sends continue), then read the reply in 1024-byte
// pieces until the peer closes, an error occurs or the deadline passes. The
// sockets are non-blocking and every wait polls against the deadline, so a
// peer that accepts and never answers costs at most the time-out.
// Name resolution itself is the system resolver's and has its own time-outs.
class TcpExchange {
public:
    using Clock = std::chrono::steady_clock;

    TcpExchange(std::string host, uint16_t port, std::chrono::milliseconds timeout);
    ~TcpExchange();
    TcpExchange(const TcpExchange&) = delete;
    TcpExchange& operator=(const TcpExchange&) = delete;

    // False when no address of the host accepted a connection in time.
    bool connect();
    // False unless every byte went out before the deadline.
    bool sendAll(std::string_view bytes);
    // Reads and drops the reply; answers how many bytes came.
    size_t drainReply();

private:
    int remainingMs() const;
    bool waitFor(short events);
    bool connectTo(const void* address, unsigned addressLength, int family);
    void closeSocket();

    std::string host;
    uint16_t port;
    Clock::time_point deadline;
    int fd = -1;
};

}  // namespace QV::host::net
