// The selection book: paging, the extras page's locks, closing, the
// strategy guide, the gallery and the wallpapers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/TextField.h"
#include "engine/media/SoundFacade.h"
#include "game/app/PersistentInt.h"
#include "game/app/StringTable.h"
#include "game/session/Guide.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/session/BonusKit.h"

namespace QV::test {
namespace {

using Names = std::vector<std::string>;

// Builds names in the given order, so numbered("ho_", {1, 2}) gives ho_1 and ho_2. The comparisons
// below are sensitive to order, so they check the sequence on the page as well as its content.
Names numbered(const std::string& prefix, std::vector<int> numbers) {
    Names names;
    for (int n : numbers) names.push_back(prefix + std::to_string(n));
    return names;
}

// An evenly grey picture with three bytes per pixel; 40 by 30 takes 3600 bytes.
std::string jpeg(int width, int height) {
    return encodeJpeg(width, height, 3, std::vector<uint8_t>(static_cast<size_t>(width * height * 3), 128));
}

// Opens the hub with its story locks released and walks through the book by clicks, as a player
// would. The helpers look clips up by path at each call, since opening, closing and going back
// replace the book and leave old pointers behind.
class BonusBookTest : public BonusKit {
protected:
    void openAll(int foundCollectibles = 0) {
        // Stored before the hub opens, so that pages built later find the count when they decide
        // on their locks.
        PersistentInt("HICO_COUNT", 0) = foundCollectibles;
        openHub({{"END_OF_HL_G", "true"}, {"END_OF_HL_G_LX", "true"}});
    }
    DisplayObject* hubButton(const char* name) const { return findPath(bonus().hubClip, name); }
    // The first click opens the book from the hub and the second picks a page inside it, so the
    // order cannot change.
    void openHiddenObjectPage() {
        click(hubButton("puzzles"));
        click(inBook("challenges/ho"));
    }
    void openExtras() { click(hubButton("extras")); }
    // A button without an "over" child counts as not highlighted.
    bool overOf(DisplayObject* object) const {
        DisplayObject* over = findPath(object, "over");
        return over && over->visible;
    }
    // A save button clicked with no message in the way; the message it leaves.
    std::string saveAt(const std::string& path) {
        dismissHubMessage();
        click(inBook(path));
        return hubMessage();
    }
    // A clip that is missing reads as hidden, so a check for false does not prove that the clip
    // exists.
    bool visible(const char* path) const {
        DisplayObject* object = inBook(path);
        return object && object->visible;
    }
};

TEST_F(BonusBookTest, EntriesArePagedBySixWithArrowsOnlyWhenThereIsMoreThanOnePage) {
    struct Case {
        int entries;
        // The entries each page shows, from the first; forward once more than there are pages.
        std::vector<Names> pages;
    };
    // Six entries still fit on one page and the seventh opens a second. 13 entries make pages of
    // 6, 6 and 1, and no entries make one empty page.
    const Case cases[] = {
        {0, {{}}},
        {1, {{"ho_1"}}},
        {6, {numbered("ho_", {1, 2, 3, 4, 5, 6})}},
        {7, {numbered("ho_", {1, 2, 3, 4, 5, 6}), {"ho_7"}}},
        {13, {numbered("ho_", {1, 2, 3, 4, 5, 6}), numbered("ho_", {7, 8, 9, 10, 11, 12}), {"ho_13"}}},
        {21, {numbered("ho_", {1, 2, 3, 4, 5, 6}), numbered("ho_", {7, 8, 9, 10, 11, 12}),
              numbered("ho_", {13, 14, 15, 16, 17, 18}), numbered("ho_", {19, 20, 21})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        BookLayout layout;
        layout.hiddenObjectEntries = c.entries;
        // The book's art has to be on disk before the hub and its book are opened.
        writeBook(layout);
        openAll();
        openHiddenObjectPage();
        ASSERT_TRUE(bonus().book);
        EXPECT_TRUE(bonus().hiddenObjectPage->visible);
        EXPECT_TRUE(visible("bg_ho"));
        EXPECT_FALSE(visible("bg_challenges")) << "only the open page's background shows";
        EXPECT_EQ(bonus().pageItemCount, c.entries);
        bool paged = c.pages.size() > 1;
        EXPECT_EQ(visible("nav_back"), paged);
        EXPECT_EQ(visible("nav_forward"), paged);
        for (size_t p = 0; p < c.pages.size(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(visibleOf(bonus().hiddenObjectEntries), c.pages[p]);
            // The page index counts from 0, so the third page is 2.
            EXPECT_EQ(bonus().pageIndex, static_cast<int32_t>(p));
            // A single page has no visible arrows, so there is nothing to hover or click.
            if (!paged) break;
            hover(inBook("nav_back"));
            EXPECT_EQ(overOf(inBook("nav_back")), p > 0);
            hover(inBook("nav_forward"));
            EXPECT_EQ(overOf(inBook("nav_forward")), p + 1 < c.pages.size()) << "the highlight says whether it leads on";
            // Also clicked on the last page, where it must change nothing; the check after the
            // loop relies on this extra click.
            click(inBook("nav_forward"));
        }
        if (paged) {
            EXPECT_EQ(visibleOf(bonus().hiddenObjectEntries), c.pages.back()) << "forward stays on the last page";
            // One click more than needed: three pages take two steps back, and the third must stop
            // at the first page.
            for (size_t p = c.pages.size(); p > 0; --p) click(inBook("nav_back"));
            EXPECT_EQ(visibleOf(bonus().hiddenObjectEntries), c.pages.front()) << "back stops at the first page";
        }
        // The hub is closed so that the next case opens a new one with its own number of entries.
        click(hubButton("exit"));
    }
}

TEST_F(BonusBookTest, TheGalleryPagesByFiveAndShowsThePictureChosenLargeWithItsNumber) {
    BookLayout layout;
    for (int n = 1; n <= 11; ++n) layout.galleryPictures.push_back(n);
    layout.galleryPictures.push_back(0);  // a picture 0 comes first: the pictures are taken in number order
    writeBook(layout);
    // Large pictures exist for 0, 1 and 7 alone, which leaves picture 2 for the case of a missing
    // file further down.
    for (int n : {0, 1, 7}) folder.write("data/images/gallery/fullscreen_" + std::to_string(n) + ".jpg", jpeg(40, 30));
    openAll(15);
    openExtras();
    // Drops the sounds of the way here, so that the list holds just the click on the gallery
    // button.
    clearRecords();
    click(inBook("extras/gallery"));
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/button_click_state.ogg"}));
    ASSERT_TRUE(bonus().galleryPage && bonus().galleryPage->visible);
    EXPECT_TRUE(visible("bg_concept"));
    // Eleven numbered pictures and picture 0 make twelve, shown on pages of 5, 5 and 2.
    EXPECT_EQ(bonus().galleryEntries.count(), 12);
    EXPECT_EQ(visibleOf(bonus().galleryEntries), numbered("fullscreen_", {0, 1, 2, 3, 4}));
    click(inBook("nav_forward"));
    click(inBook("nav_forward"));
    EXPECT_EQ(visibleOf(bonus().galleryEntries), numbered("fullscreen_", {10, 11})) << "the third page";

    // The first picture is shown large at once, by the large target.
    DisplayObject* large = bonus().galleryPicture;
    ASSERT_TRUE(large);
    DisplayObject* target = findPath(bonus().galleryPage, "large_target");
    EXPECT_EQ(large->localMatrix.tx, target->localMatrix.tx - 5);
    EXPECT_EQ(large->localMatrix.ty, target->localMatrix.ty - 7);
    DisplayObject* counter = findPath(bonus().galleryPage, "page");
    // The counter shows the picture's own number, here 0. The 25 behind it is not the count of
    // entries, which is twelve.
    EXPECT_EQ(textOf(counter), "0/25");

    // Each picture sits in its slot, centred on the slot's target.
    DisplayObject* seventh = inBook("fullscreen_7");
    ASSERT_TRUE(seventh);
    // Slots are filled in order and used again on each page: picture 7 is the third on the second
    // page (5, 6, 7), so it sits in thumbnail_3.
    EXPECT_EQ(text(seventh->getParent()->name), "thumbnail_3");
    EXPECT_EQ(seventh->localMatrix.tx, 5 + 69.0f);
    EXPECT_EQ(seventh->localMatrix.ty, 5 + 51.5f);
    DisplayObjectContainer* slot = seventh->getParent();
    // A child with a higher index is drawn later, so the slot's frame and highlight have to come
    // after the picture or they would be hidden by it.
    for (const char* cover : {"over", "up"})
        EXPECT_GT(slot->getChildIndex(slot->getChildByName(cover, true)), slot->getChildIndex(seventh))
            << cover << " lies over the picture";

    // One step back from the third page shows pictures 5 to 9, so picture 7 can be clicked.
    click(inBook("nav_back"));
    EXPECT_TRUE(seventh->visible);
    hover(seventh);
    EXPECT_TRUE(slot->getChildByName("over", true)->visible);
    // A handle turns null when its object is deleted, which shows the deletion without touching
    // the old pointer.
    Handle<DisplayObject> before(bonus().galleryPicture);
    click(seventh);
    EXPECT_EQ(before.get(), nullptr) << "the earlier large picture is gone";
    ASSERT_TRUE(bonus().galleryPicture);
    EXPECT_EQ(textOf(counter), "7/25");

    // A picture without its file leaves the large area empty and the counter as it was.
    click(inBook("nav_back"));
    click(inBook("fullscreen_2"));
    EXPECT_EQ(bonus().galleryPicture, nullptr);
    EXPECT_EQ(textOf(counter), "7/25");
    EXPECT_TRUE(log.contains("data/images/gallery/fullscreen_2.jpg"));
}

// The large picture leaves with its book, at the end of the frame: by then a
// fresh book may show a picture of its own, or the hub be gone.
TEST_F(BonusBookTest, ALargeGalleryPictureLeavingWithItsBookTouchesNeitherTheNextPictureNorTheHub) {
    BookLayout layout;
    layout.galleryPictures = {1, 2};
    writeBook(layout);
    folder.write("data/images/gallery/fullscreen_1.jpg", jpeg(40, 30));
    openAll(15);
    openExtras();
    // Called directly and twice, because a click would let frames pass. This way the second book
    // opens while the picture of the first still waits for its removal.
    hub()->selectionBook().onGalleryButton(nullptr);
    hub()->selectionBook().onGalleryButton(nullptr);
    // Lets the end of the frame come, where the first picture leaves; it must not clear the
    // pointer that now belongs to the second.
    wait(50);
    ASSERT_TRUE(bonus().galleryPicture) << "the second book's picture is still known";
    EXPECT_EQ(bonus().galleryPicture->getParent(), bonus().galleryPage);

    // Under the address sanitizer, a removal that reached the deleted hub ends the test.
    leaveHub();
    // The removal that is still waiting runs here, with the hub already gone.
    wait(50);
    EXPECT_EQ(hub(), nullptr);
}

TEST_F(BonusBookTest, TheWallpaperAndGalleryButtonsOpenWithTenAndFifteenCollectibles) {
    struct Case {
        int found;
        bool wallpapers;
        bool gallery;
    };
    // One count below both limits, one between them and one that reaches the higher.
    for (const Case& c : {Case{9, false, false}, Case{12, true, false}, Case{15, true, true}}) {
        SCOPED_TRACE(c.found);
        openAll(c.found);
        openExtras();
        DisplayObject* wallpaper = inBook("extras/wallpaper");
        DisplayObject* gallery = inBook("extras/gallery");
        // A locked button is dimmed to half its colour but stays clickable, since it has to answer
        // with its message.
        EXPECT_EQ(wallpaper->colorMultiplier[0], c.wallpapers ? 1.0f : 0.5f);
        EXPECT_EQ(gallery->colorMultiplier[0], c.gallery ? 1.0f : 0.5f);
        // No language file is loaded here, so the label shows the key itself.
        EXPECT_EQ(textOf(wallpaper), "GUI_WALLPAPER");
        click(gallery);
        if (c.gallery) {
            EXPECT_TRUE(bonus().galleryPage && bonus().galleryPage->visible);
        } else {
            EXPECT_EQ(hubMessage(), "GUI_BONUS_LOCKED_gallery");
            EXPECT_TRUE(bonus().extrasPage->visible);
            // The message has to go first, or it would be in the way of the click on the wallpaper
            // button.
            dismissHubMessage();
            click(wallpaper);
            if (c.wallpapers)
                EXPECT_TRUE(bonus().wallpaperPage && bonus().wallpaperPage->visible);
            else
                EXPECT_EQ(hubMessage(), "GUI_BONUS_LOCKED_wallpaper");
        }
        click(hubButton("exit"));
    }
}

TEST_F(BonusBookTest, ClosingAPageOfTheExtrasGoesBackToThemAndClosingTheExtrasFadesTheBookOut) {
    openAll(15);
    openExtras();
    click(inBook("extras/gallery"));
    // Moves off the first page, so that the index of 0 below shows a real reset.
    click(inBook("nav_forward"));
    click(inBook("close"));
    ASSERT_TRUE(bonus().book);
    EXPECT_TRUE(bonus().extrasPage->visible) << "back one level, on a fresh book";
    EXPECT_FALSE(bonus().galleryPage->visible);
    EXPECT_EQ(bonus().pageIndex, 0);
    // The fresh book has not filled its gallery yet; that happens when the page is opened.
    EXPECT_EQ(bonus().galleryEntries.count(), 0);
    wait(600);

    click(inBook("extras/wallpaper"));
    EXPECT_TRUE(bonus().wallpaperPage->visible);
    // Around the book: the dimmed layer closes like the close button.
    clickAt(20, 400);
    wait(250);
    EXPECT_TRUE(bonus().extrasPage->visible);
    wait(600);

    QV::playMusic("data/audio/music/MUS_MainTheme.ogg", "bonus_tracks", true, 1.0f, false);
    // Music is playing in the book's group while sounds and music are paused. Closing the book has
    // to end the track and lift the pause on sounds, or the hub would stay silent.
    QV::soundSettings().soundsPaused = true;
    QV::pauseAllMusic();
    click(inBook("close"));  // a quarter second of the fade passes in the click
    ASSERT_TRUE(bonus().book) << "still fading";
    // The limits are wide because the exact value depends on how many frames the click took.
    EXPECT_GT(bonus().book->alpha, 0.1f);
    EXPECT_LT(bonus().book->alpha, 0.9f);
    EXPECT_FALSE(QV::soundSettings().soundsPaused);
    EXPECT_TRUE(QV::soundSettings().MusicGroups[String("bonus_tracks")].empty()) << "a player track is stopped and freed";
    // Long enough for the rest of the fade, after which the book and the layer behind it are gone
    // together.
    wait(200);
    EXPECT_EQ(bonus().book, nullptr);
    EXPECT_EQ(bonus().bookDimmer, nullptr);
}

TEST_F(BonusBookTest, TheStrategyGuideReplacesTheBookAndItsCloseButtonHandsItBackToTheHub) {
    // The least art the guide needs here: a holder with one page, and a close button with its
    // three looks.
    QvfWriter art;
    art.symbol("look").shape(0).rect(0, 0, 60, 30, {255, 255, 255, 255});
    // This reference is used again after another symbol was added, so symbol() has to return
    // references that outlive later calls.
    QvfSprite& content = art.symbol("content");
    content.child("pages", "pages");
    art.symbol("pages").child("look", "page0");
    content.child("closeButton", "close").place(900, 700);
    QvfSprite& close = art.symbol("closeButton");
    for (const char* look : {"default", "over", "down"}) close.child("look", look);
    writeArt("data/swf/GUI_Guide.qvf", art);
    folder.write("data/xml/guide.xml", "<guide><toc><ul><li>TOC</li></ul></toc></guide>");
    openAll();
    openExtras();
    click(inBook("extras/strategyguide"));
    // The book leaves before the guide is shown, so the two are never open together.
    EXPECT_EQ(bonus().book, nullptr);
    EXPECT_EQ(bonus().bookDimmer, nullptr);
    ASSERT_TRUE(bonus().guide);
    EXPECT_EQ(bonus().guide->getParent(), hub());
    Handle<DisplayObject> guide(bonus().guide);
    click(findPath(bonus().guide, "close"));
    EXPECT_EQ(bonus().guide, nullptr);
    // The pointer in the hub was cleared and the guide itself was deleted too; the handle shows
    // the second part.
    EXPECT_EQ(guide.get(), nullptr);
    // There is no inventory over the main menu, so closing the guide here must not go looking for
    // one.
    EXPECT_FALSE(log.contains("Unable to find inventory"));
}

TEST_F(BonusBookTest, AWallpaperIsSavedOnceUnderItsLocalisedNameIntoTheDocumentsFolder) {
    BookLayout layout;
    layout.wallpapers = 8;
    layout.wallpapersWithoutPreview = {2};
    writeBook(layout);
    // Three localised names: one that can be used as a file name, one that climbs out of the
    // folder and one with a colon.
    folder.write("data/xml/language_en.xml",
                 "<strings><string id=\"wallpaper_3_size_2\">Lanterns 1024</string>"
                 "<string id=\"wallpaper_4_size_1\">../../escape</string>"
                 "<string id=\"wallpaper_5_size_1\">a:b</string></strings>");
    loadStrings("data/xml/language_en.xml");
    // The sources hold plain text in place of pictures, so a saved file can be compared exactly
    // with the one it was copied from.
    for (const char* file : {"wallpaper_3_size_2", "wallpaper_4_size_1", "wallpaper_5_size_1", "wallpaper_6_size_4"})
        folder.write(std::string("data/images/wallpapers/") + file + ".jpg", std::string("JPEG of ") + file);
    // Ten collectibles are just enough for the wallpapers.
    openAll(10);
    openExtras();
    click(inBook("extras/wallpaper"));
    ASSERT_TRUE(bonus().wallpaperPage->visible);
    EXPECT_TRUE(visible("bg_wallapaper"));
    // Without a preview of its own name an entry is not listed.
    EXPECT_EQ(visibleOf(bonus().wallpaperEntries), numbered("wallpaper_", {1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(bonus().wallpaperEntries.count(), 7);
    EXPECT_EQ(textOf(inBook("wallpaper_3/size_2")), "GUI_LX_WALLPAPER_SIZE_2");

    EXPECT_EQ(saveAt("wallpaper_3/size_2"), "GUI_LX_WALLPAPER_SAVED");
    EXPECT_EQ(folder.read("home/Docs/Lanterns 1024.jpg"), "JPEG of wallpaper_3_size_2");
    EXPECT_EQ(saveAt("wallpaper_3/size_2"), "GUI_LX_FILE_EXISTS");
    // Different content makes an overwrite visible, which the message alone would not show.
    folder.write("home/Docs/Lanterns 1024.jpg", "the player's own file");
    EXPECT_EQ(saveAt("wallpaper_3/size_2"), "GUI_LX_FILE_EXISTS");
    EXPECT_EQ(folder.read("home/Docs/Lanterns 1024.jpg"), "the player's own file") << "never overwritten";

    // Names that would leave the folder or that a file system refuses fall back to the key.
    EXPECT_EQ(saveAt("wallpaper_4/size_1"), "GUI_LX_WALLPAPER_SAVED");
    EXPECT_TRUE(folder.exists("home/Docs/wallpaper_4_size_1.jpg"));
    // From home/Docs the name ../../escape would lead to the top of the test folder, so that is
    // where a stray file would appear.
    EXPECT_FALSE(folder.exists("escape.jpg"));
    EXPECT_EQ(saveAt("wallpaper_5/size_1"), "GUI_LX_WALLPAPER_SAVED");
    EXPECT_TRUE(folder.exists("home/Docs/wallpaper_5_size_1.jpg"));

    // A missing source is reported, not announced as saved.
    EXPECT_EQ(saveAt("wallpaper_1/size_3"), "GUI_LX_SAVE_FAILED");
    // A failed save must not leave an empty or partial file under the target's name.
    EXPECT_FALSE(folder.exists("home/Docs/wallpaper_1_size_3.jpg"));

    // A missing documents folder is made, so the file is where the message says.
    std::filesystem::remove_all(documents());
    EXPECT_EQ(saveAt("wallpaper_6/size_4"), "GUI_LX_WALLPAPER_SAVED");
    EXPECT_EQ(folder.read("home/Docs/wallpaper_6_size_4.jpg"), "JPEG of wallpaper_6_size_4");
    // With no XDG user folders set: "Documents" in the home folder, not the home folder itself.
    std::filesystem::remove(folder / "home/.config/user-dirs.dirs");
    // The same wallpaper can be saved again because the documents folder is now another one,
    // without a file of that name.
    EXPECT_EQ(saveAt("wallpaper_3/size_2"), "GUI_LX_WALLPAPER_SAVED");
    EXPECT_EQ(folder.read("home/Documents/Lanterns 1024.jpg"), "JPEG of wallpaper_3_size_2");
    EXPECT_FALSE(folder.exists("home/Lanterns 1024.jpg"));
    // The string table belongs to the whole program, and other tests expect to read bare keys.
    clearStrings();
}

}  // namespace
}  // namespace QV::test
