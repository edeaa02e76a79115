#pragma once

#include <vector>

#include "game/frontend/BonusPage.h"

namespace QV::test {
class BonusKit;
}

// The gallery page: concept-art thumbnails five to a page, the one clicked
// shown large with its number.
class BonusGallery : public BonusPage {
public:
    BonusGallery() : BonusPage("gallery") {}
    void show() override;
    int32_t entriesPerPage() const override { return 5; }
    void clearEntries() override;
    // Lets go of the large picture and of its removal listener: the picture
    // leaves with its book, later, when a new one may stand in its place.
    void forgetPicture();

private:
    friend class QV::test::BonusKit;

    void showPicture(QV::Event* event);
    void onPictureRemoved(QV::Event* event);
    void onThumbnailOver(QV::Event* event);
    void onThumbnailOut(QV::Event* event);

    // The number in each picture's name, by the entries' order.
    std::vector<int32_t> numbers;
    QV::DisplayObject* picture = nullptr;
};
