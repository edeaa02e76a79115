#pragma once

// The HUD kit on the sample game's own data, the build's copy of it in the
// kit's folder, with its fonts and strings loaded as the program loads them.
//
//   class LaneTest : public QV::test::SampleHudKit {};
//
//   TEST_F(LaneTest, TheSquareShowsItsHud) {
//       ASSERT_TRUE(written);
//       EXPECT_TRUE(startSquare());
//   }

#include "engine/core/EngineServices.h"
#include "engine/display/QvFontManager.h"
#include "game/app/StringTable.h"
#include "tests/support/session/HudKit.h"
#include "tests/tools/BuiltSampleData.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleTexts.h"

namespace QV::test {

class SampleHudKit : public HudKit {
protected:
    SampleHudKit() {
        written = copyBuiltSampleData(folder.path());
        services().textFieldManager = &fonts;
        for (const auto& [file, name] :
             {std::pair{"data/fonts/font_journal.qvfnt", "Journal"}, std::pair{"data/fonts/font1.qvfnt", "Main"},
              std::pair{"data/fonts/bb_font.qvfnt", "Text"}})
            EXPECT_TRUE(QvFontManager::loadFont(file, name)) << file;
        EXPECT_TRUE(loadStrings("data/xml/language_en.xml"));
    }
    ~SampleHudKit() override {
        endGame();
        clearStrings();
    }

    // The square, with its first tip put away and the HUD placed.
    CustomInventory* startSquare() {
        startGame(sample::kFirstLocation, sample::kFirstBlock);
        wait(1000);
        HudKit::clickAt(512, 60);
        wait(600);
        return hud();
    }

    using HudKit::clickAt;
    void clickAt(const sample::Place& place) {
        HudKit::clickAt(static_cast<float>(place.centreX()), static_cast<float>(place.centreY()));
    }

    bool written = false;
    QvFontManager fonts;
};

}  // namespace QV::test
