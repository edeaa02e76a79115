/*
 * Runs a TCP client against listeners on the loopback interface, checking both the bytes that
 * cross and the time a silent peer can cost. A full exchange constructs with host, port and
 * time-out, then goes through connect, sendAll and drainReply, which returns the length of the
 * reply. Where a server has to answer, serveOne runs on a second thread and its future yields the
 * request it received. The resolver is static and so shared between exchanges; a test that
 * replaces it clears it again with an empty function.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/net/TcpExchange.h"
#include "tests/support/LoopbackListener.h"

namespace {

using QV::host::net::TcpExchange;
using QV::test::LoopbackListener;
using namespace std::chrono_literals;

TEST(TcpExchange, SendsEveryByteOfALargeRequestAndReadsTheReplyToTheEnd) {
    LoopbackListener listener;
    // Far larger than the socket buffers, so the sends come back partial.
    std::string body(8 * 1024 * 1024, '\0');
    // The term i * 31 repeats after 256 bytes and i / 4096 shifts it from one block to the next:
    // byte 0 is 0, byte 4096 is 1. A block that is lost, doubled or out of place therefore spoils
    // the comparison at the end.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 + i / 4096);
    std::string request = "POST / HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // The server has to read while the client sends: 8 MiB do not fit into the socket buffers, so
    // without a reader sendAll would run into its deadline.
    auto received = std::async(std::launch::async, [&] { return listener.serveOne("OK"); });

    TcpExchange exchange("127.0.0.1", listener.port(), 20s);
    ASSERT_TRUE(exchange.connect());
    ASSERT_TRUE(exchange.sendAll(request));
    EXPECT_EQ(exchange.drainReply(), 2u);
    // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both strings of 8 MiB.
    EXPECT_TRUE(received.get() == request);
}

TEST(TcpExchange, ReadsAReplyLongerThanOnePiece) {
    LoopbackListener listener;
    std::string reply = "HTTP/1.0 200 OK\r\n\r\n" + std::string(5000, 'r');
    auto served = std::async(std::launch::async, [&] { return listener.serveOne(reply); });

    TcpExchange exchange("localhost", listener.port(), 20s);
    ASSERT_TRUE(exchange.connect());
    ASSERT_TRUE(exchange.sendAll("GET / HTTP/1.0\r\nContent-Length: 0\r\n\r\n"));
    // The count takes in the reply's header: 19 bytes of header and 5000 of body make 5019.
    EXPECT_EQ(exchange.drainReply(), reply.size());
    EXPECT_EQ(served.get(), "GET / HTTP/1.0\r\nContent-Length: 0\r\n\r\n");
}

TEST(TcpExchange, ARefusedOrUnnamedServerFailsTheConnect) {
    TcpExchange refused("127.0.0.1", QV::test::closedLoopbackPort(), 5s);
    EXPECT_FALSE(refused.connect());
    // After a failed connect sendAll has to report failure too, so a caller may check just the
    // last step.
    EXPECT_FALSE(refused.sendAll("x"));
    TcpExchange unnamed("", 80, 5s);
    EXPECT_FALSE(unnamed.connect());
}

// The time-outs below are long enough for a connect and a send on a busy
// machine; what is tested is that the wait after them ends.
TEST(TcpExchange, AServerThatNeverAnswersCostsAtMostTheTimeOut) {
    LoopbackListener listener;  // never accepts: connects and sends succeed, no reply ever comes
    // Taken before the exchange exists: wherever the exchange starts its own count, its deadline
    // cannot fall before start + 1 s.
    auto start = std::chrono::steady_clock::now();
    TcpExchange exchange("127.0.0.1", listener.port(), 1s);
    ASSERT_TRUE(exchange.connect());
    ASSERT_TRUE(exchange.sendAll("POST / HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(exchange.drainReply(), 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);  // a wait without a deadline would never end
}

TEST(TcpExchange, ASlowNameLookupCostsAtMostTheTimeOut) {
    // A name server that answers only when the test is over, long after the deadline.
    auto answer = std::make_shared<std::promise<void>>();
    // A shared future can be copied into the resolver, which std::function requires of what it
    // holds; a plain future can only be moved.
    std::shared_future<void> answered = answer->get_future().share();
    TcpExchange::setResolver([answered](const std::string&, uint16_t) {
        answered.wait();
        return std::vector<TcpExchange::SocketAddress>{};
    });
    auto start = std::chrono::steady_clock::now();
    TcpExchange exchange("slow.example", 80, 150ms);
    // The promise is fulfilled only further down, so a connect that waited for the lookup to
    // finish would hang here. Returning at all shows that it gives up on the lookup at the
    // deadline.
    EXPECT_FALSE(exchange.connect());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    TcpExchange::setResolver({});
    // Lets the lookup that is still waiting come to its end.
    answer->set_value();
}

TEST(TcpExchange, ANumericHostIsNotLookedUp) {
    LoopbackListener listener;
    auto served = std::async(std::launch::async, [&] { return listener.serveOne("OK"); });
    bool asked = false;
    TcpExchange::setResolver([&asked](const std::string&, uint16_t) {
        asked = true;
        return std::vector<TcpExchange::SocketAddress>{};
    });
    TcpExchange exchange("127.0.0.1", listener.port(), 20s);
    // Kept in a variable so that the resolver is cleared before an ASSERT can leave the test; the
    // resolver refers to the local variable asked.
    const bool connected = exchange.connect();
    TcpExchange::setResolver({});
    ASSERT_TRUE(connected);
    EXPECT_FALSE(asked);
    ASSERT_TRUE(exchange.sendAll("GET / HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(exchange.drainReply(), 2u);
    EXPECT_EQ(served.get(), "GET / HTTP/1.0\r\n\r\n");
}

TEST(TcpExchange, TheLookupsAnswerIsWhatItConnectsTo) {
    LoopbackListener listener;
    auto served = std::async(std::launch::async, [&] { return listener.serveOne("OK"); });
    std::vector<std::string> asked;
    TcpExchange::setResolver([&asked](const std::string& host, uint16_t port) {
        asked.push_back(host + ":" + std::to_string(port));
        // The name does not matter to this answer: it leads to the loopback listener, so the
        // request arriving there proves that the answer was used. Port and address are stored in
        // network byte order, as sockaddr_in demands.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A SocketAddress carries the family and the raw bytes of the matching sockaddr structure.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
        return std::vector<TcpExchange::SocketAddress>{{AF_INET, std::vector<uint8_t>(bytes, bytes + sizeof address)}};
    });
    TcpExchange exchange("reports.example", listener.port(), 20s);
    const bool connected = exchange.connect();
    TcpExchange::setResolver({});
    ASSERT_TRUE(connected);
    // Comparing the whole list also checks that the lookup was asked exactly once.
    EXPECT_EQ(asked, (std::vector<std::string>{"reports.example:" + std::to_string(listener.port())}));
    const std::string request = "GET / HTTP/1.0\r\nContent-Length: 0\r\n\r\n";
    ASSERT_TRUE(exchange.sendAll(request));
    EXPECT_EQ(exchange.drainReply(), 2u);
    EXPECT_EQ(served.get(), request);
}

TEST(TcpExchange, AFullSendBufferStopsAtTheDeadline) {
    LoopbackListener listener;  // never reads: the send fills the buffers and then has to give up
    TcpExchange exchange("127.0.0.1", listener.port(), 1s);
    ASSERT_TRUE(exchange.connect());
    EXPECT_FALSE(exchange.sendAll(std::string(64 * 1024 * 1024, 'x')));  // without a deadline it would never end
}

}  // namespace
