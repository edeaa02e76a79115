/*
 * Builds, labels and drops message boxes around a pointer that the calling screen keeps, with
 * newMenuBox dropping the old box before it makes the next and the button helpers accepting a null
 * box or a missing button.
 */
#include "game/frontend/MenuBoxes.h"

#include "engine/display/DeletionQueue.h"

void dropMenuBox(QV::DialogueBox*& box) {
    if (!box) return;
    box->clear();
    box->removeFromParent();
    // Deletion is deferred, so code of the box that is still running does not lose its object.
    QV::deleteLater(box);
    box = nullptr;
}

QV::DialogueBox* newMenuBox(QV::DisplayObjectContainer* parent, QV::DialogueBox*& box, const char* messageId) {
    dropMenuBox(box);
    box = new QV::DialogueBox();
    if (parent) parent->addChild(box);
    box->setMessage(messageId, "Main", 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0);
    return box;
}

QV::DisplayObjectContainer* menuBoxButton(QV::DialogueBox* box, int32_t which) {
    if (!box) return nullptr;
    return which == QV::DialogueBox::LEFT     ? box->leftButton
           : which == QV::DialogueBox::RIGHT  ? box->rightButton
           : which == QV::DialogueBox::CENTER ? box->centerButton
                                              : nullptr;
}

void showMenuBoxButton(QV::DialogueBox* box, int32_t which, const char* labelId) {
    QV::DisplayObjectContainer* button = menuBoxButton(box, which);
    if (!button) return;
    button->visible = 1;
    box->setButtonText(which, labelId, "Main", 0, 5, 1.0f, 1.0f, 1.0f, 1.0f, 1.0);
}

QV::DisplayObjectContainer* showReportingMenuBoxButton(QV::DialogueBox* box, int32_t which, const char* labelId) {
    showMenuBoxButton(box, which, labelId);
    QV::DisplayObjectContainer* button = menuBoxButton(box, which);
    if (!button) return nullptr;
    // The flag is set once the button is known to exist; the listener itself is added by the
    // template in the header, on the returned button.
    if (which == QV::DialogueBox::LEFT) box->reportLeft = true;
    if (which == QV::DialogueBox::RIGHT) box->reportRight = true;
    if (which == QV::DialogueBox::CENTER) box->reportCenter = true;
    return button;
}
