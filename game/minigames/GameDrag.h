#pragma once

#include "game/session/GameDrag.h"
