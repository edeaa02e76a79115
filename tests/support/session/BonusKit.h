#pragma once

// The bonus content kit: the HUD kit with the main menu running inside the
// application object, the bonus content's art written as ".qvf" files, and
// user folders of the test's own for saved copies.
//
//   class HubTest : public QV::test::BonusKit {};
//
//   TEST_F(HubTest, ExtrasAlwaysOpen) {
//       openHub();
//       click(inHub("extras"));
//       EXPECT_TRUE(bonus().extrasPage->visible);
//   }
//
// What it adds to the HUD kit:
// - `Main`'s game area, so that the menu, the hub and the games it starts
//   live where the program puts them; at the end the menu is dropped and a
//   game it started is ended;
// - the hub art (six buttons of 160 x 50 down the left, the vines over
//   "play", full-screen "rain" drawn over everything), the case-file sheet
//   and the selection book, whose pages are built from a `BookLayout`;
// - HOME with "Docs" and "Tunes" named as the documents and music folders
//   in user-dirs.dirs (both made), the program's folder answering the test
//   folder, and file copies made on disk.

#include <string>
#include <vector>

#include "engine/core/File.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/Menu.h"
#include "tests/support/session/HudKit.h"

namespace QV::test {

// What the selection book's pages hold.
struct BookLayout {
    // ho_1 to ho_<count>; entries listed in `hoWithoutPlay` get no "play" button.
    int hiddenObjectEntries = 21;
    std::vector<int> hoWithoutPlay;
    // "fullscreen_<n>" pictures in the gallery's "thumbnails".
    std::vector<int> galleryPictures;
    // wallpaper_1 to wallpaper_<count>, each with its preview and four sizes;
    // listed numbers get no preview of their own name.
    int wallpapers = 3;
    std::vector<int> wallpapersWithoutPreview;
};

QvfWriter bonusHubArt();
QvfWriter caseFileArt();
QvfWriter selectionBookArt(const BookLayout& layout);

// The file manager of the tests, whose program folder is the test folder.
class FolderFile : public File {
public:
    explicit FolderFile(std::string folder) : exeFolder(std::move(folder)) {}
    String getExeFolder() override { return String(exeFolder.c_str()); }

private:
    std::string exeFolder;
};

// What the hub shows, read from it: its art, the open book and its pages
// with the lists they page through, the case files, the message box, the guide.
struct BonusView {
    DisplayObjectContainer* hubClip = nullptr;
    DisplayObjectContainer* book = nullptr;
    Sprite* bookDimmer = nullptr;
    DisplayObjectContainer* caseFile = nullptr;
    DialogueBox* messageBox = nullptr;
    Guide* guide = nullptr;
    int32_t pageIndex = 0;
    int32_t pageItemCount = 0;
    DisplayObjectContainer* challengesPage = nullptr;
    DisplayObjectContainer* extrasPage = nullptr;
    DisplayObjectContainer* puzzlePage = nullptr;
    DisplayObjectContainer* hiddenObjectPage = nullptr;
    DisplayObjectContainer* wallpaperPage = nullptr;
    DisplayObjectContainer* galleryPage = nullptr;
    DisplayObjectContainer* musicPage = nullptr;
    Array<DisplayObject*> puzzleEntries;
    Array<DisplayObject*> hiddenObjectEntries;
    Array<DisplayObject*> wallpaperEntries;
    Array<DisplayObject*> galleryEntries;
    Array<DisplayObject*> trackEntries;
    // The gallery's large picture.
    DisplayObject* galleryPicture = nullptr;
};

class BonusKit : public HudKit {
protected:
    BonusKit();
    ~BonusKit() override;

    // Stores the variables in the profile (the menu reloads it), opens the
    // main menu and its bonus content; then lets the fades end.
    void openHub(const std::vector<std::pair<std::string, std::string>>& variables = {});
    Menu* menu() const { return main ? main->getMenu() : nullptr; }
    BonusContent* hub() const { return menu() ? menu()->bonusContent : nullptr; }
    // The menu's hub as it stands; all null when there is none.
    BonusView bonus() const { return viewOf(hub()); }
    static BonusView viewOf(BonusContent* hub);
    // The message closed as its OK button closes it, when one shows; at once,
    // without the time a click takes.
    void dismissHubMessage();
    // Leaves the hub as its exit button does, also under an open book.
    void leaveHub();

    using SessionKit::click;
    // Pointer actions on any object on the stage; each click is followed by
    // the quarter second the runtime needs before it takes the next release.
    void click(DisplayObject* object);
    void hover(DisplayObject* object);
    // An object of the open book (or the hub when no book is open) by path.
    DisplayObject* inBook(const std::string& path) const;
    DisplayObject* inHub(const std::string& path) const;
    // The text of the hub's message box while it shows, else "".
    std::string hubMessage() const;
    // The text_tag of the object, or "(none)".
    std::string textOf(DisplayObject* object) const;
    // Which entries of the list are visible, by name.
    template <class List>
    std::vector<std::string> visibleOf(const List& list) const {
        std::vector<std::string> names;
        for (auto* entry : list)
            if (entry && entry->visible) names.emplace_back(entry->name.c_str());
        return names;
    }

    void writeBook(const BookLayout& layout) { writeArt("data/swf/GUI_LX_selection.qvf", selectionBookArt(layout)); }

    std::string documents() const { return folder / "home/Docs"; }
    std::string musicFolder() const { return folder / "home/Tunes"; }

    EnvOverride home;
    EnvOverride configHome;
    FolderFile files;
};

}  // namespace QV::test
