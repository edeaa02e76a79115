/*
 * Builds the survey report as JSON and wraps it in an HTTP upload. reportText writes the machine
 * facts, the game name and the recorded items into one string, and uploadRequest encodes that
 * string as the single file part of a multipart form. Nothing is sent here; both functions only
 * return text.
 */
#include "engine/media/SurveyReport.h"

#include <locale>
#include <sstream>

#include "engine/media/Base64.h"

namespace QV::SurveyTracker {

namespace {

// Gibibytes with at most six significant digits, as a default-formatted stream writes them.
std::string gibibytes(uint64_t bytes) {
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot whatever the global locale is: 1610612736
    // bytes always give "1.5".
    text.imbue(std::locale::classic());
    text << static_cast<double>(bytes) / 1073741824.0;
    return text.str();
}

// {"key":value}
void appendOneMemberObject(std::string& out, const char* key, std::string_view value) {
    out += '{';
    appendJsonMember(out, key, value);
    out += '}';
}

// Opens {"key":[{ for a one-member object holding an array of one object.
void beginNested(std::string& out, const char* key) {
    out += "{\"";
    out += key;
    // Stops after the bracket: the caller writes the braces of each object inside and must close
    // with "]}".
    out += "\":[";
}

// The facts form an array of one-member objects, so a key's meaning depends on its depth: the
// outer "t" holds the graphics strings, while "t" inside "d" or "m" is a total size.
void appendCpu(std::string& out, const MachineFacts& facts) {
    out += "\"cpu\":[";
    appendOneMemberObject(out, "c", facts.cpuBrand);
    out += ',';
    appendOneMemberObject(out, "p", std::to_string(facts.processors));
    out += ',';
    beginNested(out, "d");
    // Without drives the loop adds nothing and "d" holds an empty array, which is still valid
    // JSON.
    for (size_t i = 0; i < facts.drives.size(); ++i) {
        const DriveFacts& drive = facts.drives[i];
        if (i) out += ',';
        out += '{';
        appendJsonMember(out, "l", drive.label);
        out += ',';
        appendJsonMember(out, "t", gibibytes(drive.totalBytes));
        out += ',';
        appendJsonMember(out, "a", gibibytes(drive.freeBytes));
        out += '}';
    }
    out += "]},";
    beginNested(out, "m");
    out += '{';
    appendJsonMember(out, "t", gibibytes(facts.totalMemory));
    out += ',';
    appendJsonMember(out, "a", gibibytes(facts.availableMemory));
    out += ',';
    appendJsonMember(out, "p", gibibytes(facts.pagingFileSize));
    out += "}]},";
    beginNested(out, "r");
    out += '{';
    appendJsonMember(out, "w", std::to_string(facts.screenWidth));
    out += ',';
    appendJsonMember(out, "h", std::to_string(facts.screenHeight));
    out += "}]},";
    beginNested(out, "t");
    out += '{';
    appendJsonMember(out, "r", facts.renderer);
    out += ',';
    appendJsonMember(out, "v", facts.vendor);
    out += ',';
    appendJsonMember(out, "e", facts.extensions);
    out += "}]},";
    // The last element, so no comma follows. This "w" is the system version; the one inside "r" is
    // the screen width.
    appendOneMemberObject(out, "w", facts.osVersion);
    out += ']';
}

}  // namespace

std::string reportText(const MachineFacts& facts, std::string_view gameName,
                       const std::vector<std::unique_ptr<SurveyTrackerItem>>& items) {
    std::string out = "{";
    appendCpu(out, facts);
    out += ',';
    appendJsonMember(out, "game", gameName);
    // The items write "," before themselves once the stream holds text, which
    // the leading empty object guarantees.
    std::string data = "{}";
    // A click at time 5 on (1, 2) turns the text into {},{"i":"1","t":"5","x":"1","y":"2"}.
    for (const auto& item : items) item->write(data);
    out += ",\"data\":[";
    out += data;
    out += "]}";
    return out;
}

std::string uploadRequest(std::string_view report, const ReportSettings& settings) {
    std::string boundary = kReportBoundary;
    std::string body = "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"report\"; filename=\"data.json\"\r\n";
    body += "Content-Type: application/octet-stream\r\n";
    body += "Content-Transfer-Encoding: base64\r\n\r\n";
    // The encoding must match the Content-Transfer-Encoding line written just above.
    body += base64Encode(reinterpret_cast<const uint8_t*>(report.data()), report.size());
    // The line break before the dashes belongs to the delimiter, not to the encoded data, and the
    // two dashes after the boundary mark the end of the form.
    body += "\r\n--" + boundary + "--\r\n\r\n";

    std::string request = "POST /bug_tracker/survey.tarn?projectId=" + settings.token + " HTTP/1.0\r\n";
    // The port is named only when it is not HTTP's own.
    request += "Host: ";
    request += settings.host;
    if (settings.port != 80) {
        request += ':';
        request += std::to_string(settings.port);
    }
    request += "\r\n";
    request += "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n";
    request += "User-Agent: Crash-Report/1.0\r\n";
    // Counts the whole body, part headers and boundary lines included, which is why the body is
    // built before the request header. The empty line that ends the header is not counted.
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return request + body;
}

}  // namespace QV::SurveyTracker
