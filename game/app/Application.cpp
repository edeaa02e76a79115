#include "game/app/Application.h"

Application* stageRoot = nullptr;
QV::String languageCode{"en"};
QV::String distributionTag{"Wrenfield"};

namespace {

Application* made = nullptr;

}  // namespace

Application* Application::current() { return made; }

void Application::setCurrent(Application* application) { made = application; }
