/*
 * Keeps the current application pointer in the running game session.
 */
#include "game/app/Application.h"

#include "game/app/GameSession.h"

Application* Application::current() { return gameSession().application; }

void Application::setCurrent(Application* application) { gameSession().application = application; }
