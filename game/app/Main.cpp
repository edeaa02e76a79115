#include "game/app/Main.h"

namespace {

Main* instance = nullptr;
bool instanceShutDown = false;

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
    // The runtime passes over this name when it sends presses to hovered objects.
    name = "main";
}

void Main::shutdown() {
    instance = nullptr;
    instanceShutDown = true;
}
