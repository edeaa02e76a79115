#include "game/session/SessionArt.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/DisplayObject.h"

QV::DisplayObject* loadArtFile(const QV::String& path) { return QV::loadBitmap(path.c_str()); }

ArtLoader artLoader = &loadArtFile;

QV::DisplayObject* loadArt(const QV::String& path) {
    QV::DisplayObject* art = artLoader ? artLoader(path) : nullptr;
    if (!art) debugLog(QV::String("Unable to load art: ").concat(path).c_str());
    return art;
}

namespace {

void logMessageBox(const QV::String& text, const QV::String& caption) {
    debugLog(text.c_str());
    debugLog(caption.c_str());
}

}  // namespace

MessageBoxShower messageBoxShower = &logMessageBox;

void showMessageBox(const QV::String& text, const QV::String& caption) {
    if (messageBoxShower) messageBoxShower(text, caption);
}
