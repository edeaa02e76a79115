#pragma once

#include <string>

#include "engine/media/MachineFacts.h"
#include "engine/media/SurveyTracker.h"
#include "tests/support/FakeClock.h"

namespace QV::test {

// A machine with two fixed drives whose sizes show the number format:
// whole, fractional, rounded to six digits and in exponent form.
inline MachineFacts twoDriveMachine() {
    MachineFacts facts;
    facts.cpuBrand = "Test CPU @ 3.00GHz";
    facts.processors = 8;
    facts.drives = {{"/", 549755813888ull, 1610612736ull}, {"/mnt/big disk", 1125899906842624ull, 1234567890123ull}};
    facts.totalMemory = 17179869184ull;
    facts.availableMemory = 123456789ull;
    facts.pagingFileSize = 0;
    facts.screenWidth = 1920;
    facts.screenHeight = 1080;
    facts.renderer = "Renderer X";
    facts.vendor = "Vendor Y";
    facts.extensions = "";
    facts.osVersion = "6.1.0";
    return facts;
}

inline const char* const kTwoDriveMachineJson =
    R"({"cpu":[{"c":"Test CPU @ 3.00GHz"},{"p":"8"},)"
    R"({"d":[{"l":"/","t":"512","a":"1.5"},{"l":"/mnt/big disk","t":"1.04858e+06","a":"1149.78"}]},)"
    R"({"m":[{"t":"16","a":"0.114978","p":"0"}]},{"r":[{"w":"1920","h":"1080"}]},)"
    R"({"t":[{"r":"Renderer X","v":"Vendor Y","e":""}]},{"w":"6.1.0"}],)";

// Survey state empty, the clock at 0 and the machine above, for one test.
class SurveyFixture {
public:
    SurveyFixture() {
        SurveyTracker::reset();
        setMachineFactsProvider(&twoDriveMachine);
    }
    ~SurveyFixture() {
        setMachineFactsProvider(nullptr);
        SurveyTracker::reset();
    }
    SurveyFixture(const SurveyFixture&) = delete;
    SurveyFixture& operator=(const SurveyFixture&) = delete;

    FakeClock clock;
};

}  // namespace QV::test
