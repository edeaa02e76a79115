/*
 * Plays one track at a time, swapping a play and a pause button on the entries, and copies tracks
 * out for the user. show() wires the buttons; their handlers take the button's parent as the entry
 * and look its name up in kTracks. currentTrack remembers the last entry played, which is how
 * playTrack() tells resuming a paused track from starting another.
 */
#include "game/frontend/BonusMusic.h"

#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/OverChild.h"
#include "engine/display/PartLooks.h"
#include "engine/media/SoundFacade.h"
#include "game/app/MarkerText.h"
#include "game/frontend/BonusContent.h"

namespace {

// Keeps the page's tracks apart, so that pausing, resuming or releasing them by this name leaves
// other groups alone.
const char* const kTrackGroup = "bonus_tracks";

struct Track {
    const char* entry;
    const char* file;
    // The name of the copy that can be saved; empty: none.
    const char* saved;
};

// The played and the saved file have different names: track_1 plays MUS_MainTheme.ogg, while its
// copy comes from HL_G_Track1_Theme.mp3.
constexpr Track kTracks[] = {
    {"track_1", "data/audio/music/MUS_MainTheme.ogg", "HL_G_Track1_Theme"},
    {"track_2", "data/audio/music/MUS_Mysterious.ogg", "HL_G_Track2_Mysterious"},
    {"track_3", "data/audio/music/MUS_Searching.ogg", "HL_G_Track3_Searching"},
    {"track_4", "data/audio/music/HL_G_Track4_Intense.ogg", "HL_G_Track4_Intense"},
    {"track_5", "data/audio/music/Amb_Creepy_loop.ogg", "HL_G_Track5_Scary"},
    {"track_6", "data/audio/music/finalcs_musicamb.ogg", ""},
};

const Track* trackOf(const QV::String& entry) {
    for (const Track& track : kTracks)
        if (entry.equals(track.entry)) return &track;
    return nullptr;
}

// An unknown entry and a track with no copy both give the empty name, so show() needs one test to
// hide the download button.
QV::String savedNameOf(const QV::String& entry) {
    const Track* track = trackOf(entry);
    return QV::String(track ? track->saved : "");
}

}  // namespace

void BonusMusic::show() {
    open("bg_music", "GUI_LX_MUSIC", false);
    if (!clip) return;
    for (int32_t i = 0; i < clip->children.count(); ++i) {
        QV::DisplayObjectContainer* entry = entryOf(clip->getChildAt(i), "track");
        if (!entry) continue;
        for (const char* decoration : {"foreground", "background"})
            if (QV::DisplayObject* part = QV::childOf(entry, decoration)) part->setEnabled(false, false);
        if (QV::DisplayObject* play = QV::childOf(entry, "play")) {
            // The title's number is the child's index in the clip, not the digits in its name, so
            // the order of the children in the art matters.
            setMarkerText(entry, QV::String("GUI_LX_TRACK_").concatInt(i), nullptr);
            list(entry);
            QV::setOverVisible(play, false);
            wireBonusButton(play, listening, this, &BonusMusic::playTrack);
        }
        if (QV::DisplayObject* pause = QV::childOf(entry, "pause")) {
            setShown(pause, false);
            QV::setOverVisible(pause, false);
            wireBonusButton(pause, listening, this, &BonusMusic::pauseTrack);
        }
        if (QV::DisplayObject* download = QV::childOf(entry, "download")) {
            // A track without a copy to save offers no save.
            if (savedNameOf(entry->name).isEmpty()) {
                setShown(download, false);
                download->setEnabled(false, false);
            } else {
                QV::setOverVisible(download, false);
                wireBonusButton(download, listening, this, &BonusMusic::saveTrack);
            }
        }
    }
}

void BonusMusic::playTrack(QV::Event* event) {
    QV::DisplayObject* play = event ? event->target : nullptr;
    QV::DisplayObjectContainer* entry = play ? play->getParent() : nullptr;
    if (!entry) return;
    QV::soundSettings().soundsPaused = true;
    QV::pauseAllSounds();
    // Everything is paused before the track's group is resumed or started; the other way round the
    // track would be paused as well.
    QV::pauseAllMusic();
    // After track_1, a click on track_2 releases the group; a click on track_1 again after a pause
    // resumes it. On the first play currentTrack is empty, so the group is released.
    if (entry->name.equals(currentTrack))
        QV::resumeMusicGroup(kTrackGroup);
    else
        QV::releaseMusicGroup(kTrackGroup);
    // All listed entries go back to their play button, the clicked one too, so its own swap has to
    // follow this loop.
    for (QV::DisplayObject* each : entries()) {
        QV::DisplayObjectContainer* other = each->asContainer();
        setShown(QV::childOf(other, "pause"), false);
        setShown(QV::childOf(other, "play"), true);
    }
    setShown(QV::childOf(entry, "pause"), true);
    setShown(play, false);
    currentTrack = entry->name;
    if (const Track* track = trackOf(entry->name)) QV::playMusic(track->file, kTrackGroup, true, 1.0f, false);
}

void BonusMusic::pauseTrack(QV::Event* event) {
    QV::DisplayObject* pause = event ? event->target : nullptr;
    QV::DisplayObjectContainer* entry = pause ? pause->getParent() : nullptr;
    setShown(QV::childOf(entry, "play"), true);
    setShown(pause, false);
    // The group is not released and currentTrack is kept, so the next click on play can resume.
    // The game's own sounds stay paused.
    QV::pauseMusicGroup(kTrackGroup);
}

void BonusMusic::saveTrack(QV::Event* event) {
    QV::DisplayObject* download = event ? event->target : nullptr;
    QV::DisplayObjectContainer* entry = download ? download->getParent() : nullptr;
    if (!entry) return;
    // Not empty for a wired button, since show() wires download only where a saved name exists.
    QV::String base = savedNameOf(entry->name);
    // From the data folder, as the wallpapers (BonusWallpapers::saveWallpaper).
    QV::String source = QV::String("data/audio/music/").concat(base).concat(".mp3");
    saveCopy(hub, source, QV::getMusicFolder(), base, ".mp3", "GUI_LX_MUSIC_SAVED");
}
