#include "tools/SampleData.h"

#include <filesystem>
#include <iostream>

#include "tools/GlyphRasterizer.h"
#include "tools/SampleBonusBook.h"
#include "tools/SampleCellarDoor.h"
#include "tools/SampleDiceTable.h"
#include "tools/SampleFolder.h"
#include "tools/SampleFonts.h"
#include "tools/SampleFrontEnd.h"
#include "tools/SampleInterface.h"
#include "tools/SampleJournal.h"
#include "tools/SampleLamplighter.h"
#include "tools/SampleLocations.h"
#include "tools/SampleLocks.h"
#include "tools/SampleMedia.h"
#include "tools/SampleStoryArt.h"
#include "tools/SampleSuitDoor.h"
#include "tools/SampleRoseCage.h"
#include "tools/SampleWindows.h"
#include "tools/SampleTexts.h"
#include "tools/SampleBonusHub.h"
#include "tools/SampleBonusChapter.h"

namespace QV::sample {

bool writeSampleData(const std::string& folder, const std::string& fontFolder) {
    // Written beside the old folder and swapped in at the end, so that a
    // failed run leaves no half-made data behind.
    const std::filesystem::path target = std::filesystem::path(folder) / "data";
    const std::filesystem::path staging = std::filesystem::path(folder) / "data.new";
    std::error_code error;
    std::filesystem::remove_all(staging, error);
    SampleFolder data(staging.string());
    bool ok = true;
    for (const SampleFontSpec& font : sampleFonts(fontFolder)) ok = writeBitmapFont(data, font) && ok;
    const GlyphRasterizer signFont(fontFolder + "/DejaVuSerif-Bold.ttf", 20);
    const GlyphRasterizer labelFont(fontFolder + "/DejaVuSans-Bold.ttf", 16);
    if (!signFont.ok() || !labelFont.ok()) {
        std::cerr << "cannot read the fonts in " << fontFolder << "\n";
        return false;
    }
    writeLanguageFile(data);
    writeStoryFiles(data);
    writeInterface(data, labelFont);
    writeCursors(data);
    writeLocations(data, signFont);
    writeStoryArt(data);
    writeWindows(data, labelFont);
    writeSounds(data);
    writeStudioClip(data, signFont);
    writeFrontEnd(data, fontFolder);
    writeLamplighter(data);
    writeLocks(data, labelFont);
    writeSuitDoor(data, fontFolder);
    writeRoseCage(data, fontFolder);
    writeDiceTable(data);
    writeCellarDoor(data);
    const SampleFontSpec journal = sampleFonts(fontFolder).front();
    const GlyphRasterizer journalFont(journal.trueType, journal.pixelSize);
    writeJournal(data, labelFont, journalFont, {kLamplighterPage});
    writeBonusBook(data, signFont, labelFont);
    writeGuideArt(data, labelFont);
    writeBonusHub(data, fontFolder);
    writeBonusScreens(data, fontFolder);
    writeBonusChapter(data, fontFolder);
    if (!ok || !data.ok()) return false;
    // The staging folder holds "data/..." paths.
    std::filesystem::remove_all(target, error);
    std::filesystem::rename(staging / "data", target, error);
    if (error) {
        std::cerr << "cannot move the data into " << target.string() << ": " << error.message() << "\n";
        return false;
    }
    std::filesystem::remove_all(staging, error);
    return true;
}

}  // namespace QV::sample
