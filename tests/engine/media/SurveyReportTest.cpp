/*
 * Checks the exact text of a survey report and of the HTTP request that carries it, without
 * opening a connection. Tracker calls fill a shared item list, reportText turns that list, the
 * machine facts and a game name into JSON, and uploadRequest wraps a finished report as a
 * multipart POST. Texts are compared whole where order and length matter, and searched for a
 * fragment where one part is at stake.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/media/Base64.h"
#include "engine/media/SurveyReport.h"
#include "tests/engine/media/SurveyFixture.h"
#include "tests/support/JsonCheck.h"

using namespace QV;
using namespace QV::SurveyTracker;

namespace {

class SurveyReportTest : public ::testing::Test {
protected:
    test::SurveyFixture survey;
};

TEST_F(SurveyReportTest, ReportHoldsTheMachineTheGameAndEveryItemAfterAnEmptyObject) {
    setGameName("Hollow Lanterns - Gallantry [v:62,arm:0,size:1234]");
    changeScreen("S1_hall");
    // Item times come from the survey's clock, so the screen change is stamped 0 and the click
    // 500. The frame rate item brings its own time, 15100.
    survey.clock.advance(500);
    mouseClick(10, 20);
    addItem(std::make_unique<SurveyTrackerItem_FrameRate>(15100, 31));
    std::string report = reportText(currentMachineFacts(), gameName().view(), items());
    EXPECT_EQ(report, std::string(test::kTwoDriveMachineJson) +
                          R"("game":"Hollow Lanterns - Gallantry [v:62,arm:0,size:1234]",)"
                          R"("data":[{},{"i":"0","t":"0","s":"S1_hall"},{"i":"1","t":"500","x":"10","y":"20"},)"
                          R"({"i":"6","t":"15100","f":"31"}]})");
    EXPECT_TRUE(test::isValidJson(report));
}

TEST_F(SurveyReportTest, DriveListAndNamesFromTheMachineAreWrittenAsValidJson) {
    MachineFacts facts = test::twoDriveMachine();
    facts.drives.resize(1);
    facts.cpuBrand = "Odd \"CPU\"\tname\\";
    // No tracker call came before this, so the item list is written as just its leading empty
    // object.
    std::string oneDrive = reportText(facts, "", items());
    EXPECT_NE(oneDrive.find(R"({"c":"Odd \"CPU\"\tname\\"})"), std::string::npos);
    EXPECT_NE(oneDrive.find(R"({"d":[{"l":"/","t":"512","a":"1.5"}]})"), std::string::npos);
    EXPECT_NE(oneDrive.find(R"("game":"","data":[{}]})"), std::string::npos);
    EXPECT_TRUE(test::isValidJson(oneDrive)) << oneDrive;

    facts.drives.clear();
    std::string noDrive = reportText(facts, "", items());
    EXPECT_NE(noDrive.find(R"({"d":[]})"), std::string::npos);
    EXPECT_TRUE(test::isValidJson(noDrive)) << noDrive;
}

TEST_F(SurveyReportTest, UploadIsAMultipartPostWhoseLengthCountsTheWholeBody) {
    ReportSettings settings;
    settings.host = "survey.example.org";
    settings.token = "Ab12Cd34Ef56Gh78";
    const std::string report = R"({"cpu":[],"game":"g","data":[{}]})";
    const std::string body =
        "--167859644524008344\r\n"
        "Content-Disposition: form-data; name=\"report\"; filename=\"data.json\"\r\n"
        "Content-Type: application/octet-stream\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n"
        "eyJjcHUiOltdLCJnYW1lIjoiZyIsImRhdGEiOlt7fV19"
        "\r\n--167859644524008344--\r\n\r\n";
    // The part's header lines with their blank line take 22 + 69 + 40 + 37 = 168 bytes, the 33
    // bytes of the report become 44 in base64, and the closing boundary takes 28: 168 + 44 + 28 =
    // 240.
    EXPECT_EQ(body.size(), 240u);
    EXPECT_EQ(uploadRequest(report, settings),
              "POST /bug_tracker/survey.tarn?projectId=Ab12Cd34Ef56Gh78 HTTP/1.0\r\n"
              "Host: survey.example.org\r\n"
              "Content-Type: multipart/form-data; boundary=167859644524008344\r\n"
              "User-Agent: Crash-Report/1.0\r\n"
              "Content-Length: 240\r\n\r\n" +
                  body);
    // The default port 80 is left out of the Host line, as above; another port has to be named
    // there.
    settings.port = 8080;
    EXPECT_NE(uploadRequest(report, settings).find("\r\nHost: survey.example.org:8080\r\n"), std::string::npos);
}

}  // namespace
