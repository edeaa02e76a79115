#pragma once

#include "game/session/PointerTurn.h"
