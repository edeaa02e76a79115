/*
 * Makes the sample game's data folder by running many independent writers side by side. The fonts
 * are tried first, then each part is queued as a job that writes through one shared SampleFolder,
 * which keeps a single verdict for them all. The bitmap fonts report through a flag of their own.
 * Only when the jobs, the flag and the folder agree is the staging folder's content moved to its
 * final place.
 */
#include "tools/SampleData.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "tools/GlyphRasterizer.h"
#include "tools/ParallelJobs.h"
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
    // Clears what an earlier failed run left, as its files would otherwise be moved in with the
    // new ones.
    std::filesystem::remove_all(staging, error);
    SampleFolder data(staging.string());
    const std::string signFace = fontFolder + "/DejaVuSerif-Bold.ttf", labelFace = fontFolder + "/DejaVuSans-Bold.ttf";
    // Both faces are tried here because sign and label below hand out new ones without asking
    // ok().
    if (!GlyphRasterizer(signFace, 20).ok() || !GlyphRasterizer(labelFace, 16).ok()) {
        std::cerr << "cannot read the fonts in " << fontFolder << "\n";
        return false;
    }
    // Each part writes files of its own and reads none, so the parts are made
    // at once, the longest first; each draws with faces of its own, as a
    // FreeType face serves one thread at a time.
    std::atomic<bool> fontsOk{true};
    // The temporary face lives until the call it is passed to returns, so a part has nothing to
    // free.
    const auto sign = [&] { return std::make_unique<GlyphRasterizer>(signFace, 20); };
    const auto label = [&] { return std::make_unique<GlyphRasterizer>(labelFace, 16); };
    // write is copied because the parameter is gone by the time the part runs, while data and
    // label outlive the jobs.
    const auto withLabel = [&](void (*write)(SampleFolder&, const GlyphRasterizer&)) {
        return [&, write] { write(data, *label()); };
    };
    // The gallery is cut at half the picture count, the second part starting one later: 9 pictures
    // would give 1 to 4 and 5 to 9.
    std::vector<std::function<void()>> parts{
        [&] { writeBonusBook(data, *sign(), *label()); },
        [&] { writeFrontEnd(data, fontFolder); },
        [&] { writeLocations(data, *sign()); },
        [&] { writeWallpapers(data); },
        [&] { writeGallery(data, *label(), 1, kGalleryPictures / 2); },
        [&] { writeGallery(data, *label(), kGalleryPictures / 2 + 1, kGalleryPictures); },
        [&] { writeBonusTracks(data); },
        [&] { writeBonusScreens(data, fontFolder); },
        [&] { writeLamplighter(data); },
        [&] { writeSounds(data); },
        [&] { writeSuitDoor(data, fontFolder); },
        [&] { writeStudioClip(data, *sign()); },
        [&] { writeBonusHub(data, fontFolder); },
        withLabel(writeLocks),
        [&] { writeRoseCage(data, fontFolder); },
        [&] { writeBonusChapter(data, fontFolder); },
        [&] { writeCellarDoor(data); },
        withLabel(writeGuideArt),
        [&] { writeDiceTable(data); },
        withLabel(writeWindows),
        [&] { writeStoryArt(data); },
        [&] {
            const SampleFontSpec journal = sampleFonts(fontFolder).front();
            writeJournal(data, *label(), GlyphRasterizer(journal.trueType, journal.pixelSize), {kLamplighterPage});
        },
        withLabel(writeInterface),
        [&] { writeCursors(data); },
        [&] {
            writeLanguageFile(data);
            writeStoryFiles(data);
        },
    };
    for (const SampleFontSpec& font : sampleFonts(fontFolder))
        parts.push_back([&data, &fontsOk, font] {
            // A font that cannot be read leaves data.ok() true, so this flag has to carry the
            // failure.
            if (!writeBitmapFont(data, font)) fontsOk = false;
        });
    const bool ok = runJobs(parts, std::thread::hardware_concurrency()) && fontsOk;
    // Returning here leaves the old data folder as it was; the staging folder stays until the next
    // run clears it.
    if (!ok || !data.ok()) return false;
    // The staging folder holds "data/..." paths.
    std::filesystem::remove_all(target, error);
    // The old folder has to go first, as a directory cannot be renamed onto one that still holds
    // files.
    std::filesystem::rename(staging / "data", target, error);
    if (error) {
        std::cerr << "cannot move the data into " << target.string() << ": " << error.message() << "\n";
        return false;
    }
    std::filesystem::remove_all(staging, error);
    return true;
}

}  // namespace QV::sample
