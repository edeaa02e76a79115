#pragma once

#include <cstdint>

// The story's own names that the general game code reacts to, in one table:
// another story changes them here and nowhere else. Each entry says who
// reads it.
namespace story {

// Story blocks

// Its start is the start of a new game: the profile is written at once and
// the journal button hides (the game-state store); the location that enables
// it opens the tutorial prompt (Screen).
inline constexpr const char* kNewGameBlock = "box_item 49";

// The HUD mirror's masks (HudHints): the first of these blocks found
// complete sets their level; with none, 1 once the hint mirror is won, else
// 0. Completing one of them, or the new-game block, refreshes the masks (the
// game-state store).
struct MirrorMaskStep {
    const char* block;
    int32_t level;
};
inline constexpr MirrorMaskStep kMirrorMaskSteps[] = {
    {"Chapter 5_5", 6}, {"2", 5}, {"box_item 156", 4}, {"box_item 119", 3}, {"box_item 77", 2},
};

// The conversations' blocks (DialogEntity): shown while the opening block is
// started, a conversation completes it and starts the follow-up; a choice
// completes whichever of the two is started; a choice without a reply, while
// the end block is started, starts the last one.
inline constexpr const char* kConversationOpeningBlock = "box_item 31";
inline constexpr const char* kConversationFollowBlock = "box_item 9";
inline constexpr const char* kConversationEndBlock = "box_item 7";
inline constexpr const char* kConversationEndStarts = "box_item 38";

// Windows (WindowEntity): closing the window while the first variable is
// "true" and the second is not calls the block.
struct WindowCloseHook {
    const char* window;
    const char* whenTrue;
    const char* unlessTrue;
    const char* block;
};
inline constexpr WindowCloseHook kWindowCloseHooks[] = {
    {"6", "GOT_BELL", "CH5_VISAGE_FLASH_LIGHT", "Chapter 5_555"},
};

// Locations

// Where a story starts: the location shown and the block started first, for
// a new game (Menu) and for the bonus chapter never played (BonusContent).
struct StoryStart {
    const char* location;
    const char* block;
};
inline constexpr StoryStart kMainStoryStart{"01_NAV_BourbonStreet", "159"};
inline constexpr StoryStart kBonusChapterStart{"46_NAV_Gate", "LX Chapter_472"};

// Where the bonus content replays puzzles; a puzzle closed there goes back to
// the bonus content (MinigameEntity, Minigame, BonusPuzzleReplays).
inline constexpr const char* kReplayLocation = "LX_screen";

// Journal

// Added without the HUD's journal notice (the game-state store).
inline constexpr const char* kSilentJournalPage = "37";

// Variables

// A "session" action with one of these ids shakes the location before it
// sets the variable (the action interpreter).
struct ShakeSwitch {
    const char* id;
    const char* kind;
};
inline constexpr ShakeSwitch kShakeSwitches[] = {
    {"SHAKE_SCREEN", "screen"},
    {"SHAKE_ELEVATOR", "elevator"},
};

// The variable triggers (VariableTriggers): set to "true", the looping shake.
inline constexpr const char* kFinalEscapeSwitch = "RV_FINAL_ESCAPE";
// Whatever it is set to is the kind of shake.
inline constexpr const char* kScreenShakeSwitch = "SCREEN_SHAKE";
// A name holding it adds the journal page named after its first "_".
inline constexpr const char* kJournalPageMark = "PAGE_";
// Set to anything: the puzzle shown is won.
inline constexpr const char* kPhoneCallSwitch = "LX_PHONE_CALL_MADE";
// Set to anything: the profile is written and the game goes to the menu.
inline constexpr const char* kBonusStoryEndSwitch = "END_OF_HL_G_LX";
inline constexpr const char* kStoryEndSwitch = "END_OF_HL_G";

}  // namespace story
