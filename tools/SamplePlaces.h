#pragma once

#include <cmath>
#include <numbers>

namespace QV::sample {

// Where the sample art puts what a player clicks, in screen pixels. The art is
// drawn at these places, and the recorded play-through clicks them.
struct Place {
    float x;
    float y;
    float width;
    float height;
    int centreX() const { return static_cast<int>(x + width / 2); }
    int centreY() const { return static_cast<int>(y + height / 2); }
    // The same place in a panel that the game puts at (left, top).
    constexpr Place within(float left, float top) const { return {x + left, y + top, width, height}; }
};

// The main menu's buttons, one below the other.
inline constexpr float kMenuButtonX = 382;
inline constexpr float kMenuButtonTop = 195;
inline constexpr float kMenuButtonStep = 66;
// The buttons in their order: play, options, credits, sneak peek, quit.
inline constexpr Place menuButton(int index) {
    return {kMenuButtonX, kMenuButtonTop + kMenuButtonStep * static_cast<float>(index), 260, 56};
}
inline constexpr Place kMenuPlay = menuButton(0);
inline constexpr Place kMenuOptions = menuButton(1);
inline constexpr Place kMenuCredits = menuButton(2);
inline constexpr Place kMenuSneakPeek = menuButton(3);
inline constexpr Place kMenuQuit = menuButton(4);
// The player's name under the menu, which opens the player list.
inline constexpr Place kMenuChangeProfile{780, 690, 220, 44};

// The player list, which the game puts at (332, 132), and its rows; places in it.
inline constexpr float kProfileListX = 332;
inline constexpr float kProfileListY = 132;
inline constexpr float kProfileRowX = 24;
inline constexpr float kProfileRowTop = 84;
inline constexpr float kProfileRowStep = 58;
inline constexpr Place profileRow(int index) {
    return {kProfileRowX, kProfileRowTop + kProfileRowStep * static_cast<float>(index), 268, 48};
}
inline constexpr Place kProfileNew{20, 392, 104, 44};
inline constexpr Place kProfileDelete{128, 392, 104, 44};
inline constexpr Place kProfileSelect{236, 392, 104, 44};
inline constexpr Place kProfileBack{110, 446, 140, 40};
// The name panel for a new player, which the game puts at (287, 285), and its Cancel.
inline constexpr float kProfileNewX = 287;
inline constexpr float kProfileNewY = 285;
inline constexpr Place kProfileNewCancel{240, 150, 150, 44};
// The credits, which the game puts at (80, 50), and their close button.
inline constexpr float kCreditsX = 80;
inline constexpr float kCreditsY = 50;
inline constexpr Place kCreditsClose{796, 20, 48, 48};

// The options panel, which the game puts at (264, 194) from the menu and at
// (264, 140) from the pause menu; places in it.
inline constexpr float kOptionsX = 264;
inline constexpr float kOptionsFromMenuY = 194;
inline constexpr float kOptionsFromPauseY = 140;
inline constexpr Place kOptionsDone{173, 322, 150, 44};
inline constexpr Place kOptionsCursorArea{60, 232, 340, 36};
inline constexpr Place kOptionsWindowArea{60, 276, 340, 36};

// The pause menu, which the game puts at (364, 153); its buttons in it, one
// below the other.
inline constexpr float kPauseX = 364;
inline constexpr float kPauseY = 153;
inline constexpr Place kPauseResume{38, 96, 220, 56};
inline constexpr Place kPauseOptions{38, 170, 220, 56};
inline constexpr Place kPauseHelp{38, 244, 220, 56};
inline constexpr Place kPauseQuit{38, 318, 220, 56};

// The sneak peek, which the game puts at (75, 40), and its close button in it.
inline constexpr float kSneakPeekX = 75;
inline constexpr float kSneakPeekY = 40;
inline constexpr Place kSneakPeekClose{806, 20, 48, 48};

// The help screen over the game, and its close button.
inline constexpr Place kHelpClose{804, 140, 48, 48};
// The puzzles' own help, which the hint button opens in a full-screen puzzle.
inline constexpr Place kPuzzleInfoClose{804, 200, 48, 48};

// The inventory bar's slots, where the HUD puts them (the art leaves room),
// down to the screen's bottom edge; an item's small picture is square, its
// top left corner at the slot's, and its shadow lies 7 right and 5 below it.
inline constexpr Place inventorySlot(int index) { return {229 + 85 * static_cast<float>(index), 700, 80, 68}; }
inline constexpr float kSmallItemSize = 56;

// The HUD's hint button, with the skip button in its place while a puzzle
// runs, and the box of the label that names them, above it; the hint
// button's recharge runs over its frames.
inline constexpr Place kHudHintButton{850, 716, 150, 44};
inline constexpr Place kHudHintLabel{855, 668, 140, 24};
inline constexpr int kHintButtonFrames = 40;

// The HUD's strategy-guide tab, above the hint button; the HUD puts its art
// at x 841.
inline constexpr float kGuideButtonLeft = 841;
inline constexpr Place kHudGuide{841, 618, 170, 28};

// The found-item popup, which the game puts at (317, 81), and its OK button
// on the screen.
inline constexpr float kPopupX = 317;
inline constexpr float kPopupY = 81;
inline constexpr Place kPopupOk{kPopupX + 115, kPopupY + 436, 160, 44};
// The frame in the popup that shows the found item's large picture, which the
// game centres on (195, 253) of the popup when it is 180 pixels square.
inline constexpr Place kPopupItemFrame{95, 153, 200, 200};
inline constexpr float kLargeItemSize = 180;

// The HUD's menu button.
inline constexpr Place kHudMenu{24, 716, 150, 44};

// The village square.
inline constexpr Place kShopDoor{745, 340, 80, 130};
inline constexpr Place kLanternPost{440, 270, 140, 360};
inline constexpr Place kToLane{0, 470, 230, 150};
// Willow Lane.
inline constexpr Place kFlint{560, 580, 80, 54};
inline constexpr Place kToSquare{780, 320, 230, 150};
// The lantern shop.
inline constexpr Place kOilCan{560, 318, 110, 120};
inline constexpr Place kShopExit{412, 500, 200, 110};
inline constexpr Place kStrongbox{170, 360, 150, 120};
// After the first chapter: the door at the back to the store room.
inline constexpr Place kStoreRoomDoor{880, 330, 80, 130};

// The store room, a hidden-object scene: what its list asks for, and the way out.
struct HiddenThing {
    const char* name;
    Place place;
};
inline constexpr HiddenThing kStoreRoomThings[] = {
    {"bell", {150, 180, 70, 70}},   {"old_key", {640, 420, 70, 40}},    {"candle", {420, 150, 40, 90}},
    {"spectacles", {800, 560, 90, 40}}, {"teapot", {260, 470, 100, 80}},
};
inline constexpr Place kStoreRoomExit{412, 560, 200, 110};

// A close-up window: the frame's close button, on the screen.
inline constexpr Place kWindowClose{807, 30, 48, 48};

// Willow Lane's lamplighter, who stands by the pond.
inline constexpr Place kLamplighter{560, 288, 110, 260};
// A conversation's choices: the game puts line n at (160, 668 + 25 n) in the
// "dialog_options" clip, which the art moves up, clear of the HUD.
inline constexpr float kDialogueChoicesShift = -250;
inline constexpr Place dialogueChoice(int index) {
    return {160, 668 + kDialogueChoicesShift + 25 * static_cast<float>(index), 300, 20};
}
// The HUD's journal button, and the journal's close button in the book,
// which the game puts at (112, 100).
inline constexpr Place kJournalButton{24, 668, 150, 44};
inline constexpr float kJournalX = 112;
inline constexpr float kJournalY = 100;
inline constexpr Place kJournalClose{694, 14, 48, 48};
// The tabs on the book's left edge.
inline constexpr Place kJournalCluesTab{-40, 40, 44, 190};
inline constexpr Place kJournalIllusionsTab{-40, 260, 44, 190};

// The bonus content's selection book, which the game puts at (72, 30); places in it.
inline constexpr float kBookX = 72;
inline constexpr float kBookY = 30;
inline constexpr Place kBookClose{806, 14, 48, 48};
inline constexpr Place kBookBack{330, 630, 48, 48};
inline constexpr Place kBookForward{502, 630, 48, 48};
// The challenges page's two buttons and the extras page's three.
inline constexpr Place kBookPuzzles{120, 300, 260, 60};
inline constexpr Place kBookHiddenObjects{500, 300, 260, 60};
inline constexpr Place kBookWallpapers{120, 230, 260, 60};
inline constexpr Place kBookGallery{500, 230, 260, 60};
// On the left page, clear of the fold.
inline constexpr Place kBookGuide{120, 380, 260, 60};
// A replay page's entries, two a row, and the play button in a hidden-object entry.
inline constexpr Place bookEntry(int index) {
    return {40 + 420 * static_cast<float>(index % 2), 120 + 165 * static_cast<float>(index / 2), 380, 150};
}
inline constexpr Place kBookEntryPlay{240, 90, 120, 44};
// A puzzle entry's variant buttons, from 0.
inline constexpr Place bookVariant(int index) { return {20 + 64 * static_cast<float>(index), 90, 56, 44}; }
// A wallpaper entry (two side by side) and its size buttons, from 0.
inline constexpr Place bookWallpaper(int index) { return {40 + 420 * static_cast<float>(index), 120, 380, 300}; }
inline constexpr Place bookWallpaperSize(int index) { return {14 + 180 * static_cast<float>(index), 220, 172, 44}; }
// The gallery's five thumbnail slots and its large picture's top left.
inline constexpr Place bookGallerySlot(int index) { return {44 + 160 * static_cast<float>(index), 470, 150, 113}; }
inline constexpr float kBookPictureX = 220;
inline constexpr float kBookPictureY = 110;
// The music page's tracks, one below the other, and the play (or pause) and download buttons in one.
inline constexpr Place bookTrack(int index) { return {120, 130 + 110 * static_cast<float>(index), 640, 90}; }
inline constexpr Place kBookTrackPlay{560, 20, 56, 50};
inline constexpr Place kBookTrackDownload{500, 20, 56, 50};

// The strategy guide, over the whole screen: its buttons.
inline constexpr Place kGuideClose{930, 24, 48, 48};
inline constexpr Place kGuideBack{400, 668, 48, 48};
inline constexpr Place kGuideForward{576, 668, 48, 48};
inline constexpr Place kGuideHome{72, 670, 160, 44};
// The contents page's entries, one a chapter, centred one below the other.
inline constexpr int kGuideChapters = 5;
inline constexpr Place guideContentsEntry(int index) { return {262, 200 + 60 * static_cast<float>(index), 500, 36}; }

// The main menu's lantern in the corner, which opens the bonus content.
inline constexpr Place kMenuBonusArea{40, 500, 220, 220};
// The bonus content hub, full screen: the garden gate to the bonus chapter
// (under the vines while it is locked), the other buttons in a column.
inline constexpr Place kHubPlay{92, 200, 360, 330};
inline constexpr Place kHubPuzzles{612, 210, 300, 60};
inline constexpr Place kHubCaseFiles{612, 290, 300, 60};
inline constexpr Place kHubExtras{612, 370, 300, 60};
inline constexpr Place kHubMusic{612, 450, 300, 60};
inline constexpr Place kHubExit{612, 550, 300, 60};

// The case-file sheet over the hub, and its close button.
inline constexpr Place kCaseFileClose{822, 100, 48, 48};
// The main menu's More Games button, under the column of the others.
inline constexpr Place kMenuMoreGames{412, 556, 200, 48};
// The More Games panel, which the game puts at (100, 30): its close button and
// the four store buttons, two by two, in it.
inline constexpr float kMoreGamesX = 100;
inline constexpr float kMoreGamesY = 30;
inline constexpr Place kMoreGamesClose{760, 16, 48, 48};
inline constexpr Place storeButton(int index) {
    return {52 + 380 * static_cast<float>(index % 2), 110 + 270 * static_cast<float>(index / 2), 340, 240};
}

// The bonus chapter's gate: fifteen hidden illusions about the garden, and
// the old gate itself, which ends the chapter.
inline constexpr Place kBonusIllusions[] = {
    {80, 220, 56, 56},  {200, 330, 56, 56}, {90, 470, 56, 56},  {260, 560, 56, 56}, {330, 230, 56, 56},
    {560, 130, 56, 56}, {700, 200, 56, 56}, {860, 160, 56, 56}, {930, 320, 56, 56}, {780, 420, 56, 56},
    {880, 560, 56, 56}, {660, 590, 56, 56}, {480, 600, 56, 56}, {340, 420, 56, 56}, {650, 330, 56, 56},
};
inline constexpr Place kBonusGate{412, 250, 200, 300};

// The message box, which the game puts at (239, 235), and its one button in
// the middle, which closes it.
inline constexpr float kMessageBoxX = 239;
inline constexpr float kMessageBoxY = 235;
inline constexpr Place kMessageBoxCentre{193, 228, 160, 44};
// The buttons of a question: yes on the left, no on the right.
inline constexpr Place kMessageBoxLeft{50, 228, 160, 44};
inline constexpr Place kMessageBoxRight{336, 228, 160, 44};

// The store-room door's lamp lock, full screen: sixteen lamps in four rows of
// four, numbered 1 to 17 in row order without 13.
inline constexpr float kLampLockLeft = 308;
inline constexpr float kLampLockTop = 150;
inline constexpr float kLampSize = 90;
inline constexpr float kLampStep = 106;
inline constexpr Place lampTile(int number) {
    const int index = number < 13 ? number - 1 : number - 2;
    return {kLampLockLeft + kLampStep * static_cast<float>(index % 4),
            kLampLockTop + kLampStep * static_cast<float>(index / 4), kLampSize, kLampSize};
}

// The lantern shop's card cupboard, and its suit door, full screen: a board of
// 5 x 5 tiles with a knob at each inner corner, which turns the four tiles
// round it; the door's two halves cover the board until its pins are in.
inline constexpr Place kSuitCupboardPlace{30, 330, 120, 170};
inline constexpr float kSuitBoardLeft = 292;
inline constexpr float kSuitBoardTop = 130;
inline constexpr float kSuitTileSize = 84;
inline constexpr float kSuitTileStep = 88;
inline constexpr float kSuitButtonSize = 40;
inline constexpr Place suitTile(int column, int row) {
    return {kSuitBoardLeft + kSuitTileStep * static_cast<float>(column),
            kSuitBoardTop + kSuitTileStep * static_cast<float>(row), kSuitTileSize, kSuitTileSize};
}
// The knob between the tiles (column, row) and (column + 1, row + 1).
inline constexpr Place suitDoorButton(int column, int row) {
    const Place below = suitTile(column + 1, row + 1);
    const float gap = (kSuitTileStep - kSuitTileSize) / 2;
    return {below.x - gap - kSuitButtonSize / 2, below.y - gap - kSuitButtonSize / 2, kSuitButtonSize, kSuitButtonSize};
}
inline constexpr float kSuitClueX = 40;
inline constexpr float kSuitClueY = 180;
inline constexpr float kSuitDoorX = 262;
inline constexpr float kSuitDoorY = 100;
inline constexpr float kSuitDoorWidth = 500;
inline constexpr float kSuitDoorHalfHeight = 250;
// The pins' sockets in each half: centres this far from its sides, tops at kSuitPinY.
inline constexpr float kSuitPinLeft = 130;
inline constexpr float kSuitPinY = 100;
inline constexpr float kSuitPinSize = 64;
// Where a click on the closed door puts a pin in.
inline constexpr Place kSuitDoorKnock{462, 300, 100, 100};

// Willow Lane's rose cage and the basket of roses by the square's lantern,
// after the first chapter.
inline constexpr Place kRoseCagePlace{400, 400, 120, 160};
inline constexpr Place kRoseBasketPlace{600, 572, 90, 56};
// The rose cage, full screen: a board of 6 x 6 cells whose clues stand left
// of the rows and above the columns; the game puts a cell 60 right and 59
// below the one before it. The straps cover the board until the roses are in.
inline constexpr float kCageGridLeft = 334;
inline constexpr float kCageGridTop = 222;
inline constexpr float kCageCellSize = 54;
inline constexpr Place cageCell(int column, int row) {
    return {kCageGridLeft + 60 * static_cast<float>(column), kCageGridTop + 59 * static_cast<float>(row), kCageCellSize,
            kCageCellSize};
}
// Where a click with a rose puts it into the straps.
inline constexpr Place kCageStraps{432, 300, 160, 160};

// The square's dice table after the first chapter, and its puzzle, full
// screen: a board of 8 x 8 squares, rows from the top and columns from the
// left numbered from 1, the four white chips in a tray on the right, and the
// cloth round the board, which takes the gold chips and the loaded dice.
inline constexpr Place kDiceTablePlace{236, 486, 180, 104};
inline constexpr float kDiceBoardLeft = 288;
inline constexpr float kDiceBoardTop = 100;
inline constexpr float kDiceSquareSize = 56;
inline constexpr Place diceSquare(int row, int column) {
    return {kDiceBoardLeft + kDiceSquareSize * static_cast<float>(column - 1),
            kDiceBoardTop + kDiceSquareSize * static_cast<float>(row - 1), kDiceSquareSize, kDiceSquareSize};
}
inline constexpr Place diceWhiteChip(int n) { return {846, 130 + 90 * static_cast<float>(n - 1), 56, 56}; }
inline constexpr Place kDiceCloth{60, 200, 180, 200};

// The lantern shop's cellar trap door after the first chapter, and its
// puzzle, full screen: four rings of gems round the door's middle, each
// turned by its own knob in the column on the right; the skull gems go into
// the door's face.
inline constexpr Place kCellarDoorPlace{836, 478, 160, 92};
inline constexpr float kCellarCentreX = 440;
inline constexpr float kCellarCentreY = 300;
inline constexpr Place cellarKnob(int ring) { return {820, 110 + 110 * static_cast<float>(ring), 90, 90}; }
inline constexpr Place kCellarFace{340, 200, 200, 200};

// The strongbox's close-up, whose content the window puts at (192, 90): the
// dial, and the buttons 2 to 9 round it, clockwise from the top.
inline constexpr float kStrongboxContentX = 192;
inline constexpr float kStrongboxContentY = 90;
inline constexpr float kSafeDialX = 320;
inline constexpr float kSafeDialY = 240;
inline constexpr float kSafeButtonRadius = 125;
inline constexpr float kSafeButtonSize = 44;
// A button in the content.
inline Place safeButton(int digit) {
    const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(digit - 2) / 8;
    return {kSafeDialX + kSafeButtonRadius * std::sin(angle) - kSafeButtonSize / 2,
            kSafeDialY - kSafeButtonRadius * std::cos(angle) - kSafeButtonSize / 2, kSafeButtonSize, kSafeButtonSize};
}

}  // namespace QV::sample
