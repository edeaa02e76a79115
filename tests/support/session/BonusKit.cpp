/*
 * Draws rectangle-only art for the bonus screens and drives the game through them. BonusKit's
 * constructor moves the home folder into a temporary one and writes the art, which must be there
 * before openHub saves the profile, shows the main menu and opens the hub from it. Clicks and
 * hovers go through the frame driver, so they depend on screen rectangles from earlier frames. The
 * remaining helpers read the open screens or call their handlers directly, and cope with a hub
 * that isn't there. The destructor leaves the menu by starting a game and then ends that game.
 */
#include "tests/support/session/BonusKit.h"

#include <algorithm>

#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/TextField.h"
#include "game/app/GameState.h"
#include "game/app/ProfileFile.h"
#include "game/frontend/DialogueBox.h"
#include "game/session/Game.h"

namespace QV::test {

namespace {

bool listed(const std::vector<int>& numbers, int n) {
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

// A button symbol of that size: a face and its "over" face.
void button(QvfWriter& art, const std::string& symbol, float width, float height) {
    // The symbol's name also names its hover face: "navButton" gets the symbol "navButton_over",
    // placed as a child called "over".
    QvfSprite& face = art.symbol(symbol);
    face.shape(0).rect(0, 0, width, height, {90, 90, 110, 255});
    face.child(symbol + "_over", "over");
    art.symbol(symbol + "_over").shape(0).rect(0, 0, width, height, {150, 150, 180, 255});
}

// A text placeholder "<clip>_marker" in a clip, its box centred at (x, y).
void marker(QvfWriter& art, QvfSprite& clip, const std::string& clipName, float x, float y) {
    clip.child("markerBox", clipName + "_marker").place(x, y);
    QvfSprite& box = art.symbol("markerBox");
    // Markers share one "markerBox" symbol, so it is filled on the first call only. Filling it
    // again would stack up duplicate children.
    if (!box.elements.empty()) return;
    box.child("markerText", "box");
    // The rectangle runs from -20 to 20 and from -8 to 8, which is what makes the placed point its
    // centre. Zero alpha keeps it invisible.
    art.symbol("markerText").shape(0).rect(-20, -8, 40, 16, {0, 0, 0, 0});
}

// A sprite symbol holding a rectangle only.
void plain(QvfWriter& art, const std::string& symbol, float width, float height, QvfColour colour) {
    art.symbol(symbol).shape(0).rect(0, 0, width, height, colour);
}

}  // namespace

QvfWriter bonusHubArt() {
    QvfWriter art;
    // This reference is used while later calls add more symbols, so the writer must keep its
    // sprites in place as it grows. The other art functions rely on the same thing.
    QvfSprite& content = art.sprite("content");
    content.shape(0).rect(0, 0, 1024, 768, {20, 20, 30, 255});
    const char* buttons[] = {"play", "puzzles", "casefiles", "extras", "music", "exit"};
    // The buttons share one symbol and differ by child name. They stand 80 apart, from "play" at y
    // 100 to "exit" at y 500.
    for (int i = 0; i < 6; ++i) content.child("hubButton", buttons[i]).place(100, 100 + 80 * i);
    button(art, "hubButton", 160, 50);
    // The vines lie over "play" and shake over nine frames.
    content.child("vines", "Anim_Vines").place(100, 100);
    // Ten frames, with a stop on the first, so the vines rest at frame 0 until something plays
    // them.
    QvfSprite& vines = art.sprite("vines", 10).stop(0);
    for (int f = 0; f < 10; ++f) vines.shape(f).rect(0, 0, 160, 50, {30, 120, 40, 255});
    plain(art, "foreground", 1024, 100, {10, 10, 10, 255});
    // 100 high at y 668, it reaches exactly to the bottom of the 768 high screen.
    content.child("foreground", "foregroud").place(0, 668);
    // Drawn over everything: only its mouse input being off lets the buttons take clicks.
    plain(art, "rainDrops", 1024, 768, {200, 200, 255, 30});
    content.child("rainDrops", "rain").place(0, 0);
    return art;
}

QvfWriter caseFileArt() {
    QvfWriter art;
    QvfSprite& content = art.sprite("content");
    content.shape(0).rect(0, 0, 800, 600, {230, 220, 190, 255});
    content.child("closeButton", "close").place(700, 20);
    button(art, "closeButton", 60, 30);
    for (int n = 1; n <= 6; ++n) {
        std::string name = "text" + std::to_string(n);
        // The clips stand 80 apart, from y 160 for text1 to y 560 for text6, within the sheet's
        // height of 600.
        content.child(name + "Clip", name).place(400, 80 + 80 * n);
        // The placeholder is named after the child, not its symbol: "text1" holds "text1_marker".
        marker(art, art.symbol(name + "Clip"), name, 0, 0);
    }
    return art;
}

QvfWriter selectionBookArt(const BookLayout& layout) {
    QvfWriter art;
    QvfSprite& content = art.sprite("content");
    content.shape(0).rect(0, 0, 880, 700, {60, 40, 30, 255});
    // Seven children share one symbol that is drawn further down. Children refer to symbols by
    // name, so the order of the two doesn't matter.
    for (const char* bg : {"bg_puzzle", "bg_ho", "bg_concept", "bg_wallapaper", "bg_extras", "bg_music", "bg_challenges"})
        content.child("backdrop", bg).place(0, 0);
    plain(art, "backdrop", 880, 700, {80, 60, 40, 255});
    button(art, "navButton", 60, 30);
    button(art, "pageButton", 200, 50);
    button(art, "smallButton", 60, 30);

    auto page = [&](const std::string& name) -> QvfSprite& {
        // Pages lie on top of each other at the origin, with the heading at x 440, the middle of
        // the 880 wide book.
        content.child("page_" + name, name).place(0, 0);
        QvfSprite& clip = art.sprite("page_" + name);
        marker(art, clip, name, 440, 40);
        return clip;
    };
    // A labelled button as its own symbol, so that its placeholder is named after it.
    auto labelled = [&](QvfSprite& in, const std::string& name, float x, float y, float width, float height) {
        std::string symbol = "labelled_" + name;
        in.child(symbol, name).place(x, y);
        QvfSprite& face = art.symbol(symbol);
        // A name used again, such as "play" in the hidden object entries, places the symbol
        // already drawn. The size passed with a repeated name is ignored, so it should match the
        // first.
        if (!face.elements.empty()) return;
        face.shape(0).rect(0, 0, width, height, {90, 90, 110, 255});
        face.child(symbol + "_over", "over");
        plain(art, symbol + "_over", width, height, {150, 150, 180, 255});
        marker(art, face, name, width / 2, height / 2);
    };

    QvfSprite& challenges = page("challenges");
    labelled(challenges, "puzzle", 100, 200, 200, 50);
    labelled(challenges, "ho", 100, 300, 200, 50);
    QvfSprite& extras = page("extras");
    labelled(extras, "wallpaper", 100, 200, 200, 50);
    labelled(extras, "gallery", 100, 300, 200, 50);
    labelled(extras, "strategyguide", 100, 400, 200, 50);

    // Entries sit at six places; the paging shows one page of them at a time.
    auto lockName = [](const std::string& entry) { return "lock" + entry.substr(entry.size() - 3); };
    QvfSprite& puzzles = page("puzzle");
    for (int n = 1; n <= 4; ++n) {
        std::string entry = "puz_" + std::to_string(n);
        // Two columns 400 apart and two rows 250 apart: entry 4 lands at (460, 350).
        puzzles.child(entry, entry).place(60 + ((n - 1) % 2) * 400, 100 + ((n - 1) / 2) * 250);
        QvfSprite& e = art.sprite(entry);
        e.shape(0).rect(0, 0, 360, 200, {70, 50, 40, 255});
        marker(art, e, entry, 180, 30);
        // The lock's name is built from the entry's last three characters: "puz_1" gives
        // "lockz_1". An entry name shorter than three would make substr throw.
        e.child("lockPicture", lockName(entry)).place(300, 10);
        // Steps of 85 with buttons 70 wide put the fourth at x 275 to 345, inside the 360 wide
        // entry.
        for (int v = 1; v <= 4; ++v) e.child("variant", "play_" + std::to_string(v)).place(20 + (v - 1) * 85, 100);
    }
    plain(art, "lockPicture", 30, 30, {200, 200, 0, 255});
    QvfSprite& variant = art.sprite("variant");
    variant.shape(0).rect(0, 0, 70, 40, {90, 90, 110, 255});
    variant.child("variantUp", "up");
    variant.child("variantOver", "over");
    plain(art, "variantUp", 70, 40, {120, 60, 60, 255});
    plain(art, "variantOver", 70, 40, {160, 160, 200, 255});

    QvfSprite& scenes = page("ho");
    for (int n = 1; n <= layout.hiddenObjectEntries; ++n) {
        std::string entry = "ho_" + std::to_string(n);
        // Six places in rows of three, reused from the seventh entry on: entry 5 sits at (320,
        // 340), and entry 7 shares the place of entry 1.
        int slot = (n - 1) % 6;
        scenes.child(entry, entry).place(60 + (slot % 3) * 260, 120 + (slot / 3) * 220);
        QvfSprite& e = art.sprite(entry);
        e.shape(0).rect(0, 0, 240, 180, {70, 50, 40, 255});
        marker(art, e, entry, 120, 30);
        // With two digits the underscore comes first: "ho_12" gives "lock_12", while "ho_1" gives
        // "locko_1".
        e.child("lockPicture", lockName(entry)).place(200, 10);
        if (!listed(layout.hoWithoutPlay, n)) labelled(e, "play", 70, 100, 100, 40);
    }

    QvfSprite& wallpapers = page("wallpaper");
    for (int n = 1; n <= layout.wallpapers; ++n) {
        std::string entry = "wallpaper_" + std::to_string(n);
        int slot = (n - 1) % 6;
        wallpapers.child(entry, entry).place(60 + (slot % 3) * 260, 120 + (slot / 3) * 220);
        QvfSprite& e = art.sprite(entry);
        // The preview has the same child name as the entry holding it, so a search by that name
        // can meet either, depending on where it starts.
        if (!listed(layout.wallpapersWithoutPreview, n)) e.child("preview", entry).place(0, 0);
        // Steps of 60 with buttons 55 wide end at x 235, within the preview's width of 240.
        for (int k = 1; k <= 4; ++k) labelled(e, "size_" + std::to_string(k), (k - 1) * 60.0f, 140, 55, 30);
    }
    plain(art, "preview", 240, 130, {100, 140, 180, 255});

    QvfSprite& music = page("music");
    // A decoration before the tracks: each track's title follows its place among the page's children.
    plain(art, "notes", 100, 40, {0, 0, 0, 255});
    music.child("notes", "music_notes").place(700, 20);
    for (int n = 1; n <= 6; ++n) {
        std::string entry = "track_" + std::to_string(n);
        music.child(entry, entry).place(60, 80 + (n - 1) * 95);
        QvfSprite& e = art.sprite(entry);
        e.child("trackBack", "background").place(0, 0);
        e.child("trackFront", "foreground").place(0, 0);
        marker(art, e, entry, 200, 40);
        // "play" and "pause" cover the same spot, so which of them a click reaches depends on
        // which is shown.
        e.child("smallButton", "play").place(500, 25);
        e.child("smallButton", "pause").place(500, 25);
        e.child("smallButton", "download").place(600, 25);
    }
    plain(art, "trackBack", 700, 80, {50, 50, 70, 255});
    plain(art, "trackFront", 700, 10, {90, 90, 120, 255});

    QvfSprite& gallery = page("gallery");
    plain(art, "galleryText", 300, 40, {0, 0, 0, 255});
    gallery.child("galleryText", "gallerytext_lang_").place(500, 600);
    // Five slots 160 apart and 150 wide, from x 40 to x 830, leave gaps of 10 between them.
    for (int i = 1; i <= 5; ++i) gallery.child("slot", "thumbnail_" + std::to_string(i)).place(40 + (i - 1) * 160, 520);
    QvfSprite& slot = art.sprite("slot");
    slot.child("slotTarget", "target").place(5, 5);
    slot.child("slotUp", "up").place(0, 0);
    slot.child("slotOver", "over").place(0, 0);
    plain(art, "slotTarget", 10, 10, {255, 0, 0, 255});
    plain(art, "slotUp", 150, 110, {0, 0, 0, 40});
    plain(art, "slotOver", 150, 110, {255, 255, 255, 60});
    gallery.child("pictures", "thumbnails").place(0, 0);
    QvfSprite& pictures = art.sprite("pictures");
    // The numbers come from the layout and may have gaps; the pictures all start at the origin of
    // their container.
    for (int n : layout.galleryPictures) pictures.child("thumb", "fullscreen_" + std::to_string(n)).place(0, 0);
    plain(art, "thumb", 130, 95, {150, 120, 90, 255});
    plain(art, "largeTarget", 10, 10, {0, 255, 0, 255});
    gallery.child("largeTarget", "large_target").place(300, 200);
    QvfSprite& counter = art.sprite("counter");
    // Named "page" like the child placed below, not "counter" like its symbol, so the placeholder
    // becomes "page_marker".
    marker(art, counter, "page", 0, 0);
    gallery.child("counter", "page").place(440, 480);

    content.child("navButton", "nav_back").place(20, 650);
    content.child("navButton", "nav_forward").place(800, 650);
    content.child("navButton", "close").place(810, 10);
    return art;
}

// These initialisers read folder, so it has to be declared ahead of home, configHome and files.
// Members are built in order of declaration, whatever the order here.
BonusKit::BonusKit()
    : home("HOME", folder / "home"), configHome("XDG_CONFIG_HOME", folder / "home/.config"),
      files(folder.path() + "/") {
    // The XDG user folders file, found through the two overridden variables. "$HOME" is written
    // literally and left for the reader of the file to expand.
    folder.write("home/.config/user-dirs.dirs",
                 "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
    folder.makeFolder("home/Docs");
    folder.makeFolder("home/Tunes");
    // Copies the game asks for then really reach the disk, where a test can look at the files.
    driver->platform.realCopies = true;
    writeArt("data/swf/Bonus_Content.qvf", bonusHubArt());
    writeArt("data/swf/GUI_casefile.qvf", caseFileArt());
    writeBook(BookLayout{});
    // An area is made only where the application object has none, so an existing one isn't
    // replaced.
    if (main && !main->gameArea) {
        main->gameArea = new DisplayObjectContainer();
        main->gameArea->name = "_gameArea";
        main->addChild(main->gameArea);
    }
}

BonusKit::~BonusKit() {
    if (main) {
        // Starting a game is the one way the application object lets its menu go.
        if (menu()) main->startGame();
        // startGame may have made a new game, so the pointer is fetched again before endGame()
        // runs.
        game = currentGame();
        endGame();
        if (main->gameArea) {
            // Deletion is put off, so the application object's pointer is cleared at once and one
            // more frame runs afterwards.
            main->gameArea->removeAndDeleteLater();
            main->gameArea = nullptr;
        }
        frame();
    }
    // Done in the body, before the kit's own members are destroyed, so that the services hold the
    // manager in tables from then on.
    services().fileManager = &tables.fileManager;
}

void BonusKit::openHub(const std::vector<std::pair<std::string, std::string>>& variables) {
    // Stored as a profile holds them: the end-of-story variables' triggers would leave for the menu.
    for (const auto& [name, value] : variables) gameState().variables[String(name.c_str())] = String(value.c_str());
    saveProfile();
    // The variables are saved to the profile even when there is no application object to show a
    // menu.
    if (!main) return;
    main->showMainMenu();
    if (menu()) menu()->openBonusContent(0);
    wait(600);
}

void BonusKit::click(DisplayObject* object) {
    // A failed ASSERT returns from this function only; the calling test carries on unless it
    // checks for the failure itself.
    ASSERT_TRUE(object);
    hover(object);
    // Press and release each get a frame, so the runtime steps once with the button held down.
    driver->press();
    frame();
    driver->release();
    frame();
    wait(250);
}

void BonusKit::hover(DisplayObject* object) {
    ASSERT_TRUE(object);
    const Rect& r = object->screenRect;
    // Aims at the middle: a rectangle at (100, 100) of 160 x 50 gives (180, 125). An object that
    // hasn't been laid out yet would be aimed at through an outdated rectangle.
    driver->movePointer(r.x + r.width / 2, r.y + r.height / 2);
    frame();
}

// Collects the hub's current pointers and values in one struct. It is a snapshot that doesn't
// follow later changes, so take a new one after a step that may change page or close a screen.
// Without a hub the view keeps its defaults.
BonusView BonusKit::viewOf(BonusContent* hub) {
    BonusView view;
    if (!hub) return view;
    view.hubClip = hub->hubClip;
    view.caseFile = hub->caseFile;
    view.messageBox = hub->messageBox;
    view.guide = hub->guide;
    const BonusBook& book = hub->selection;
    view.book = book.book;
    view.bookDimmer = book.bookDimmer;
    view.pageIndex = book.pageIndex;
    view.pageItemCount = book.pageItemCount;
    // Each page's clip, and the list it pages through where it has one.
    auto read = [](const BonusPage& page, DisplayObjectContainer*& clip, Array<DisplayObject*>* list) {
        clip = page.pageClip();
        if (list) *list = page.entries();
    };
    read(book.challenges, view.challengesPage, nullptr);
    read(book.extras, view.extrasPage, nullptr);
    read(book.puzzleReplays, view.puzzlePage, &view.puzzleEntries);
    read(book.hiddenObjectReplays, view.hiddenObjectPage, &view.hiddenObjectEntries);
    read(book.wallpapers, view.wallpaperPage, &view.wallpaperEntries);
    read(book.gallery, view.galleryPage, &view.galleryEntries);
    read(book.music, view.musicPage, &view.trackEntries);
    view.galleryPicture = book.gallery.picture;
    return view;
}

void BonusKit::dismissHubMessage() {
    BonusContent* h = hub();
    // Calls the handler directly instead of clicking, so it works wherever the pointer is and
    // whether or not input is allowed.
    if (h && h->messageBox) h->closeMessage(nullptr);
}

void BonusKit::leaveHub() {
    if (BonusContent* h = hub()) h->onExit(nullptr);
}

DisplayObject* BonusKit::inBook(const std::string& path) const {
    // The path starts at the book's clip, whereas inHub starts at the hub itself. A closed book
    // gives null.
    BonusContent* h = hub();
    return h && h->selection.book ? findPath(h->selection.book, path) : nullptr;
}

DisplayObject* BonusKit::inHub(const std::string& path) const {
    BonusContent* h = hub();
    return h ? findPath(h, path) : nullptr;
}

std::string BonusKit::textOf(DisplayObject* object) const {
    DisplayObjectContainer* container = object ? object->asContainer() : nullptr;
    auto* field = dynamic_cast<TextField*>(container ? container->getChildByName("text_tag", true) : nullptr);
    // "(none)" stands for a null object, a leaf, or a container without a text field called
    // "text_tag", which keeps these apart from a field whose text is empty.
    return field ? text(field->getText()) : "(none)";
}

std::string BonusKit::hubMessage() const {
    BonusContent* h = hub();
    DialogueBox* box = h ? h->messageBox : nullptr;
    // Empty when no complete message box is open. A box whose message has no text field gives
    // "(none)" instead, from textOf.
    return box && box->art && box->message ? textOf(box->message) : "";
}

}  // namespace QV::test
