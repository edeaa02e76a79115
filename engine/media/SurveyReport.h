#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/MachineFacts.h"
#include "engine/media/ReportSettings.h"
#include "engine/media/SurveyItems.h"

namespace QV::SurveyTracker {

inline constexpr const char* kReportBoundary = "167859644524008344";

// The report: {"cpu":[...],"game":...,"data":[{},items...]} without spaces.
std::string reportText(const MachineFacts& facts, std::string_view gameName,
                       const std::vector<std::unique_ptr<SurveyTrackerItem>>& items);
// The multipart upload of a report: header and body, ready to send.
std::string uploadRequest(std::string_view report, const ReportSettings& settings);

}  // namespace QV::SurveyTracker
