// The music player page of the selection book.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/media/SoundFacade.h"
#include "game/app/StringTable.h"
#include "tests/support/session/BonusKit.h"

namespace QV::test {
namespace {

// Plays, pauses and saves tracks on the book's music page, then reads the results from the
// recorded audio commands and the test folder. Both tests enter through openPlayer(), which also
// empties the audio records, so the exact command lists below start from the open page. The menu
// music and the chosen track share one paused state: playing a track pauses the menu music, and
// only closing the book brings it back. The save test works on real files, where the displayed
// track name, the source file and the user's music folder decide the result.
const std::string kMenuMusic = "data//audio//Music//MUS_Searching.ogg";

class BonusMusicTest : public BonusKit {
protected:
    // A failed ASSERT here leaves only this helper, not the calling test, and then the audio
    // records are not cleared.
    void openPlayer() {
        openHub({{"END_OF_HL_G", "true"}, {"END_OF_HL_G_LX", "true"}});
        click(findPath(bonus().hubClip, "music"));
        ASSERT_TRUE(bonus().musicPage && bonus().musicPage->visible);
        // Opening the book may already have sent audio commands, and the tests compare whole
        // lists, so both records start empty.
        audio.controls.clear();
        audio.played.clear();
    }
    DisplayObject* part(int track, const char* name) const {
        return findPath(bonus().musicPage, "track_" + std::to_string(track) + "/" + name);
    }
    // The tracks whose pause button shows, by number.
    std::vector<int> pausable() const {
        std::vector<int> out;
        // The result of part() is dereferenced unchecked, so the page must have a "pause" part in
        // each of the six tracks.
        for (int n = 1; n <= 6; ++n)
            if (part(n, "pause")->visible) out.push_back(n);
        return out;
    }
    // Returned by reference, so each call reads the group as it is now and not a copy from before
    // a click.
    const std::vector<std::unique_ptr<MusicChannel>>& tracks() {
        return soundSettings().MusicGroups[String("bonus_tracks")];
    }
};

TEST_F(BonusMusicTest, TracksPlayPauseAndResumeWhileTheMenuMusicWaits) {
    openPlayer();
    EXPECT_EQ(visibleOf(bonus().trackEntries).size(), 6u);
    EXPECT_TRUE(pausable().empty());
    // track_1 is the page's third child, after the title's placeholder and a decoration.
    EXPECT_EQ(textOf(findPath(bonus().musicPage, "track_1")), "GUI_LX_TRACK_2");
    // The label number runs one ahead of the track number throughout: track_1 reads 2 and track_6
    // reads 7.
    EXPECT_EQ(textOf(findPath(bonus().musicPage, "track_6")), "GUI_LX_TRACK_7");

    click(part(2, "play"));
    EXPECT_TRUE(soundSettings().soundsPaused);
    // Only the menu music is paused, because no bonus track exists yet.
    EXPECT_EQ(audio.controls, (Lines{"pause " + kMenuMusic}));
    EXPECT_EQ(music(), (Lines{"data/audio/music/MUS_Mysterious.ogg"}));
    EXPECT_EQ(pausable(), (std::vector<int>{2}));
    EXPECT_FALSE(part(2, "play")->visible);
    ASSERT_EQ(tracks().size(), 1u);
    // Kept to show after the resume that the same sound went on and was not replaced by a new one.
    int32_t playing = tracks()[0]->soundId;

    click(part(2, "pause"));
    EXPECT_TRUE(pausable().empty());
    EXPECT_TRUE(part(2, "play")->visible);
    EXPECT_EQ(audio.controls.back(), "pause data/audio/music/MUS_Mysterious.ogg");
    EXPECT_TRUE(soundSettings().soundsPaused) << "the menu music stays paused";

    audio.controls.clear();
    click(part(2, "play"));
    // Play first pauses everything, including what is already paused, and then resumes its own
    // track; the order of the list is part of the check.
    EXPECT_EQ(audio.controls, (Lines{"pause " + kMenuMusic, "pause data/audio/music/MUS_Mysterious.ogg",
                               "resume data/audio/music/MUS_Mysterious.ogg"}))
        << "the paused track goes on";
    EXPECT_EQ(music(), (Lines{"data/audio/music/MUS_Mysterious.ogg"})) << "no second start";
    ASSERT_EQ(tracks().size(), 1u);
    EXPECT_EQ(tracks()[0]->soundId, playing);

    audio.controls.clear();
    click(part(4, "play"));
    // Choosing another track closes the old one after the general pause, so the group holds one
    // channel again and track 2 shows its play button.
    EXPECT_EQ(audio.controls, (Lines{"pause " + kMenuMusic, "pause data/audio/music/MUS_Mysterious.ogg",
                               "close data/audio/music/MUS_Mysterious.ogg"}));
    EXPECT_EQ(music().back(), "data/audio/music/HL_G_Track4_Intense.ogg");
    EXPECT_EQ(pausable(), (std::vector<int>{4}));
    EXPECT_TRUE(part(2, "play")->visible);
    ASSERT_EQ(tracks().size(), 1u);

    // Closing the book stops the track and the menu music goes on.
    audio.controls.clear();
    click(findPath(bonus().book, "close"));
    EXPECT_FALSE(soundSettings().soundsPaused);
    EXPECT_TRUE(tracks().empty());
    // The track is closed before the menu music resumes, so the two do not sound together.
    EXPECT_EQ(audio.controls,
              (Lines{"close data/audio/music/HL_G_Track4_Intense.ogg", "resume " + kMenuMusic}));
}

TEST_F(BonusMusicTest, ATrackIsSavedOnceIntoTheMusicFolderAndTheLastTrackHasNoSaveButton) {
    // The second name holds path separators on purpose: used as a file name it would lead out of
    // the music folder.
    folder.write("data/xml/language_en.xml",
                 "<strings><string id=\"HL_G_Track5_Scary\">Scary night</string>"
                 "<string id=\"HL_G_Track1_Theme\">theme/../../up</string></strings>");
    loadStrings("data/xml/language_en.xml");
    // Saving copies the .mp3 files, while playing uses the .ogg ones. Only tracks 5 and 1 get a
    // source, which is why track 3 fails further down.
    folder.write("data/audio/music/HL_G_Track5_Scary.mp3", "track five");
    folder.write("data/audio/music/HL_G_Track1_Theme.mp3", "track one");
    openPlayer();
    EXPECT_FALSE(part(6, "download")->visible) << "nothing to save";
    EXPECT_EQ(part(6, "download")->totalListenerCount(), 0);

    click(part(5, "download"));
    EXPECT_EQ(hubMessage(), "GUI_LX_MUSIC_SAVED");
    EXPECT_EQ(folder.read("home/Tunes/Scary night.mp3"), "track five");
    EXPECT_FALSE(folder.exists("home/Docs/Scary night.mp3"));
    dismissHubMessage();
    // Different content makes an overwrite visible: the second save must report the existing file
    // and leave "mine" in place.
    folder.write("home/Tunes/Scary night.mp3", "mine");
    click(part(5, "download"));
    EXPECT_EQ(hubMessage(), "GUI_LX_FILE_EXISTS");
    EXPECT_EQ(folder.read("home/Tunes/Scary night.mp3"), "mine");

    dismissHubMessage();
    click(part(1, "download"));
    EXPECT_EQ(hubMessage(), "GUI_LX_MUSIC_SAVED");
    // A display name with separators is not used; the file takes the string's id as its name
    // instead.
    EXPECT_EQ(folder.read("home/Tunes/HL_G_Track1_Theme.mp3"), "track one");

    dismissHubMessage();
    click(part(3, "download"));  // no file to copy
    EXPECT_EQ(hubMessage(), "GUI_LX_SAVE_FAILED");

    // With no XDG user folders set: "Music" in the home folder, made when missing.
    dismissHubMessage();
    // The target folder is looked up at each save. "Scary night.mp3" still exists in Tunes, but
    // the target is now home/Music, so the save succeeds instead of reporting an existing file.
    std::filesystem::remove(folder / "home/.config/user-dirs.dirs");
    click(part(5, "download"));
    EXPECT_EQ(hubMessage(), "GUI_LX_MUSIC_SAVED");
    EXPECT_EQ(folder.read("home/Music/Scary night.mp3"), "track five");
    EXPECT_FALSE(folder.exists("home/Scary night.mp3"));
    clearStrings();
}

}  // namespace
}  // namespace QV::test
