#pragma once

#include <cstdint>

// Every event type of the program, engine and game, in one place.
namespace QV {

constexpr int32_t EVENT_COMPLETE = 2;
constexpr int32_t EVENT_ENTER_FRAME = 3;
constexpr int32_t EVENT_FOCUS_OUT = 4;
constexpr int32_t EVENT_FOCUS_IN = 5;
constexpr int32_t EVENT_STAGE_READY = 6;
constexpr int32_t EVENT_REMOVED = 7;
constexpr int32_t EVENT_DESTROYED = 8;
constexpr int32_t EVENT_DISABLED = 9;
constexpr int32_t EVENT_ENABLED = 10;
constexpr int32_t EVENT_KEY_DOWN = 1000;
constexpr int32_t EVENT_KEY_UP = 1001;
constexpr int32_t EVENT_TEXT_INPUT = 1002;
constexpr int32_t EVENT_NAMED = 1501;
constexpr int32_t EVENT_CLICK = 2000;
constexpr int32_t EVENT_MOUSE_DOWN = 2002;
constexpr int32_t EVENT_MOUSE_MOVE = 2003;
constexpr int32_t EVENT_MOUSE_UP = 2006;
constexpr int32_t EVENT_ROLL_OUT = 2008;
constexpr int32_t EVENT_ROLL_OVER = 2009;
constexpr int32_t EVENT_RIGHT_MOUSE_UP = 2010;
constexpr int32_t EVENT_MOUSE_WHEEL = 2011;
constexpr int32_t EVENT_DRAG_START = 5000;
constexpr int32_t EVENT_DROP = 5001;
constexpr int32_t EVENT_DRAG_MOVE = 5002;
// Defined for the physics step, which skips frozen bodies before it would send it.
constexpr int32_t EVENT_BODY_FROZEN = 6000;
constexpr int32_t EVENT_BODY_STEPPED = 6001;
constexpr int32_t EVENT_CONTACT = 6002;

}  // namespace QV

// HUD notices, dispatched on the HUD.
constexpr int32_t HUD_EVENT_SLIDE_IN = 12000;
constexpr int32_t HUD_EVENT_SLIDE_OUT = 12001;
constexpr int32_t HUD_EVENT_INVENTORY_BAR = 12002;
constexpr int32_t HUD_EVENT_HO_BAR = 12003;
constexpr int32_t HUD_EVENT_PUZZLE_BAR = 12004;
constexpr int32_t HUD_EVENT_POPUP_OPEN = 12005;
constexpr int32_t HUD_EVENT_POPUP_CLOSED = 12006;
constexpr int32_t HUD_EVENT_LEAVE_HO_SCENE = 12007;
constexpr int32_t HUD_EVENT_ITEM_COLLECTED = 12008;
constexpr int32_t HUD_EVENT_SCROLL_DONE = 12010;
constexpr int32_t HUD_EVENT_HINT_CLICK = 12011;
constexpr int32_t HUD_EVENT_HO_LEVEL_START = 12012;
constexpr int32_t HUD_EVENT_HO_LEVEL_END = 12013;
constexpr int32_t HUD_EVENT_HO_LEVEL_COMPLETE = 12014;
constexpr int32_t HUD_EVENT_HO_COUNT_CHANGED = 13000;
// The hidden-object level's names for two of the notices above.
constexpr int32_t HUD_EVENT_HO_LEAVE = HUD_EVENT_LEAVE_HO_SCENE;
constexpr int32_t HUD_EVENT_HO_ITEM_FOUND = HUD_EVENT_HO_COUNT_CHANGED;
