// The music player page of the selection book.

#include "engine/core/FileManager.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/PartLooks.h"
#include "engine/media/SoundFacade.h"
#include "game/app/MarkerText.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/FrontendArt.h"

namespace {

const char* const kTrackGroup = "bonus_tracks";

struct Track {
    const char* entry;
    const char* file;
    // The name of the copy that can be saved; empty: none.
    const char* saved;
};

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

QV::String savedNameOf(const QV::String& entry) {
    const Track* track = trackOf(entry);
    return QV::String(track ? track->saved : "");
}

QV::DisplayObject* partOf(QV::DisplayObjectContainer* entry, const char* name) {
    return entry ? entry->getChildByName(name, true) : nullptr;
}

}  // namespace

void BonusContent::showMusic() {
    openPage(musicPage, "bg_music", "GUI_LX_MUSIC", false);
    if (!musicPage) return updatePage();
    for (int32_t i = 0; i < musicPage->children.count(); ++i) {
        QV::DisplayObject* child = musicPage->getChildAt(i);
        if (!child) continue;
        if (child->name.indexOf("track") < 0 || child->name.indexOf("marker") >= 0) {
            child->setEnabled(false, false);
            continue;
        }
        QV::DisplayObjectContainer* entry = child->asContainer();
        if (!entry) continue;
        for (const char* decoration : {"foreground", "background"})
            if (QV::DisplayObject* part = partOf(entry, decoration)) part->setEnabled(false, false);
        if (QV::DisplayObject* play = partOf(entry, "play")) {
            setMarkerText(entry, QV::String("GUI_LX_TRACK_").concatInt(i), nullptr);
            trackEntries.push(entry);
            QV::setOverVisible(play, false);
            wireButton(play, &BonusContent::playTrack);
        }
        if (QV::DisplayObject* pause = partOf(entry, "pause")) {
            QV::setShown(pause, false);
            QV::setOverVisible(pause, false);
            wireButton(pause, &BonusContent::pauseTrack);
        }
        if (QV::DisplayObject* download = partOf(entry, "download")) {
            // A track without a copy to save offers no save.
            if (savedNameOf(entry->name).isEmpty()) {
                QV::setShown(download, false);
                download->setEnabled(false, false);
            } else {
                QV::setOverVisible(download, false);
                wireButton(download, &BonusContent::saveTrack);
            }
        }
    }
    updatePage();
}

void BonusContent::playTrack(QV::Event* event) {
    QV::DisplayObject* play = event ? event->target : nullptr;
    QV::DisplayObjectContainer* entry = play ? play->getParent() : nullptr;
    if (!entry) return;
    QV::soundsPaused = true;
    QV::pauseAllSounds();
    QV::pauseAllMusic();
    if (entry->name.equals(currentTrack))
        QV::resumeMusicGroup(kTrackGroup);
    else
        QV::releaseMusicGroup(kTrackGroup);
    for (QV::DisplayObjectContainer* other : trackEntries) {
        QV::setShown(partOf(other, "pause"), false);
        QV::setShown(partOf(other, "play"), true);
    }
    QV::setShown(partOf(entry, "pause"), true);
    QV::setShown(play, false);
    currentTrack = entry->name;
    if (const Track* track = trackOf(entry->name)) QV::playMusic(track->file, kTrackGroup, true, 1.0f, false);
}

void BonusContent::pauseTrack(QV::Event* event) {
    QV::DisplayObject* pause = event ? event->target : nullptr;
    QV::DisplayObjectContainer* entry = pause ? pause->getParent() : nullptr;
    QV::setShown(partOf(entry, "play"), true);
    QV::setShown(pause, false);
    QV::pauseMusicGroup(kTrackGroup);
}

void BonusContent::saveTrack(QV::Event* event) {
    QV::DisplayObject* download = event ? event->target : nullptr;
    QV::DisplayObjectContainer* entry = download ? download->getParent() : nullptr;
    if (!entry) return;
    QV::String base = savedNameOf(entry->name);
    QV::String source = QV::getExeFolder().concat("data/audio/music/").concat(base).concat(".mp3");
    saveCopy(source, QV::getMusicFolder(), base, ".mp3", "GUI_LX_MUSIC_SAVED");
}
