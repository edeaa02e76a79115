/*
 * Loads art and shows messages through function pointers held by the game session. Where a pointer
 * is null, the image loader or the log takes over.
 */
#include "game/session/SessionArt.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/DisplayObject.h"
#include "game/app/GameSession.h"

QV::DisplayObject* loadArtFile(const QV::String& path) { return QV::loadBitmap(path.c_str()); }

QV::DisplayObject* loadArt(const QV::String& path) {
    ArtLoader loader = gameSession().artLoader;
    QV::DisplayObject* art = loader ? loader(path) : loadArtFile(path);
    // A failure is logged here for both loaders, so a caller only has to handle the null.
    if (!art) debugLog(QV::String("Unable to load art: ").concat(path).c_str());
    return art;
}

namespace {

void logMessageBox(const QV::String& text, const QV::String& caption) {
    debugLog(text.c_str());
    debugLog(caption.c_str());
}

}  // namespace

void showMessageBox(const QV::String& text, const QV::String& caption) {
    MessageBoxShower shower = gameSession().messageBoxShower;
    (shower ? shower : &logMessageBox)(text, caption);
}
