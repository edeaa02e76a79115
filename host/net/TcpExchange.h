#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace QV::host::net {

// One request over TCP, bounded by a deadline: resolve and connect, send the
// whole request (partial sends continue), then read the reply in 1024-byte
// pieces until the peer closes, an error occurs or the deadline passes. The
// sockets are non-blocking and every wait polls against the deadline, so a
// peer that accepts and never answers costs at most the time-out. The name
// lookup runs on a thread of its own and is waited for only until the same
// deadline, so a slow name server costs at most the time-out too (its late
// answer is dropped when it comes); a host written as a number needs no lookup.
class TcpExchange {
public:
    using Clock = std::chrono::steady_clock;

    // One address of the host: its family and its socket address bytes.
    struct SocketAddress {
        int family = 0;
        std::vector<uint8_t> bytes;
    };
    // Looks up the addresses of a host for a port; may block.
    using Resolver = std::function<std::vector<SocketAddress>(const std::string& host, uint16_t port)>;
    // Replaces the system's lookup (tests); an empty function restores it.
    static void setResolver(Resolver resolver);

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
    // The host's addresses, or empty when the lookup failed or outlasted the deadline.
    std::vector<SocketAddress> resolve() const;
    bool waitFor(short events);
    bool connectTo(const void* address, unsigned addressLength, int family);
    void closeSocket();

    std::string host;
    uint16_t port;
    Clock::time_point deadline;
    int fd = -1;
};

}  // namespace QV::host::net
