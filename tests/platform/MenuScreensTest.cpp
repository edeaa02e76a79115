// The main menu, the profile screens, the options and the pause menu,
// driven through the real runtime with art written as ".qvf" files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/display/TextField.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "game/frontend/DialogueBox.h"
#include "game/frontend/Menu.h"
#include "game/frontend/MenuCreateProfile.h"
#include "game/frontend/MenuOptions.h"
#include "game/frontend/MenuPause.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/InventoryItem.h"
#include "game/session/InventorySlots.h"
#include "tests/platform/MainRunKit.h"
#include "tests/support/QvfWriter.h"

namespace QV::test {
namespace {

// Runs the real game in a child process and checks the screens by clicking on them. The art
// writers put simple symbols at known places in the temporary folder, and the At constants are the
// centres of those symbols in stage coordinates, so an art position and its constant must change
// together. A test hands start an optional function that prepares saved files and a lambda that
// drives the game and reports values with say. The parent then reads them back through finish and
// said, and looks at the files left in the save folder.
const std::string kSaveFolder = "xdg/Tarn Studios/Hollow Lanterns - Gallantry LX/";

// A button symbol: a grey face of that size with its "over" child.
void buttonSymbol(QvfWriter& art, const std::string& symbol, float width, float height) {
    // The symbol name also names the highlight: "button" gets a child of symbol "button_over"
    // under the instance name "over". The child is placed by name before its own symbol is drawn
    // two lines later.
    QvfSprite& button = art.sprite(symbol);
    button.shape(0).rect(0, 0, width, height, {120, 120, 120, 255});
    button.child(symbol + "_over", "over");
    art.sprite(symbol + "_over").shape(0).rect(0, 0, width, height, {200, 200, 200, 255});
}

// The list panel at (332, 132): five rows of 200 x 30 at (20, 50 + 40 n),
// the buttons in a line at y 260, scrolling beside the rows, "close" at the top.
void writeProfileArt(TempFolder& folder) {
    QvfWriter select;
    QvfSprite& content = select.sprite("content");
    content.shape(0).rect(0, 0, 400, 320, {30, 30, 40, 255});
    // Row n has its top at 50 + 40 * (n - 1), so the rows start at y 50, 90, 130, 170 and 210,
    // with gaps of 10 between them. row() below repeats this sum.
    for (int n = 1; n <= 5; ++n) {
        std::string row = "profile" + std::to_string(n);
        content.child(row, row).place(20, 50 + 40 * (n - 1));
        QvfSprite& rowSymbol = select.sprite(row);
        rowSymbol.shape(0).rect(0, 0, 200, 30, {60, 60, 60, 255});
        rowSymbol.child("background", row + "_background");
        rowSymbol.child("marker", row + "_marker").place(100, 15);
    }
    select.sprite("background").shape(0).rect(0, 0, 200, 30, {90, 90, 120, 255});
    // The marker's box is fully transparent and centred on the marker's origin. With the marker at
    // (100, 15), the middle of a row, it covers x 10 to 190 and y 5 to 25, which gives an area
    // inside the row without drawing anything.
    select.sprite("marker").child("markerBox", "box");
    select.sprite("markerBox").shape(0).rect(-90, -10, 180, 20, {0, 0, 0, 0});
    const char* buttons[][1] = {{"new"}, {"select"}, {"delete"}};
    float x = 20;
    // The buttons land at x 20, 120 and 220. They are 60 x 30, so their centres are at x 50, 150
    // and 250 and y 275, the offsets used by kNew, kSelect and kDelete.
    for (const auto& b : buttons) {
        content.child("button", b[0]).place(x, 260);
        x += 100;
    }
    content.child("button", "scroll_up").place(240, 50);
    content.child("button", "scroll_down").place(240, 200);
    content.child("button", "close").place(330, 0);
    buttonSymbol(select, "button", 60, 30);
    select.save(folder, "data/swf/GUI_ProfileSelect.qvf");

    // The name panel at (287, 285): the name's place, "select" and "close".
    QvfWriter name;
    QvfSprite& panel = name.sprite("content");
    panel.shape(0).rect(0, 0, 300, 140, {30, 30, 40, 255});
    panel.child("profile", "profile").place(0, 0);
    // The transparent box around this marker spans x 50 to 250 and y 30 to 50 of the panel, clear
    // of the buttons that start at y 80.
    name.sprite("profile").child("marker", "profile_marker").place(150, 40);
    name.sprite("marker").child("markerBox", "box");
    name.sprite("markerBox").shape(0).rect(-100, -10, 200, 20, {0, 0, 0, 0});
    panel.child("button", "select").place(20, 80);
    panel.child("button", "close").place(200, 80);
    buttonSymbol(name, "button", 60, 30);
    name.save(folder, "data/swf/GUI_ProfileNew.qvf");
}

// Stage points of the screens' parts.
struct At {
    int x, y;
};
// Gives the centre of visible row n, counted from 1 and not from the start of the profile list:
// row(1) is (452, 197) and row(5) is (452, 357). After scrolling, the same point holds another
// profile.
At row(int n) { return {332 + 120, 132 + 50 + 40 * (n - 1) + 15}; }
const At kNew{332 + 50, 132 + 275};
const At kSelect{332 + 150, 132 + 275};
const At kDelete{332 + 250, 132 + 275};
const At kScrollDown{332 + 270, 132 + 215};
const At kScrollUp{332 + 270, 132 + 65};
// The button at (20, 80) is 60 x 30, so its centre is (50, 95) inside the panel and (337, 380) on
// the stage.
const At kNameSelect{287 + 50, 285 + 95};
const At kNameClose{287 + 230, 285 + 95};
// The message box's built-in panel at (239, 235).
const At kBoxCentre{239 + 273, 235 + 250};
// The two answers lie 130 in from either edge of the 546 wide panel, at x 369 and x 655. The tests
// use the left one for yes and the right one for no; a box with a single answer is closed at its
// centre, x 512.
const At kBoxLeft{239 + 130, 235 + 250};
const At kBoxRight{239 + 546 - 130, 235 + 250};

// The menu: "play", "options" and "change_profile" down the left, "exit" below.
void writeMenuArt(TempFolder& folder) {
    QvfWriter menu;
    QvfSprite& content = menu.sprite("content");
    content.shape(0).rect(0, 0, 1024, 768, {10, 10, 20, 255});
    const char* names[] = {"play", "options", "change_profile", "exit"};
    // The tops are at y 100, 180, 260 and 340. Half of the 160 x 50 button added to (40, 100)
    // gives (120, 125), which is kPlay; the other three follow 80 apart.
    for (int i = 0; i < 4; ++i) content.child("button", names[i]).place(40, 100 + 80 * i);
    buttonSymbol(menu, "button", 160, 50);
    menu.save(folder, "data/swf/GUI_MainMenu.qvf");
}
const At kPlay{120, 125};
const At kOptions{120, 205};
const At kChangeProfile{120, 285};
const At kExit{120, 365};

// Turns a user's actions into window messages and runs some frames after them, so that the game
// has handled the input before the test reads its state.
struct MenuRun : Driver {
    void clickAt(At at) {
        click(at.x, at.y);
        // Past the runtime's filter of releases in quick succession.
        frames(8);
    }
    void type(const std::string& text) {
        // The cast keeps a character above 127 from being sign-extended into a negative message
        // value. The whole text is sent before a frame runs.
        for (char c : text) send(kMsgChar, static_cast<unsigned char>(c));
        frames(1);
    }
    void enter() {
        // Enter arrives as key down, character and key up, as a real keyboard would deliver it,
        // with no frame in between.
        send(kMsgKeyDown, 0x0D);
        send(kMsgChar, 0x0D);
        send(kMsgKeyUp, 0x0D);
        frames(2);
    }
    void backspaces(int count) {
        // The count may be larger than the text: the first test sends 20 to a field of nine
        // characters to be sure it is empty.
        for (int i = 0; i < count; ++i) send(kMsgChar, 0x08);
        frames(1);
    }
    // Long enough for any of the screens' fades.
    void settle() { frames(20); }
};

MenuRun& as(Driver& driver) { return static_cast<MenuRun&>(driver); }

Menu* menu() { return Main::getInstance()->getMenu(); }
// Null means either that there is no menu or that no profile screen is open, so callers test the
// result before they reach into it.
MenuCreateProfile* screen() { return menu() ? menu()->profileScreen : nullptr; }
std::string typed() {
    MenuCreateProfile* s = screen();
    // The marker text keeps a missing field apart from an empty one. The returned string is built
    // before the temporary text behind c_str() goes away.
    return s && s->nameField ? s->nameField->getText().c_str() : "<no field>";
}
// A box object can exist without being on show, so its art decides the answer. The menu and the
// profile screen own separate boxes.
std::string boxShown() {
    Menu* m = menu();
    DialogueBox* box = m ? m->dialogueBox : nullptr;
    // The profile screen's box takes precedence when it has art; otherwise the menu's box is still
    // the one looked at.
    if (MenuCreateProfile* s = screen())
        if (s->dialogueBox && s->dialogueBox->art) box = s->dialogueBox;
    return box && box->art ? "box" : "none";
}

class MenuScreensTest : public MainStartTest {
protected:
    // The art has to be in the folder before a test calls start. The options and pause art is not
    // written here, so a test that opens those panels calls writeOptionsArt first.
    void SetUp() override {
        MainStartTest::SetUp();
        writeProfileArt(folder);
        writeMenuArt(folder);
    }
    // Adds ".txt" to the name, whereas savedText takes the complete file name, such as
    // "backup.txt".
    bool saved(const std::string& name) { return folder.exists(kSaveFolder + name + ".txt"); }
    std::string savedText(const std::string& name) { return folder.read(kSaveFolder + name); }
};

// Profiles written before the program starts, the first one current.
std::function<void()> profilesNamed(std::vector<std::string> names) {
    // The names are captured by copy because the returned function runs later, inside start, when
    // the caller's vector may be gone.
    return [names] {
        createDirectories(profileFolder());
        for (const std::string& name : names) {
            // The state is reset before each profile is created, so that one profile does not
            // begin with what the previous one left behind.
            resetGameState();
            createProfile(name.c_str());
        }
        // The guard is needed because front() on an empty vector is undefined.
        if (!names.empty()) setCurrentProfile(names.front().c_str());
    };
}

// No preparing function is passed, so the game finds no profile and must ask for a name. The test
// then goes through an empty, a reserved, a valid and a duplicate name in one run, and each step
// relies on the panel the previous one left open or closed.
TEST_F(MenuScreensTest, AFirstStartOpensTheNamePanelAndTakesOnlyANameThatMayBeAProfile) {
    ChildProcess child = start(Machine{}, nullptr, [](Driver& d) {
        MenuRun& run = as(d);
        run.settle();
        say("screen", screen() != nullptr);
        say("namePanel", screen() && screen()->newClip != nullptr);
        say("buttons", menu()->buttonsActive);
        run.enter();  // an empty name does nothing
        say("emptyKept", screen() != nullptr);
        run.clickAt(kNameClose);  // dimmed: a first profile must be made
        say("closeIgnored", screen() && screen()->newClip != nullptr);
        run.type("Ann Lee-10xyz");  // no space or dash; nine characters at most
        say("typed", typed());
        run.backspaces(20);
        run.type("BackUp");  // the backup file's name, in another case
        run.enter();
        run.settle();
        say("reserved", boxShown());
        run.clickAt(kBoxCentre);
        run.settle();
        // A refused name stays in the field, so it is cleared before the next one is typed; nine
        // is the longest it can be.
        run.backspaces(9);
        run.type("Ann");
        // This name is accepted with the button, while the refused ones are sent with Enter, so
        // both ways of confirming are used.
        run.clickAt(kNameSelect);
        run.settle();
        say("afterAccept", screen() != nullptr);
        say("current", gameSession().currentProfile.c_str());
        say("buttonsAfter", menu()->buttonsActive);
        say("label", menu()->getProfileName().c_str());
        // A second profile whose name differs only in case is refused.
        run.clickAt(kChangeProfile);
        run.settle();
        run.clickAt(kNew);
        run.settle();
        run.type("aNN");
        run.enter();
        run.settle();
        say("duplicate", boxShown());
        run.clickAt(kBoxCentre);
        run.settle();
        say("typedAfterRefusal", typed());
        run.clickAt(kNameClose);  // with a profile the panel can be left
        run.settle();
        say("nameClosed", screen() && screen()->newClip == nullptr);
    });
    // The lambda ran in the other process, so its results come back only as printed text. That is
    // why flags are compared with "1" and "0".
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["screen"], "1") << out;
    EXPECT_EQ(v["namePanel"], "1");
    EXPECT_EQ(v["buttons"], "0");
    EXPECT_EQ(v["emptyKept"], "1");
    EXPECT_EQ(v["closeIgnored"], "1");
    // Without the space and the dash the input is "AnnLee10xyz", eleven characters; the first nine
    // are kept and "yz" is dropped.
    EXPECT_EQ(v["typed"], "AnnLee10x");
    EXPECT_EQ(v["reserved"], "box");
    EXPECT_EQ(v["afterAccept"], "0");
    EXPECT_EQ(v["current"], "Ann");
    EXPECT_EQ(v["buttonsAfter"], "1");
    EXPECT_EQ(v["label"], "Ann");
    EXPECT_EQ(v["duplicate"], "box");
    EXPECT_EQ(v["typedAfterRefusal"], "aNN");
    EXPECT_EQ(v["nameClosed"], "1");
    EXPECT_TRUE(saved("Ann"));
    // This relies on a file system that tells upper from lower case, because "Ann.txt" does exist
    // at this point.
    EXPECT_FALSE(saved("aNN"));
    EXPECT_FALSE(saved("BackUp"));
    EXPECT_NE(savedText("backup.txt").find("Ann"), std::string::npos) << "the chosen profile is backed up";
    EXPECT_EQ(out.find("Profile: refused the name BackUp") != std::string::npos, true) << out;
}

// Fifteen is the limit, so "new" must not open the name panel. The full list is then used to check
// both ends of the scrolling.
TEST_F(MenuScreensTest, FifteenProfilesLeaveNoRoomForANewOne) {
    std::vector<std::string> names;
    for (int i = 0; i < 15; ++i) names.push_back("P" + std::to_string(i));
    ChildProcess child = start(Machine{}, profilesNamed(names), [](Driver& d) {
        MenuRun& run = as(d);
        run.settle();
        run.clickAt(kChangeProfile);
        run.settle();
        run.clickAt(kNew);
        run.settle();
        say("namePanel", screen() && screen()->newClip != nullptr);
        // Seven profiles below the fifth row: ten scrolls down, and no more.
        int downs = 0;
        // Fifteen profiles in five rows leave ten to scroll to. Twelve clicks are two more than
        // that, so a list that scrolled past its end would give a count above ten.
        for (int i = 0; i < 12; ++i) {
            int before = screen()->scrollOffset;
            run.clickAt(kScrollDown);
            if (screen()->scrollOffset != before) ++downs;
        }
        say("downs", downs);
        // The offset counts from 1. Ten steps bring it to 11, the rows then show entries 11 to 15,
        // and the fifth row is index 14 of the list.
        run.clickAt(row(5));
        say("lastRow", screen()->selectedName.c_str());
        say("lastListed", listProfiles(false)[14].second.c_str());
        for (int i = 0; i < 12; ++i) run.clickAt(kScrollUp);
        say("offset", screen()->scrollOffset);
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["namePanel"], "0");
    EXPECT_EQ(v["downs"], "10");
    // Both names come from the child, so the check does not depend on the order in which the
    // profiles are listed.
    EXPECT_EQ(v["lastRow"], v["lastListed"]);
    EXPECT_EQ(v["offset"], "1");
}

// Ann is current at the start and Bob after the switch. Bob's deletion must then be refused with a
// message, while Ann's asks for a yes or no.
TEST_F(MenuScreensTest, SwitchingAndDeletingProfilesWithTheOneInUseKept) {
    ChildProcess child = start(Machine{}, profilesNamed({"Ann", "Bob", "Cat"}), [](Driver& d) {
        MenuRun& run = as(d);
        run.settle();
        say("start", gameSession().currentProfile.c_str());
        run.clickAt(kChangeProfile);
        run.settle();
        run.clickAt(row(2));
        run.clickAt(kSelect);
        run.settle();
        say("switched", gameSession().currentProfile.c_str());
        say("menuProfile", menu()->getProfileName().c_str());
        run.clickAt(kChangeProfile);
        run.settle();
        run.clickAt(row(2));  // Bob, in use
        run.clickAt(kDelete);
        run.settle();
        say("inUse", boxShown());
        run.clickAt(kBoxCentre);
        run.settle();
        run.clickAt(row(1));  // Ann
        run.clickAt(kDelete);
        run.settle();
        run.clickAt(kBoxRight);  // no
        run.settle();
        // The row is selected again before the second attempt, so the test does not rely on the
        // selection surviving the answer no.
        run.clickAt(row(1));
        run.clickAt(kDelete);
        run.settle();
        run.clickAt(kBoxLeft);  // yes
        run.settle();
        say("rows", screen()->profileCount);
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["start"], "Ann");
    EXPECT_EQ(v["switched"], "Bob");
    EXPECT_EQ(v["menuProfile"], "Bob");
    EXPECT_EQ(v["inUse"], "box");
    EXPECT_EQ(v["rows"], "2");
    EXPECT_FALSE(saved("Ann"));
    EXPECT_TRUE(saved("Bob"));
    EXPECT_TRUE(saved("Cat"));
    // Both the file that names the current profile and the backup must follow the switch from Ann
    // to Bob.
    EXPECT_NE(savedText("restore_profile.txt").find("Bob"), std::string::npos);
    EXPECT_NE(savedText("backup.txt").find("Bob"), std::string::npos);
}

// Changes one byte of a saved profile and keeps its length, since "r+b" opens the file without
// emptying it. The profile must already be on disk: if the file can't be opened, nothing happens.
void damage(const std::string& name) {
    std::string path = profilePath(name.c_str()).c_str();
    if (std::FILE* f = std::fopen(path.c_str(), "r+b")) {
        std::fseek(f, 40, SEEK_SET);
        std::fputc(0x5A, f);
        std::fclose(f);
    }
}

// One starting state of the save folder and what must come of it. An empty current means that no
// usable profile is left, and box holds one of the two words boxShown returns.
struct StartCase {
    const char* name;
    std::function<void()> before;
    const char* current;
    const char* box;
    std::vector<std::string> kept;
    std::vector<std::string> gone;
    // Files in the profile folder: the damaged ones, renamed with every byte kept.
    std::vector<std::string> setAside;
};

TEST_F(MenuScreensTest, TheProfileStartUpKeepsEveryValidProfile) {
    const StartCase cases[] = {
        {"damaged one beside a sound one",
         [] {
             profilesNamed({"Ann", "Bob"})();
             damage("Bob");
         },
         "Ann",
         "box",
         {"Ann"},
         {"Bob"},
         {"Bob.txt.damaged"}},
        {"damaged one beside the sound current one",
         [] {
             profilesNamed({"Ann", "Bob", "Cat"})();
             damage("Bob");
         },
         "Ann",  // not the last sound one: the next save must not go to another player's profile
         "box",
         {"Ann", "Cat"},
         {"Bob"},
         {"Bob.txt.damaged"}},
        {"current-profile file lost, backup kept",
         [] {
             profilesNamed({"Ann", "Bob"})();
             setCurrentProfile("Bob");
             // The backup is written after Bob becomes current, so it names Bob. As profilesNamed
             // had made Ann current first, a start that merely took the first profile would be
             // noticed.
             writeProfileBackup();
             std::remove((profileFolder().c_str() + std::string("restore_profile.txt")).c_str());
         },
         "Bob",
         "none",
         {"Ann", "Bob"},
         {},
         {}},
        {"current-profile file and backup lost",
         [] {
             profilesNamed({"Ann"})();
             std::remove((profileFolder().c_str() + std::string("restore_profile.txt")).c_str());
         },
         "Ann",
         "none",
         {"Ann"},
         {},
         {}},
        {"only a damaged profile",
         [] {
             profilesNamed({"Ann"})();
             damage("Ann");
         },
         "",
         "box",
         {},
         {"Ann"},
         {"Ann.txt.damaged"}},
    };
    // Each case gets its own child process, because what is tested happens once, while the program
    // starts.
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess child = start(Machine{}, c.before, [](Driver& d) {
            MenuRun& run = as(d);
            run.settle();
            say("current", gameSession().currentProfile.c_str());
            say("box", boxShown());
            // Closes the message if there is one. In the cases without a box the click lands at
            // (512, 485), away from the menu's buttons, which end at x 200.
            run.clickAt(kBoxCentre);
            run.settle();
            say("namePanelAfter", screen() && screen()->newClip != nullptr);
        });
        std::string out = finish(child);
        EXPECT_EQ(child.exitCode(), 0) << out;
        auto v = said(out);
        EXPECT_EQ(v["current"], c.current) << out;
        EXPECT_EQ(v["box"], c.box);
        // The name panel is expected just where no profile survived; otherwise the player stays in
        // the menu.
        EXPECT_EQ(v["namePanelAfter"], std::string(c.current).empty() ? "1" : "0");
        for (const std::string& name : c.kept) EXPECT_TRUE(saved(name)) << name;
        for (const std::string& name : c.gone) EXPECT_FALSE(saved(name)) << name;
        for (const std::string& file : c.setAside) EXPECT_TRUE(folder.exists(kSaveFolder + file)) << file;
        // The next case starts from an empty save folder.
        std::system(("rm -rf '" + folder.path() + "/xdg'").c_str());
    }
}

TEST_F(MenuScreensTest, PlayStartsANewGameOrContinuesWithTheInventory) {
    // The progress is set after profilesNamed, which resets the state for each profile it makes,
    // and saveProfile then writes it to disk for the child to load. Setting it earlier would lose
    // it.
    auto inProgress = [] {
        profilesNamed({"Ann"})();
        setLastScreen("02_NAV_Yard");
        addInventoryItem("key");
        addInventoryItem("rope");
        // Set to true on purpose, so that the later "false" shows that Play changed it.
        setVariable("BONUS_CHAPTER", "true");
        saveProfile();
    };
    for (bool continuing : {false, true}) {
        SCOPED_TRACE(continuing ? "continue" : "new game");
        ChildProcess child =
            start(Machine{}, continuing ? std::function<void()>(inProgress) : profilesNamed({"Ann"}), [](Driver& d) {
                MenuRun& run = as(d);
                run.settle();
                run.clickAt(kPlay);
                // clickAt has already run eight frames here, yet the game must not exist until the
                // fade is over; settle then runs twenty more.
                say("gameAtOnce", currentGame() != nullptr);
                run.settle();
                say("game", currentGame() != nullptr);
                say("last", getLastScreen().c_str());
                CustomInventory* hud = currentGame() ? currentGame()->getInventory() : nullptr;
                std::string slots;
                // The item names are joined in slot order, with a comma after each, so "key,rope,"
                // checks the order as well as the contents. Without a game the text stays empty.
                if (hud)
                    for (InventoryItem* slot : hud->slots->all()) slots += std::string(slot->getItemId().c_str()) + ",";
                say("slots", slots);
                say("bonus", getVariable("BONUS_CHAPTER").c_str());
            });
        std::string out = finish(child);
        EXPECT_EQ(child.exitCode(), 0) << out;
        auto v = said(out);
        EXPECT_EQ(v["gameAtOnce"], "0") << "the menu fades to black first";
        EXPECT_EQ(v["game"], "1") << out;
        EXPECT_EQ(v["last"], continuing ? "02_NAV_Yard" : "01_NAV_BourbonStreet");
        EXPECT_EQ(v["bonus"], "false") << "Play always continues the main story";
        if (continuing) {
            EXPECT_EQ(v["slots"], "key,rope,") << out;
        }
        // Removes this round's profile, so that the second round starts from its own saved state
        // alone.
        std::system(("rm -rf '" + folder.path() + "/xdg'").c_str());
    }
}

// The options panel at (264, 194): the dials on rows 40 and 70, the check
// boxes' areas at (20, 100) and (20, 150), "done" at (200, 200).
void writeOptionsArt(TempFolder& folder) {
    QvfWriter art;
    QvfSprite& content = art.sprite("content");
    content.shape(0).rect(0, 0, 500, 260, {30, 30, 40, 255});
    content.child("dial", "dial_sfx").place(100, 40);
    content.child("dial", "dial_music").place(100, 70);
    art.sprite("dial").shape(0).rect(0, 0, 10, 20, {250, 250, 250, 255});
    for (const char* box : {"cursor", "window"}) {
        content.child(std::string(box) + "Box", box).place(150, std::string(box) == "cursor" ? 100 : 150);
        QvfSprite& clip = art.sprite(std::string(box) + "Box");
        // The check mark and the highlight are two instances of the same symbol at the same place;
        // they differ just by instance name.
        clip.child("mark", std::string(box) + "_checkmark");
        clip.child("mark", "over");
    }
    art.sprite("mark").shape(0).rect(0, 0, 20, 20, {0, 250, 0, 255});
    content.child("area", "cursor_area").place(20, 100);
    content.child("area", "window_area").place(20, 150);
    art.sprite("area").shape(0).rect(0, 0, 100, 30, {80, 80, 80, 255});
    content.child("button", "done").place(200, 200);
    buttonSymbol(art, "button", 60, 30);
    art.save(folder, "data/swf/GUI_Options.qvf");

    // The pause panel at (364, 153): the four buttons down its left.
    QvfWriter pause;
    QvfSprite& panel = pause.sprite("content");
    panel.shape(0).rect(0, 0, 300, 300, {30, 30, 40, 255});
    const char* names[] = {"Resume", "Options", "Quit", "Help"};
    // The tops are at y 20, 70, 120 and 170, so the centres of the first three are at y 35, 85 and
    // 135. The "_over" glows are placed on the panel beside the buttons, not inside them.
    for (int i = 0; i < 4; ++i) {
        panel.child("button", names[i]).place(20, 20 + 50 * i);
        panel.child("glow", std::string(names[i]) + "_over").place(20, 20 + 50 * i);
    }
    pause.sprite("glow").shape(0).rect(0, 0, 100, 30, {200, 200, 200, 255});
    buttonSymbol(pause, "button", 100, 30);
    pause.save(folder, "data/swf/GUI_Pause.qvf");
}
// The area at (20, 100) is 100 x 30, which puts its centre at (70, 115) inside the panel. The
// clicks go to these areas and not to the boxes at x 150.
const At kCursorArea{264 + 70, 194 + 115};
const At kWindowArea{264 + 70, 194 + 165};
const At kDone{264 + 230, 194 + 215};
// From the pause menu the options panel sits at y 140.
const At kPauseDone{264 + 230, 140 + 215};
const At kResume{364 + 70, 153 + 35};
const At kPauseOptions{364 + 70, 153 + 85};
const At kQuit{364 + 70, 153 + 135};

// The first run changes the options and closes the panel; the second starts on the same folder
// with nothing prepared, so what it reports must come from the saved profile.
TEST_F(MenuScreensTest, OptionsApplyAtOnceAndAreKeptAfterARestart) {
    writeOptionsArt(folder);
    ChildProcess first = start(Machine{}, profilesNamed({"Ann"}), [](Driver& d) {
        MenuRun& run = as(d);
        run.settle();
        say("fullBefore", run.platform.isFullScreen());
        run.clickAt(kOptions);
        run.settle();
        say("open", menu()->optionsScreen != nullptr);
        say("buttons", menu()->buttonsActive);
        run.clickAt(kWindowArea);
        say("full", run.platform.isFullScreen());
        run.clickAt(kCursorArea);
        say("custom", gameSession().customCursorOption);
        // The effects dial dragged far right: full volume, the dial stays put.
        run.frames(8);
        // The pointer is used until "done" is clicked; after that the menu's optionsScreen is
        // expected to be null.
        MenuOptions* options = menu()->optionsScreen;
        float dialBefore = options->soundDial->localMatrix.tx;
        // The dial is 10 x 20 with its top left at its matrix position. Adding 5 to x, and taking
        // y 50 for a dial placed at y 40, grabs it in the middle.
        int x = static_cast<int>(264 + dialBefore + 5);
        run.send(kMsgMouseMove, 0, packPoint(x, 194 + 50));
        run.frames(1);
        run.send(kMsgLeftButtonDown, kMouseStateLeft, packPoint(x, 194 + 50));
        run.frames(1);
        // Stage x 700 is 436 inside the panel, far beyond the dial's range. The volume must go to
        // its maximum although the dial itself does not move.
        run.send(kMsgMouseMove, kMouseStateLeft, packPoint(700, 194 + 50));
        run.frames(1);
        say("sfx", static_cast<long>(gameSession().soundVolumeOption * 100));
        say("dialKept", options->soundDial->localMatrix.tx == dialBefore);
        // Into the dial's range: a volume from the dial's place, below 0.15 none.
        run.send(kMsgMouseMove, kMouseStateLeft, packPoint(264 + 120, 194 + 50));
        run.frames(1);
        // The factor is 1000 here because the cast cuts off decimals: a volume of 0.004 would pass
        // as 0 with a factor of 100, but shows as 4 this way.
        say("low", static_cast<long>(gameSession().soundVolumeOption * 1000));
        // Goes back out to full volume before the release, so that the next start has 100 to find
        // and not the silence just set.
        run.send(kMsgMouseMove, kMouseStateLeft, packPoint(680, 194 + 50));
        run.send(kMsgLeftButtonUp, 0, packPoint(680, 194 + 50));
        run.frames(2);
        run.clickAt(kDone);
        run.settle();
        say("closed", menu()->optionsScreen == nullptr);
        say("buttonsAfter", menu()->buttonsActive);
    });
    std::string out = finish(first);
    EXPECT_EQ(first.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["fullBefore"], "1") << "a new profile plays full screen";
    EXPECT_EQ(v["open"], "1");
    EXPECT_EQ(v["buttons"], "0");
    EXPECT_EQ(v["full"], "0") << out;
    EXPECT_EQ(v["custom"], "0");
    EXPECT_EQ(v["sfx"], "100");
    EXPECT_EQ(v["dialKept"], "1");
    EXPECT_EQ(v["low"], "0");
    EXPECT_EQ(v["closed"], "1");
    EXPECT_EQ(v["buttonsAfter"], "1");

    ChildProcess second = start(Machine{}, nullptr, [](Driver& d) {
        MenuRun& run = as(d);
        run.settle();
        say("full", run.platform.isFullScreen());
        say("custom", gameSession().customCursorOption);
        say("sfx", static_cast<long>(gameSession().soundVolumeOption * 100));
    });
    out = finish(second);
    EXPECT_EQ(second.exitCode(), 0) << out;
    // The map is replaced as a whole, so values from the first run can't satisfy the checks on the
    // second.
    v = said(out);
    EXPECT_EQ(v["full"], "0");
    EXPECT_EQ(v["custom"], "0");
    EXPECT_EQ(v["sfx"], "100");
}

// Clock pauses are counted, and the menu must add one and remove that same one. The count goes
// from 1 to 2 and back to 1 around the menu, and ends at 0 after quitting.
TEST_F(MenuScreensTest, ThePauseMenuTakesOneClockPauseAndGivesItBack) {
    writeOptionsArt(folder);
    ChildProcess child = start(Machine{}, profilesNamed({"Ann"}), [](Driver& d) {
        MenuRun& run = as(d);
        run.settle();
        run.clickAt(kPlay);
        run.settle();
        // With a pause already held, a menu that cleared the count instead of lowering it would
        // end at 0 and not at 1.
        run.platform.pauseTimers();  // someone else's pause
        say("before", EngineClock::pauseCount());
        MenuPause* pause = openPauseMenu(currentGame() ? currentGame()->getInventory() : nullptr);
        say("open", EngineClock::pauseCount());
        double frozen = EngineClock::now();
        run.frames(5);
        say("frozen", EngineClock::now() == frozen);
        run.clickAt(kPauseOptions);
        // Opened from here, the options panel belongs to the pause menu and not to the main menu.
        // Its y of 140 is what kPauseDone is based on.
        say("options", pause->optionsScreen != nullptr && pause->optionsScreen->panel->localMatrix.ty == 140.0f);
        say("panelHidden", pause->panel->visible == 0);
        run.clickAt(kPauseDone);
        say("panelBack", pause->panel->visible == 1);
        run.clickAt(kResume);
        say("after", EngineClock::pauseCount());
        // Gives back the pause taken by the test itself, so that the quitting part starts from a
        // count of 0.
        run.platform.resumeTimers();
        // Quitting: no keeps the game, yes goes to the menu.
        openPauseMenu(currentGame()->getInventory());
        run.clickAt(kQuit);
        run.clickAt(kBoxRight);
        say("stillGame", currentGame() != nullptr);
        // "Quit" is clicked again without reopening anything, so answering no must also leave the
        // pause menu on screen.
        run.clickAt(kQuit);
        run.clickAt(kBoxLeft);
        run.frames(2);
        say("quit", currentGame() == nullptr && menu() != nullptr);
        // The pause menu goes away here without "Resume", and its clock pause must still be given
        // back.
        say("afterQuit", EngineClock::pauseCount());
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["before"], "1");
    EXPECT_EQ(v["open"], "2");
    EXPECT_EQ(v["frozen"], "1");
    EXPECT_EQ(v["options"], "1");
    EXPECT_EQ(v["panelHidden"], "1");
    EXPECT_EQ(v["panelBack"], "1");
    EXPECT_EQ(v["after"], "1");
    EXPECT_EQ(v["stillGame"], "1");
    EXPECT_EQ(v["quit"], "1") << out;
    EXPECT_EQ(v["afterQuit"], "0");
}

// Answers no first and yes second in the same run, so the exit button has to work again after the
// first box is closed.
TEST_F(MenuScreensTest, QuittingAsksFirstAndNoKeepsTheMenu) {
    ChildProcess child = start(Machine{}, profilesNamed({"Ann"}), [](Driver& d) {
        MenuRun& run = as(d);
        run.settle();
        run.clickAt(kExit);
        run.settle();
        say("asked", boxShown());
        run.clickAt(kBoxRight);
        run.settle();
        say("afterNo", boxShown());
        say("alive", services().windowAlive);
        say("buttons", menu()->buttonsActive);
        run.clickAt(kExit);
        run.settle();
        run.clickAt(kBoxLeft);
        // Read without a settle, since the eight frames in clickAt are enough for the window to be
        // gone after yes.
        say("aliveAfterYes", services().windowAlive);
    });
    std::string out = finish(child);
    // The exit code also shows that answering yes ends the program normally.
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["asked"], "box");
    EXPECT_EQ(v["afterNo"], "none");
    EXPECT_EQ(v["alive"], "1");
    EXPECT_EQ(v["buttons"], "1");
    EXPECT_EQ(v["aliveAfterYes"], "0");
}

TEST_F(MenuScreensTest, AMachineWithoutRoomForTheWindowPlaysFullScreenAndSavesNothingBeforeAProfileExists) {
    ChildProcess child = start(Machine{true, false, true, false}, nullptr, [](Driver& d) {
        MenuRun& run = as(d);
        run.settle();
        say("namePanel", screen() && screen()->newClip != nullptr);
        // The stored option and the platform's actual mode are reported separately, because one
        // could change without the other.
        say("option", gameSession().fullScreenOption);
        say("full", run.platform.isFullScreen());
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["namePanel"], "1");
    EXPECT_EQ(v["option"], "1");
    EXPECT_EQ(v["full"], "1");
    // saved("") looks for a file called just ".txt", which would appear if the options were saved
    // while the profile name is still empty.
    EXPECT_FALSE(saved("")) << "no file is named after an empty profile name";
}

}  // namespace
}  // namespace QV::test
