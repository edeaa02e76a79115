/*
 * Builds the report settings in layers: the defaults, then the settings file, then the
 * environment. Text is cut into lines and lines into key and value, and both sources end in
 * `applyReportSetting`, so a value from the environment passes the same checks as one from the
 * file. A bad value costs a log line and does not stop the settings after it from being applied.
 */
#include "engine/media/ReportSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "engine/core/DebugLog.h"
#include "engine/core/FileManager.h"

namespace QV {

namespace {

std::string_view trimmed(std::string_view text) {
    const char* blanks = " \t\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// An empty name passes, so an empty value clears the host without a log line.
bool validHost(std::string_view host) {
    return std::all_of(host.begin(), host.end(), [](char c) { return isAlnum(c) || c == '.' || c == '-'; });
}

bool validToken(std::string_view token) { return std::all_of(token.begin(), token.end(), isAlnum); }

// The whole text has to be the number: for "80x" parsing stops before the x and the value is
// refused, as are an empty text, a leading plus sign and a number too big for 64 bits. `out` is
// written only on success.
bool parseNumber(std::string_view text, int64_t low, int64_t high, int64_t& out) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

void applyReportSetting(ReportSettings& settings, std::string_view key, std::string_view value) {
    value = trimmed(value);
    int64_t number = 0;
    if (key == "host") {
        settings.host = validHost(value) ? std::string(value) : std::string();
        if (!validHost(value)) debugLog("report settings: the host name has characters a host name cannot have");
    } else if (key == "token") {
        settings.token = validToken(value) ? std::string(value) : std::string();
        if (!validToken(value)) debugLog("report settings: the project token must be letters and digits");
    } else if (key == "port") {
        if (parseNumber(value, 1, 65535, number))
            settings.port = static_cast<uint16_t>(number);
        else
            debugLog("report settings: the port must be 1 to 65535");
    } else if (key == "timeout_ms") {
        if (parseNumber(value, 0, 600000, number))
            settings.timeoutMs = static_cast<int32_t>(number);
        else
            debugLog("report settings: timeout_ms must be 0 to 600000");
    }
}

void applyReportSettingsText(ReportSettings& settings, std::string_view text) {
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The comment goes before the split, so "port = 8080 # spare" sets the port to 8080, and a
        // "#" cannot be part of a value. Trimming also takes the carriage return of a CRLF line.
        line = trimmed(line.substr(0, line.find('#')));
        size_t equals = line.find('=');
        if (line.empty() || equals == std::string_view::npos) continue;
        applyReportSetting(settings, trimmed(line.substr(0, equals)), line.substr(equals + 1));
    }
}

ReportSettings loadReportSettings() {
    ReportSettings settings;
    // The text returned by `readTextFile` lives until the end of this statement, long enough for
    // the views into it; the settings keep copies.
    if (fileExists(kReportSettingsFile)) applyReportSettingsText(settings, readTextFile(kReportSettingsFile).view());
    static constexpr std::pair<const char*, const char*> kEnvironment[] = {
        {"QV_REPORT_HOST", "host"},
        {"QV_REPORT_PORT", "port"},
        {"QV_REPORT_TOKEN", "token"},
        {"QV_REPORT_TIMEOUT_MS", "timeout_ms"},
    };
    for (const auto& [variable, key] : kEnvironment)
        if (const char* value = std::getenv(variable)) applyReportSetting(settings, key, value);
    return settings;
}

}  // namespace QV
