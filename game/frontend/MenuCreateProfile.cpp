/*
 * Runs the profile screen over the main menu: a scrolling list of profiles, a panel for typing a
 * new name, and message boxes for deletions and refusals. The list fades in and bindButtons then
 * wires its buttons; a click on a row stores selectedName, which select and delete work on.
 * refreshRows rebuilds the rows and profileCount, so the scroll and delete code depends on it
 * having run. Choosing and creating a profile both end in onSelect, which hands the name to the
 * menu and fades out into close.
 */
#include "game/frontend/MenuCreateProfile.h"

#include <cstdlib>
#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/Stage.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/Menu.h"
#include "game/frontend/MenuBoxes.h"

namespace {

const char* const kSelectArt = "data//swf//GUI_ProfileSelect.qvf";
const char* const kNewArt = "data//swf//GUI_ProfileNew.qvf";
constexpr int32_t kEnterKey = 13;
constexpr float kRowNormal = 0.5f;
constexpr float kRowHover = 0.75f;
constexpr float kRowSelected = 1.0f;

// The caller owns the panel. Art that loads as something other than a container is deleted here
// and counts as missing.
QV::DisplayObjectContainer* loadPanel(const char* path) {
    QV::DisplayObject* art = QV::loadBitmap(path);
    QV::DisplayObjectContainer* panel = QV::containerOf(art);
    if (art && !panel) delete art;
    return panel;
}

// The name panel when its art is missing, so that a first start can still
// make its profile: the name's place, "select" and "close".
QV::DisplayObjectContainer* builtInNewPanel() {
    QV::Sprite* panel = filledSprite(0.15f, 0.15f, 0.2f, 0.0f, 0.0f, 450.0f, 200.0f);
    panel->name = "GUI_ProfileNew";
    panel->addChild(textClip("profile", 225.0f, 70.0f, 300.0f, 30.0f));
    panel->addChild(builtInButton("select", 120.0f, 150.0f));
    panel->addChild(builtInButton("close", 330.0f, 150.0f));
    return panel;
}

// A row named profile3 keeps its background in a child named profile3_background. Without that
// child the result is null, which onRowOver and onRowOut take as the sign to fade the whole clip.
QV::DisplayObject* backgroundOf(QV::DisplayObjectContainer* row) {
    if (!row) return nullptr;
    return row->getChildByName(row->name.concat("_background"), true);
}

void setRowAlpha(QV::DisplayObjectContainer* row, float alpha) {
    if (QV::DisplayObject* background = backgroundOf(row)) background->setAlpha(alpha);
}

}  // namespace

MenuCreateProfile::MenuCreateProfile(Menu* owner) : menu(owner) {
    if (menu) {
        // The menu can leave the display before this screen does; the listener then nulls the
        // pointer, so later code tests menu before using it.
        listening.add(menu, QV::EVENT_REMOVED, this, &MenuCreateProfile::onMenuRemoved);
        menu->setButtonsActive(false);
    }
    selectClip = loadPanel(kSelectArt);
    if (!selectClip) {
        debugLog("Profile list art missing");
        // An empty container stands in for missing art. The buttons and rows are then null, but
        // showNewProfile, which refuses to run without a list clip, can still open the name panel.
        selectClip = new QV::DisplayObjectContainer();
    }
    addChild(selectClip);
    if (QV::DisplayObject* smoke = selectClip->getChildByName("Anim_SmokeOutlet_ps", true))
        smoke->setEnabled(false, false);
    QV::setOverVisible(QV::childContainer(selectClip, "close"), false);
    setMarkerText(QV::childContainer(selectClip, "header"), "GUI_PROFILE_SELECT_HEADER", nullptr);
    setMarkerText(QV::childContainer(selectClip, "new"), "GUI_PROFILE_SELECT_NEW", nullptr);
    setMarkerText(QV::childContainer(selectClip, "delete"), "GUI_PROFILE_SELECT_DELETE", nullptr);
    setMarkerText(QV::childContainer(selectClip, "select"), "GUI_PROFILE_SELECT_SELECT", nullptr);
    selectButton = QV::childContainer(selectClip, "select");
    deleteButton = QV::childContainer(selectClip, "delete");
    scrollUpButton = QV::childContainer(selectClip, "scroll_up");
    scrollDownButton = QV::childContainer(selectClip, "scroll_down");
    profiles = listProfiles(false);
    hideMarkers(selectClip);
    for (int32_t n = 1; n <= rowCount; ++n) {
        rows[n - 1] = QV::childContainer(selectClip, (std::string("profile") + std::to_string(n)).c_str());
        setRowAlpha(rows[n - 1], kRowNormal);
    }
    // refreshRows comes first because it sets profileCount, which updateScrollButtons compares
    // with the scroll position.
    refreshRows();
    updateScrollButtons();
    QV::setOverVisible(QV::childContainer(selectClip, "new"), false);
    lightSelectAndDelete(false);
    selectClip->setPosition(332.0f, 132.0f);
    showSelection();
}

MenuCreateProfile::~MenuCreateProfile() {
    // Tells close that the object is already being deleted, so it does not queue itself a second
    // time.
    destroying = true;
    close();
}

void MenuCreateProfile::onMenuRemoved(QV::Event*) { menu = nullptr; }

// Tears the screen down once, at the end of a fade or from the destructor. Pointers into the list
// clip are cleared with it, since its children go too.
void MenuCreateProfile::close() {
    if (closed) return;
    closed = true;
    if (QV::DisplayObjectContainer* s = QV::stageObject())
        listening.remove(s, QV::EVENT_KEY_DOWN, this, &MenuCreateProfile::onKeyDown);
    listeningForEnter = false;
    for (QV::DisplayObjectContainer* row : rows)
        if (row) row->removeAllEventListeners();
    rows[0] = rows[1] = rows[2] = rows[3] = rows[4] = nullptr;
    selectedRow = nullptr;
    selectButton = deleteButton = scrollUpButton = scrollDownButton = nullptr;
    dropMenuBox(dialogueBox);
    if (selectClip) {
        QV::killTweensOf(selectClip);
        selectClip->removeAndDeleteLater();
        selectClip = nullptr;
    }
    removeNewProfileClip();
    // The local copy is needed because menu is cleared before the buttons are switched on. When
    // the menu is already gone, this whole step is skipped.
    if (Menu* owner = menu) {
        listening.remove(owner, QV::EVENT_REMOVED, this, &MenuCreateProfile::onMenuRemoved);
        owner->forgetProfileScreen(this);
        menu = nullptr;
        owner->setButtonsActive(true);
    }
    // Nothing of the screen is left: it goes with the frame.
    if (!destroying && getParent()) QV::removeAndQueue(this);
}

// The list.

void MenuCreateProfile::showSelection() {
    if (!selectClip) return;
    addChild(selectClip);
    selectClip->setAlpha(0.0f);
    QV::killTweensOf(selectClip);
    // The buttons are wired at the end of the fade, where bindButtons also works out again whether
    // there is room for another profile.
    QV::tweenToCallback(selectClip, 0.25f, QV::TWEEN_ALPHA, 1.0f, this, &MenuCreateProfile::bindButtons);
    selectClip->setEnabled(true, false);
}

void MenuCreateProfile::bindButtons() {
    if (!selectClip) return;
    if (QV::DisplayObjectContainer* add = QV::childContainer(selectClip, "new")) {
        bool room = listProfiles(false).count() < maxProfiles;
        setDimmed(add, !room);
        if (room) {
            QV::wireOverChild(add);
            listening.add(add, QV::EVENT_CLICK, this, &MenuCreateProfile::showNewProfile);
        } else {
            QV::unwireOverChild(add);
            listening.remove(add, QV::EVENT_CLICK, this, &MenuCreateProfile::showNewProfile);
        }
    }
    lightSelectAndDelete(false);
    if (QV::DisplayObjectContainer* closeButton = QV::childContainer(selectClip, "close")) {
        QV::wireOverChild(closeButton);
        listening.add(closeButton, QV::EVENT_CLICK, this, &MenuCreateProfile::onClose);
    }
    if (QV::DisplayObject* header = selectClip->getChildByName("header", true)) header->setEnabled(false, false);
}

void MenuCreateProfile::lightSelectAndDelete(bool lit) {
    for (QV::DisplayObjectContainer* button : {selectButton, deleteButton}) {
        if (!button) continue;
        setDimmed(button, !lit);
        // The hover picture is put out by hand because the pointer may still rest on the button
        // when it goes dark, and just the roll-over handler is removed below.
        QV::setOverVisible(button, false);
        if (lit) {
            QV::wireOverChild(button);
        } else {
            button->removeEventListenerFunction(QV::EVENT_ROLL_OVER, &QV::showOverChild);
        }
    }
    if (selectButton) {
        if (lit)
            listening.add(selectButton, QV::EVENT_CLICK, this, &MenuCreateProfile::onSelect);
        else
            listening.remove(selectButton, QV::EVENT_CLICK, this, &MenuCreateProfile::onSelect);
    }
    if (deleteButton) {
        if (lit)
            listening.add(deleteButton, QV::EVENT_CLICK, this, &MenuCreateProfile::onDelete);
        else
            listening.remove(deleteButton, QV::EVENT_CLICK, this, &MenuCreateProfile::onDelete);
    }
}

QV::String MenuCreateProfile::rowText(QV::DisplayObjectContainer* row) const {
    QV::DisplayObject* tag = QV::childOf(row, "text_tag");
    auto* field = dynamic_cast<QV::TextField*>(tag);
    return field ? field->getText() : QV::String("");
}

// Turns a row back into its list entry, reversing the sum in refreshRows: with an offset of -1,
// row 1 holds index 2. The pointer goes into profiles, so it must not be kept across refreshRows,
// which replaces that list.
const ProfileEntry* MenuCreateProfile::entryOfRow(QV::DisplayObjectContainer* row) const {
    for (int32_t n = 1; n <= rowCount; ++n) {
        if (rows[n - 1] != row) continue;
        int32_t index = n - scrollOffset;
        if (index < 0 || index >= profiles.count()) return nullptr;
        return &profiles[index];
    }
    return nullptr;
}

// Rebuilds the rows from a fresh listing. Old labels and listeners come off first, so a row that
// no longer has a profile goes blank and deaf. A row showing selectedName is marked again; if none
// does, select and delete go dark. The name itself is left alone, so it survives being scrolled
// out of view.
void MenuCreateProfile::refreshRows() {
    if (selectedRow) setRowAlpha(selectedRow, kRowNormal);
    selectedRow = nullptr;
    for (QV::DisplayObjectContainer* row : rows) {
        if (!row) continue;
        listening.remove(row, QV::EVENT_ROLL_OVER, this, &MenuCreateProfile::onRowOver);
        listening.remove(row, QV::EVENT_ROLL_OUT, this, &MenuCreateProfile::onRowOut);
        listening.remove(row, QV::EVENT_CLICK, this, &MenuCreateProfile::onRowClicked);
        if (QV::DisplayObject* tag = row->getChildByName("text_tag", true)) QV::removeAndQueue(tag);
    }
    profiles = listProfiles(false);
    profileCount = profiles.count();
    for (int32_t i = 0; i < profiles.count(); ++i) {
        // With an offset of 1 the first profile is in row 1. With -1 and seven profiles, indexes 0
        // and 1 give rows -1 and 0 and are skipped, and indexes 2 to 6 fill rows 1 to 5.
        int32_t n = scrollOffset + i;
        if (n < 1 || n > rowCount || !rows[n - 1]) continue;
        QV::DisplayObjectContainer* row = rows[n - 1];
        setMarkerLabel(row, profiles[i].second);
        listening.add(row, QV::EVENT_ROLL_OVER, this, &MenuCreateProfile::onRowOver);
        listening.add(row, QV::EVENT_ROLL_OUT, this, &MenuCreateProfile::onRowOut);
        listening.add(row, QV::EVENT_CLICK, this, &MenuCreateProfile::onRowClicked);
    }
    for (QV::DisplayObjectContainer* row : rows) {
        if (!row || selectedName.isEmpty() || !rowText(row).equals(selectedName)) continue;
        selectedRow = row;
        setRowAlpha(row, kRowSelected);
        return;
    }
    lightSelectAndDelete(false);
}

// Serves the rows and the scroll buttons. Where there is a background child just that is
// brightened; otherwise the whole clip goes to 1.0, and onRowOut takes it back to 0.5.
void MenuCreateProfile::onRowOver(QV::Event* event) {
    auto* target = event && event->target ? event->target->asContainer() : nullptr;
    if (!target || target == selectedRow) return;
    if (backgroundOf(target))
        setRowAlpha(target, kRowHover);
    else
        target->setAlpha(1.0f);
}

void MenuCreateProfile::onRowOut(QV::Event* event) {
    auto* target = event && event->target ? event->target->asContainer() : nullptr;
    if (!target || target == selectedRow) return;
    if (backgroundOf(target))
        setRowAlpha(target, kRowNormal);
    else
        target->setAlpha(0.5f);
}

void MenuCreateProfile::onRowClicked(QV::Event* event) {
    auto* row = event && event->target ? event->target->asContainer() : nullptr;
    if (!row) return;
    if (selectedRow) setRowAlpha(selectedRow, kRowNormal);
    selectedRow = row;
    if (rowText(row).isEmpty()) return;
    const ProfileEntry* entry = entryOfRow(row);
    if (!entry) return;
    selectedName = entry->second;
    setRowAlpha(row, kRowSelected);
    lightSelectAndDelete(true);
}

// Scrolling: the offset is the row of the first profile, so scrolling down lowers it.

void MenuCreateProfile::scrollUp(QV::Event*) {
    if (scrollOffset == 1) return;
    scrollOffset += 1;
    updateScrollButtons();
    refreshRows();
}

void MenuCreateProfile::scrollDown(QV::Event*) {
    // 6 - scrollOffset is the number of profiles down to the bottom row. With seven profiles,
    // offset 1 gives 5 and offset 0 gives 6, so two steps are allowed; at -1 it gives 7 and the
    // last profile is in row 5.
    if (std::abs(scrollOffset - 6) >= profileCount) return;
    scrollOffset -= 1;
    updateScrollButtons();
    refreshRows();
}

void MenuCreateProfile::updateScrollButtons() {
    bool up = true;
    bool down = true;
    // Tested first because a short list at rest needs neither button. After that, the end of the
    // list turns down off and the top turns up off; in between both stay on.
    if (profileCount <= rowCount && scrollOffset == 1) {
        up = down = false;
    } else if (std::abs(scrollOffset - 6) >= profileCount) {
        down = false;
    } else if (scrollOffset == 1) {
        up = false;
    }
    setScrollButton(scrollUpButton, up, &MenuCreateProfile::scrollUp);
    setScrollButton(scrollDownButton, down, &MenuCreateProfile::scrollDown);
}

void MenuCreateProfile::setScrollButton(QV::DisplayObjectContainer* button, bool on,
                                        void (MenuCreateProfile::*click)(QV::Event*)) {
    if (!button) return;
    setDimmed(button, !on);
    if (on) {
        button->setAlpha(0.5f);
        listening.add(button, QV::EVENT_ROLL_OVER, this, &MenuCreateProfile::onRowOver);
        listening.add(button, QV::EVENT_ROLL_OUT, this, &MenuCreateProfile::onRowOut);
        listening.add(button, QV::EVENT_CLICK, this, click);
    } else {
        listening.remove(button, QV::EVENT_ROLL_OVER, this, &MenuCreateProfile::onRowOver);
        listening.remove(button, QV::EVENT_CLICK, this, click);
    }
}

// Select, close, delete.

void MenuCreateProfile::onSelect(QV::Event*) {
    // A name panel that is still fading blocks the choice. confirmNewProfile calls this with its
    // panel at full alpha, before the fade-out has moved it, and so gets through.
    if (newClip && newClip->alpha < 1.0f) return;
    if (selectedName.isEmpty() || !selectClip) return;
    if (menu) menu->selectProfile(selectedName);
    lightSelectAndDelete(false);
    selectClip->setAlpha(1.0f);
    QV::killTweensOf(selectClip);
    QV::tweenToCallback(selectClip, 0.2f, QV::TWEEN_ALPHA, 0.0f, this, &MenuCreateProfile::close);
    writeProfileBackup();
}

void MenuCreateProfile::onClose(QV::Event*) {
    if (!selectClip || selectClip->alpha < 1.0f) return;
    QV::killTweensOf(selectClip);
    QV::tweenToCallback(selectClip, 0.2f, QV::TWEEN_ALPHA, 0.0f, this, &MenuCreateProfile::close);
}

void MenuCreateProfile::fadeForBox() {
    if (selectClip) {
        QV::killTweensOf(selectClip);
        QV::tweenTo(selectClip, 0.15f, QV::TWEEN_ALPHA, 0.0f);
    }
}

// Asks before deleting, or refuses with a single OK for the last profile or the one the menu has
// loaded. The refresh makes profileCount current for that test and leaves selectedName for the
// answer's handler.
void MenuCreateProfile::onDelete(QV::Event*) {
    refreshRows();
    fadeForBox();
    bool inUse = menu && selectedName.equals(menu->getProfileName());
    if (profileCount <= 1 || inUse) {
        QV::DialogueBox* box = newMenuBox(this, dialogueBox, "GUI_ERROR_DELETE");
        showMenuBoxButton(box, QV::DialogueBox::CENTER, "GUI_CONFIRM_OK", listening, this,
                          &MenuCreateProfile::onDeleteRefusedConfirmed);
        box->show();
        return;
    }
    QV::DialogueBox* box = newMenuBox(this, dialogueBox, "GUI_CONFIRM_DELETE");
    showMenuBoxButton(box, QV::DialogueBox::LEFT, "GUI_CONFIRM_YES", listening, this, &MenuCreateProfile::onDeleteConfirmed);
    showMenuBoxButton(box, QV::DialogueBox::RIGHT, "GUI_CONFIRM_NO", listening, this, &MenuCreateProfile::onDeleteCancelled);
    box->show();
}

void MenuCreateProfile::onDeleteRefusedConfirmed(QV::Event*) {
    if (selectClip) selectClip->visible = 1;
    forgetMenuBox(dialogueBox, listening, this, &MenuCreateProfile::onDeleteRefusedConfirmed);
    // Cleared before the refresh; otherwise refreshRows would find the name again and mark its row
    // as selected.
    selectedName = "";
    refreshRows();
    showSelection();
}

void MenuCreateProfile::onDeleteConfirmed(QV::Event*) {
    // Both handlers come off, whichever button was pressed, because each call removes just one
    // method from the box's buttons. The box itself stays until newMenuBox replaces it or close
    // drops it.
    forgetMenuBox(dialogueBox, listening, this, &MenuCreateProfile::onDeleteConfirmed);
    forgetMenuBox(dialogueBox, listening, this, &MenuCreateProfile::onDeleteCancelled);
    showSelection();
    // The file the list found, whatever name the file itself carries.
    for (const ProfileEntry& entry : profiles) {
        if (!entry.second.equals(selectedName)) continue;
        deleteProfile(entry.first, true);
        break;
    }
    selectedName = "";
    // profileCount still holds the count from before the deletion. With seven profiles scrolled to
    // -1, 7 > 6 moves the offset to 0, so the six that remain reach down to row 5 instead of
    // leaving it empty.
    if (scrollOffset < 1 && std::abs(scrollOffset - 6) > profileCount - 1) scrollOffset += 1;
    refreshRows();
    if (selectClip) selectClip->visible = 1;
    updateScrollButtons();
}

void MenuCreateProfile::onDeleteCancelled(QV::Event*) {
    selectedName = "";
    refreshRows();
    forgetMenuBox(dialogueBox, listening, this, &MenuCreateProfile::onDeleteConfirmed);
    forgetMenuBox(dialogueBox, listening, this, &MenuCreateProfile::onDeleteCancelled);
    showSelection();
    if (selectClip) selectClip->visible = 1;
}

// A new profile.

void MenuCreateProfile::openOnNewProfile() {
    if (!selectClip) return;
    // showNewProfile refuses a list that is not at full alpha, so the opening fade is stopped and
    // alpha set to 1, while visible at 0 keeps the list from being seen.
    QV::killTweensOf(selectClip);
    selectClip->setAlpha(1.0f);
    selectClip->visible = 0;
    showNewProfile();
}

void MenuCreateProfile::showNewProfile(QV::Event*) {
    if (!selectClip || selectClip->alpha < 1.0f) return;
    removeNewProfileClip();
    newClip = loadPanel(kNewArt);
    if (!newClip) {
        debugLog("New profile art missing; a plain panel is shown");
        newClip = builtInNewPanel();
    }
    newClip->setPosition(287.0f, 285.0f);
    addChild(newClip);
    selectClip->setAlpha(1.0f);
    QV::killTweensOf(selectClip);
    QV::tweenTo(selectClip, 0.2f, QV::TWEEN_ALPHA, 0.0f);
    newClip->setAlpha(0.0f);
    QV::tweenToCallback(newClip, 0.2f, QV::TWEEN_ALPHA, 1.0f, this, &MenuCreateProfile::onNewProfileShown);
    if (QV::DisplayObjectContainer* select = QV::childContainer(newClip, "select")) {
        setMarkerText(select, "MENU_PROFILES_NEW_SELECT", nullptr);
        QV::setOverVisible(select, false);
    }
    QV::setOverVisible(QV::childContainer(newClip, "close"), false);
    for (int32_t i = 0; i < newClip->children.count(); ++i) {
        QV::DisplayObjectContainer* child = newClip->getChildAt(i) ? newClip->getChildAt(i)->asContainer() : nullptr;
        if (!child) continue;
        // For a child named profile this is profile_marker. It is made transparent and not
        // removed, because createNameField reads its place and size later.
        if (QV::DisplayObject* marker = child->getChildByName(child->name.concat("_marker"), true))
            marker->setAlpha(0.0f);
    }
}

void MenuCreateProfile::onNewProfileShown() {
    if (!newClip) return;
    if (selectClip) selectClip->visible = 0;
    if (QV::DisplayObjectContainer* closeButton = QV::childContainer(newClip, "close")) {
        // With no profile yet there is nothing to go back to: close gets no listener, so a first
        // start has to make a profile.
        bool any = listProfiles(false).count() > 0;
        setDimmed(closeButton, !any);
        if (any) {
            QV::wireOverChild(closeButton);
            listening.add(closeButton, QV::EVENT_CLICK, this, &MenuCreateProfile::cancelNewProfile);
        }
    }
    if (QV::DisplayObjectContainer* s = QV::stageObject()) {
        listening.add(s, QV::EVENT_KEY_DOWN, this, &MenuCreateProfile::onKeyDown);
        listeningForEnter = true;
    }
    if (QV::DisplayObjectContainer* select = QV::childContainer(newClip, "select")) {
        listening.add(select, QV::EVENT_CLICK, this, &MenuCreateProfile::confirmNewProfile);
        QV::wireOverChild(select);
    }
    createNameField();
}

void MenuCreateProfile::createNameField() {
    QV::DisplayObjectContainer* profile = QV::childContainer(newClip, "profile");
    QV::DisplayObjectContainer* marker = QV::childContainer(profile, "profile_marker");
    QV::DisplayObject* box = marker ? marker->getChildAt(0) : nullptr;
    // Without a place for it nameField stays null, and confirmNewProfile then ignores both Enter
    // and the select button.
    if (!box) {
        debugLog("New profile art has no place for the name");
        return;
    }
    auto* field = new QV::TextField();
    field->name = "text_tag";
    field->setTextFormat(QV::TextStyle("Main", 1.0f, 1.0f, 1.0f, 1.0f, 12.0f));
    field->width = box->getWidth();
    field->height = box->getHeight();
    field->setMaxLength(maxNameLength);
    field->filter = QV::TEXT_FILTER_LETTERS_DIGITS;
    field->enableInput();
    // Centred on the marker across: a field 200 wide on a marker at x 150 starts at 50.
    field->setPosition(marker->localMatrix.tx - field->width * 0.5f, marker->localMatrix.ty - 10.0f);
    field->setEnabled(false, false);
    profile->addChild(field);
    nameField = field;
}

void MenuCreateProfile::onKeyDown(QV::KeyEvent* event) {
    if (event && event->keyCode == kEnterKey) confirmNewProfile(nullptr);
}

// One message serves the refusals in confirmNewProfile: a taken name, an invalid one, a full list
// and a failed creation. The name panel stays open, so the player can type again.
void MenuCreateProfile::refuseName() {
    refreshRows();
    fadeForBox();
    QV::DialogueBox* box = newMenuBox(this, dialogueBox, "GUI_ERROR_SAME");
    showMenuBoxButton(box, QV::DialogueBox::CENTER, "GUI_CONFIRM_OK", listening, this, &MenuCreateProfile::onSameNameConfirmed);
    box->show();
}

// Makes the profile, from the select button or from Enter. Enter is heard on the stage, so it can
// come during a fade or a refusal; the first tests turn those away. A refusal is recognised by its
// art, as dialogueBox stays set after the answer. Empty text is ignored without a message.
void MenuCreateProfile::confirmNewProfile(QV::Event*) {
    if (!newClip || newClip->alpha < 1.0f || !nameField) return;
    // Waiting for the answer to a refusal.
    if (dialogueBox && dialogueBox->art) return;
    QV::String name = nameField->getText();
    if (name.isEmpty()) return;
    QV::String lower = name.toLowerCase();
    for (const ProfileEntry& entry : listProfiles(false)) {
        // Names that differ just in case count as the same: with Anna on the list, ANNA is
        // refused.
        if (entry.second.toLowerCase().equals(lower)) {
            refuseName();
            return;
        }
    }
    // The game's own files and the temporary save cannot be a player's name;
    // neither can a sixteenth profile.
    if (!isValidProfileName(name) || listProfiles(false).count() >= maxProfiles) {
        refuseName();
        return;
    }
    selectedName = name;
    // Reset before createProfile, so the new profile does not begin with what the previous one
    // left in memory.
    resetGameState();
    if (!createProfile(name)) {
        debugLog(QV::String("Profile: could not be created: ").concat(name).c_str());
        refuseName();
        return;
    }
    if (QV::DisplayObjectContainer* s = QV::stageObject())
        listening.remove(s, QV::EVENT_KEY_DOWN, this, &MenuCreateProfile::onKeyDown);
    listeningForEnter = false;
    newClip->setAlpha(1.0f);
    QV::killTweensOf(newClip);
    QV::tweenToCallback(newClip, 0.2f, QV::TWEEN_ALPHA, 0.0f, this, &MenuCreateProfile::removeNewProfileClip);
    if (selectClip) selectClip->visible = 0;
    refreshRows();
    updateScrollButtons();
    lightSelectAndDelete(true);
    // Goes on as if select had been clicked. The list is hidden, so its fade is just a 0.2 delay
    // before close, which copes with the name panel whether or not it is already gone.
    onSelect(nullptr);
}

void MenuCreateProfile::onSameNameConfirmed(QV::Event*) {
    forgetMenuBox(dialogueBox, listening, this, &MenuCreateProfile::onSameNameConfirmed);
    // The fade takes the list's alpha back to 1 even while the name panel is open, so the list is
    // held back through visible alone.
    showSelection();
    // The list stays behind the name panel, which is still open.
    if (selectClip && newClip) selectClip->visible = 0;
}

void MenuCreateProfile::cancelNewProfile(QV::Event*) {
    if (!newClip || newClip->alpha < 1.0f) return;
    if (QV::DisplayObjectContainer* s = QV::stageObject())
        listening.remove(s, QV::EVENT_KEY_DOWN, this, &MenuCreateProfile::onKeyDown);
    listeningForEnter = false;
    if (selectClip) {
        // onNewProfileShown hid the list outright, so the fade-in alone would not bring it back.
        selectClip->visible = 1;
        selectClip->setAlpha(0.0f);
        QV::killTweensOf(selectClip);
        QV::tweenTo(selectClip, 0.2f, QV::TWEEN_ALPHA, 1.0f);
    }
    newClip->setAlpha(1.0f);
    QV::killTweensOf(newClip);
    QV::tweenToCallback(newClip, 0.2f, QV::TWEEN_ALPHA, 0.0f, this, &MenuCreateProfile::removeNewProfileClip);
}

// Runs at the end of the panel's fade and from close and showNewProfile, so it accepts a panel
// that is already gone. The field sits inside the panel, and its pointer would dangle if it were
// not cleared too.
void MenuCreateProfile::removeNewProfileClip() {
    if (nameField) {
        QV::removeAndQueue(nameField);
        nameField = nullptr;
    }
    if (!newClip) return;
    QV::killTweensOf(newClip);
    newClip->removeAndDeleteLater();
    newClip = nullptr;
}
