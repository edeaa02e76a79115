#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace QV {

// Where the usage report goes. Read from "report_server.cfg" in the program's
// folder (lines "key=value": host, port, token, timeout_ms; "#" starts a
// comment), then from the environment (QV_REPORT_HOST, QV_REPORT_PORT,
// QV_REPORT_TOKEN, QV_REPORT_TIMEOUT_MS), which wins. The token is a secret:
// it is never logged. An empty host or token means nothing is sent.
struct ReportSettings {
    std::string host;
    uint16_t port = 80;
    std::string token = "Kq8mZt2VxLn5PdRc";
    int32_t timeoutMs = 5000;  // the whole upload, connect to last reply byte

    bool canSend() const { return !host.empty() && !token.empty(); }
};

inline constexpr const char* kReportSettingsFile = "report_server.cfg";

ReportSettings loadReportSettings();
// Applies the "key=value" lines of a settings text over settings.
void applyReportSettingsText(ReportSettings& settings, std::string_view text);
// Applies one setting; a value that could change the request's shape (a host
// or token with other characters, a port or time-out out of range) is refused
// with a log line and clears host or token, or keeps the old number.
void applyReportSetting(ReportSettings& settings, std::string_view key, std::string_view value);

}  // namespace QV
