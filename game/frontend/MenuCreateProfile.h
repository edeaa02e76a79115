#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"
#include "game/app/ProfileManagement.h"

class Menu;

namespace QV {
class DialogueBox;
class TextField;
}  // namespace QV

// The main menu's profile screen: the saved profiles five rows at a time,
// with buttons to create, select and delete a profile, and a second panel on
// which a new profile's name is typed.
class MenuCreateProfile : public QV::Sprite {
public:
    static constexpr int32_t rowCount = 5;
    static constexpr int32_t maxProfiles = 15;
    static constexpr int32_t maxNameLength = 9;

    explicit MenuCreateProfile(Menu* owner);
    ~MenuCreateProfile() override;

    // Takes the clips away, tells the menu (whose buttons come back) and
    // leaves the menu; the screen then queues itself for deletion.
    void close();
    // The new-profile panel over the hidden list (the click of "new").
    void showNewProfile(QV::Event* event = nullptr);
    // The first start: straight to the new-profile panel.
    void openOnNewProfile();

    Menu* menu = nullptr;
    QV::DisplayObjectContainer* selectClip = nullptr;
    QV::DisplayObjectContainer* newClip = nullptr;
    QV::DisplayObjectContainer* selectButton = nullptr;
    QV::DisplayObjectContainer* deleteButton = nullptr;
    QV::DisplayObjectContainer* scrollUpButton = nullptr;
    QV::DisplayObjectContainer* scrollDownButton = nullptr;
    int32_t profileCount = 0;
    QV::Array<ProfileEntry> profiles;
    QV::String selectedName{""};
    QV::DisplayObjectContainer* selectedRow = nullptr;
    QV::DisplayObjectContainer* rows[rowCount] = {};
    QV::TextField* nameField = nullptr;
    // Row number of the first profile: 1 at the top of the list, less when scrolled.
    int32_t scrollOffset = 1;
    QV::DialogueBox* dialogueBox = nullptr;

private:
    void showSelection();
    void bindButtons();
    void refreshRows();
    void updateScrollButtons();
    void setScrollButton(QV::DisplayObjectContainer* button, bool on, void (MenuCreateProfile::*click)(QV::Event*));
    void lightSelectAndDelete(bool lit);
    void onRowOver(QV::Event* event);
    void onRowOut(QV::Event* event);
    void onRowClicked(QV::Event* event);
    void scrollUp(QV::Event* event);
    void scrollDown(QV::Event* event);
    void onSelect(QV::Event* event);
    void onClose(QV::Event* event);
    void onDelete(QV::Event* event);
    void onDeleteRefusedConfirmed(QV::Event* event);
    void onDeleteConfirmed(QV::Event* event);
    void onDeleteCancelled(QV::Event* event);
    void onNewProfileShown();
    void createNameField();
    void onKeyDown(QV::KeyEvent* event);
    void confirmNewProfile(QV::Event* event);
    void onSameNameConfirmed(QV::Event* event);
    void cancelNewProfile(QV::Event* event);
    void removeNewProfileClip();
    void onMenuRemoved(QV::Event* event);
    void fadeForBox();
    void refuseName();
    // The listed profile shown in the row, or null.
    const ProfileEntry* entryOfRow(QV::DisplayObjectContainer* row) const;
    QV::String rowText(QV::DisplayObjectContainer* row) const;

    bool closed = false;
    bool destroying = false;
    bool listeningForEnter = false;

    QV::ListenerRegistration listening;
};
