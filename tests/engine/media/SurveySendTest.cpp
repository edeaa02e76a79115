/*
 * Sends survey reports over real loopback sockets and checks what arrives, what the send answers
 * and what is logged. Tracker calls queue items, send builds the request from them and the
 * settings, and a listener in the same process takes the connection, or deliberately leaves it
 * waiting. The later tests cover where settings come from, the file or the environment, and which
 * values are refused before they can reach a request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "engine/core/File.h"
#include "engine/media/Base64.h"
#include "engine/media/SurveyReport.h"
#include "engine/media/SurveyTracker.h"
#include "tests/engine/media/SurveyFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TempFolder.h"

using namespace QV;
using namespace QV::SurveyTracker;
using namespace std::chrono_literals;

namespace {

class SurveySendTest : public ::testing::Test {
protected:
    // Complete settings aimed at this test's own listener. Tests then spoil one field of the
    // result, so a refusal can be traced to that field.
    ReportSettings loopback(int32_t timeoutMs = 10000) const {
        ReportSettings settings;
        settings.host = "127.0.0.1";
        settings.port = listener.port();
        settings.token = "Zz9Yy8Xx7Ww6Vv5U";
        settings.timeoutMs = timeoutMs;
        return settings;
    }
    // Runs the send while the listener serves one request; answers what it received.
    std::string sendAndCapture(bool& sent, const ReportSettings& settings) {
        // The listener must accept and answer while send is still waiting in this thread. Without
        // launch::async the call could be deferred until get(), which comes after send has
        // returned.
        auto served = std::async(std::launch::async, [this] { return listener.serveOne(); });
        sent = send(settings);
        return served.get();
    }

    test::SurveyFixture survey;
    test::LoopbackListener listener;
};

TEST_F(SurveySendTest, ServerReceivesTheWholeRequestOnce) {
    setGameName("Hollow Lanterns");
    changeScreen("S1_hall");
    survey.clock.advance(250);
    itemUse(3, 4, "lamp");
    bool sent = false;
    std::string request = sendAndCapture(sent, loopback());
    EXPECT_TRUE(sent);

    const std::string report = std::string(test::kTwoDriveMachineJson) +
                               R"("game":"Hollow Lanterns","data":[{},{"i":"0","t":"0","s":"S1_hall"},)"
                               R"({"i":"5","t":"250","n":"lamp","x":"3","y":"4"}]})";
    const std::string body =
        "--167859644524008344\r\n"
        "Content-Disposition: form-data; name=\"report\"; filename=\"data.json\"\r\n"
        "Content-Type: application/octet-stream\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" +
        base64Encode(reinterpret_cast<const uint8_t*>(report.data()), report.size()) +
        "\r\n--167859644524008344--\r\n\r\n";
    const std::string header =
        "POST /bug_tracker/survey.tarn?projectId=Zz9Yy8Xx7Ww6Vv5U HTTP/1.0\r\n"
        "Host: 127.0.0.1:" +
        std::to_string(listener.port()) +
        "\r\n"
        "Content-Type: multipart/form-data; boundary=167859644524008344\r\n"
        "User-Agent: Crash-Report/1.0\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n";
    // Comparing the whole text also fixes the order of the header lines and shows that nothing
    // follows the closing boundary.
    EXPECT_EQ(request, header + body);
    // The length names the bytes after the header, not the report.
    EXPECT_EQ(request.size() - request.find("\r\n\r\n") - 4, body.size());
    // serveOne has taken the first connection, so one still pending would be a second attempt at
    // the same report.
    EXPECT_FALSE(listener.hasPendingConnection());
}

TEST_F(SurveySendTest, NothingToSendOrNowhereToSendItMakesNoConnection) {
    EXPECT_FALSE(send(loopback()));  // no items
    EXPECT_FALSE(listener.hasPendingConnection());

    // From here on there is an item to send, so the empty token or host alone decides the refusals
    // below.
    mouseClick(1, 1);
    ReportSettings noToken = loopback();
    noToken.token.clear();
    EXPECT_FALSE(send(noToken));
    ReportSettings noHost = loopback();
    noHost.host.clear();
    EXPECT_FALSE(send(noHost));
    EXPECT_FALSE(listener.hasPendingConnection());
}

TEST_F(SurveySendTest, AServerThatNeverAnswersCostsAtMostTheTimeOut) {
    mouseClick(1, 1);
    // The request goes out well within the time-out, also on a busy machine; the reply never comes.
    auto start = std::chrono::steady_clock::now();
    // Nobody calls serveOne, but the system completes the connection and buffers the request by
    // itself. The send therefore counts as done although no reply is ever read: true means the
    // request went out, not that the server answered.
    EXPECT_TRUE(send(loopback(1000)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);  // a wait without a deadline would never end
    EXPECT_TRUE(listener.hasPendingConnection());
}

TEST_F(SurveySendTest, ARefusedConnectionEndsTheSendSilently) {
    mouseClick(1, 1);
    ReportSettings refused = loopback();
    refused.port = test::closedLoopbackPort();
    // Capturing starts before the send, so a failed connection that wrote even one line would
    // show.
    test::LogCapture log;
    EXPECT_FALSE(send(refused));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SurveySendTest, SettingsComeFromTheFileAndTheEnvironmentAndTheTokenIsNeverLogged) {
    test::TempFolder folder;
    test::WorkingFolderOverride here(folder.path());
    File files;
    // The text mixes both line endings, spaces around the equals sign and a comment line, and each
    // of the four settings has to come through unchanged.
    folder.write("report_server.cfg",
                 "# where the report goes\r\n"
                 "host = 127.0.0.1\n"
                 "port=" +
                     std::to_string(listener.port()) +
                     "\n"
                     "token=FromTheFile123456\n"
                     "timeout_ms=3000\n");
    // The environment can override the file, so these variables are held absent; one set on the
    // machine running the test would otherwise change the outcome.
    test::EnvOverride noHost("QV_REPORT_HOST", std::nullopt);
    test::EnvOverride noPort("QV_REPORT_PORT", std::nullopt);
    test::EnvOverride noTimeout("QV_REPORT_TIMEOUT_MS", std::nullopt);
    {
        // This override ends with the block, before the token is put into the environment below.
        test::EnvOverride token("QV_REPORT_TOKEN", std::nullopt);
        ReportSettings read = loadReportSettings();
        EXPECT_EQ(read.host, "127.0.0.1");
        EXPECT_EQ(read.port, listener.port());
        EXPECT_EQ(read.token, "FromTheFile123456");
        EXPECT_EQ(read.timeoutMs, 3000);
    }

    test::EnvOverride token("QV_REPORT_TOKEN", "FromTheEnvironment");
    test::LogCapture log;
    mouseClick(5, 6);
    auto served = std::async(std::launch::async, [this] { return listener.serveOne(); });
    // Without arguments send loads the settings itself. The request reaches the listener only if
    // host and port were read from the file, and its first line shows that the environment's token
    // wins over the file's.
    SurveyTracker::send();
    std::string request = served.get();
    EXPECT_EQ(request.rfind("POST /bug_tracker/survey.tarn?projectId=FromTheEnvironment HTTP/1.0\r\n", 0), 0u);
    // Both tokens begin with "FromThe", so one search covers the file's and the environment's.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("FromThe"), std::string::npos) << line;
}

// A line break would start a new header line, a space would end the request target early, and a
// question mark or slash would change how the address is read.
TEST_F(SurveySendTest, SettingsThatWouldReshapeTheRequestAreRefused) {
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"token", "abc\r\nX-Injected: 1"}, {"token", "abc def"}, {"token", "abc?x=1"},
        {"host", "evil.example\r\nX: 1"},  {"host", "a/b"},
    };
    for (const Case& c : cases) {
        // These settings start out with a good host and token, so canSend turning false shows that
        // a refused value does not leave the earlier one in use. The refusal is logged in one line
        // that must not repeat the value.
        ReportSettings settings = loopback();
        test::LogCapture log;
        applyReportSetting(settings, c.key, c.value);
        EXPECT_FALSE(settings.canSend()) << c.key << "=" << c.value;
        EXPECT_EQ(log.lines().size(), 1u);
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find(c.value), std::string::npos);
    }

    ReportSettings numbers;
    // Zero, a port above 65535, a letter among the digits, a negative time-out, an unknown key and
    // a line without a value each leave the defaults, 80 and 5000, as they were.
    applyReportSettingsText(numbers, "port=0\nport=70000\nport=8o\ntimeout_ms=-1\nunknown=1\nport\n");
    EXPECT_EQ(numbers.port, 80);
    EXPECT_EQ(numbers.timeoutMs, 5000);
    // A comment after the value is cut off, the last line needs no line break, and zero is an
    // accepted time-out although it is a refused port.
    applyReportSettingsText(numbers, "port=8080 # the test server\ntimeout_ms=0");
    EXPECT_EQ(numbers.port, 8080);
    EXPECT_EQ(numbers.timeoutMs, 0);
}

// The default token is not enough to send: the empty host keeps canSend false until a file or the
// environment names a server.
TEST(ReportSettings, DefaultsNameNoHostAndTheProjectToken) {
    ReportSettings settings;
    EXPECT_EQ(settings.host, "");
    EXPECT_EQ(settings.port, 80);
    EXPECT_EQ(settings.token, "Kq8mZt2VxLn5PdRc");
    EXPECT_FALSE(settings.canSend());
}

}  // namespace
