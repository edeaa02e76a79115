#include "game/app/Main.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/media/SurveyTracker.h"
#include "game/app/ProfileFile.h"

namespace {

Main* instance = nullptr;
bool instanceShutDown = false;

// The report names the build: save format and the program file's size.
QV::String surveyGameName() {
    std::error_code error;
    auto size = std::filesystem::file_size("/proc/self/exe", error);
    std::string name = std::string("Hollow Lanterns - Gallantry [v:") + saveFormatVersion +
                       ",arm:0,size:" + std::to_string(error ? 0 : size) + "]";
    return QV::String(name.c_str());
}

}  // namespace

Main* Main::getInstance() {
    if (!instance && !instanceShutDown) instance = new Main;
    return instance;
}

Main::~Main() {
    if (instance == this) instance = nullptr;
}

void Main::init(QV::System* system) {
    runtime = system;
    if constexpr (QV::usageSurveyEnabled) QV::SurveyTracker::setGameName(surveyGameName());
    // The runtime passes over this name when it sends presses to hovered objects.
    name = "main";
}

void Main::shutdown() {
    if constexpr (QV::usageSurveyEnabled) QV::SurveyTracker::send();
    instance = nullptr;
    instanceShutDown = true;
}
