#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"
#include "engine/display/XML.h"
#include "game/app/GameState.h"
#include "game/script/HOItemPick.h"
#include "game/script/XMLEntity.h"

// A find on its way to the HUD list: the found animation and where it flies.
struct HOFlight {
    QV::Handle<QV::DisplayObject> clip;
    float targetX = 0.0f;
    float targetY = 0.0f;
    HOItemRef item;
};

class NewHiddenObjectEntity;

// A find whose found animation has not finished its spin; the level waits
// for these before it lets the player leave.
struct HOSpin : QV::HandleSupported {
    NewHiddenObjectEntity* level = nullptr;
    QV::Handle<QV::DisplayObject> clip;
    void onEnd();
};

// One tool of the scene while or after it is carried: its carried form with
// where that lies at home, the tool as it lies, the marker it is used on and
// the item it reveals there.
struct HOCarryRecord {
    QV::Handle<QV::DisplayObject> carried;
    float homeX = 0.0f;
    float homeY = 0.0f;
    QV::Handle<QV::DisplayObjectContainer> homeParent;
    QV::Handle<QV::DisplayObject> tool;
    QV::Handle<QV::DisplayObject> marker;
    QV::Handle<QV::DisplayObject> itemObject;
};

namespace QV::test {
struct HiddenObjectReader;
}

// "HOLevel": a hidden-object level on the current location. Starting it picks
// the items (or brings back the stored pick), arms their objects and the
// scene's mechanisms and puts the HUD into its list mode; it is complete when
// every item is found. Its "HOrequired" and "sublevel" children are read from
// the kept element. Everything else it keeps to itself: the scene and the HUD
// reach it through the listeners it puts on them.
class NewHiddenObjectEntity : public XMLEntity {
public:
    ~NewHiddenObjectEntity() override;
    bool isType(const QV::String& name) const override { return name.equals("HOLevel"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    // The "startHOLevel" action.
    void start();
    // Stored items not yet found; a missing record counts as found.
    int32_t countRemaining();
    // The key that finds everything at once: the application object's key
    // down goes to onDeveloperKey until it is pressed or the level goes.
    void listenForDeveloperKey();

private:
    friend struct HOSpin;
    friend struct QV::test::HiddenObjectReader;

    static constexpr int32_t kMaxListed = 12;
    static constexpr uint32_t kCompleteDelayMs = 1400;

    QV::DisplayObjectContainer* art() const { return artContainer.get(); }
    QV::DisplayObjectContainer* listBar() const;

    // The steps of a start and of the end (NewHiddenObjectEntity.cpp).
    void resetPlay();
    void pickAndStore(QV::Array<QV::String>& candidates);
    void addItem(const QV::String& name, const QV::String& kind);
    void capList();
    void enterListMode();
    void checkComplete();
    void complete(int32_t = 0);
    // Run when the location's art goes, and by the destructor.
    void teardown();
    void removeListeners();
    void dropClip(QV::Handle<QV::DisplayObject>& clip);
    void onArtRemoved(QV::Event* event);
    void onListBarClick(QV::Event* event);
    void onListBarOver(QV::Event* event);
    void onDeveloperKey(QV::Event* event);

    // Setting up the scene (HOLevelArming.cpp).
    // Readies the scene's objects and answers the names that can be picked.
    QV::Array<QV::String> scanScene(bool restore);
    void setUpMechanisms();
    void decideKinds();
    void armItems();
    void armMarkedItem(const HOItemRef& item, QV::DisplayObject* marker);
    void armItemObject(const QV::String& name, QV::DisplayObjectContainer* container, float delaySeconds);
    void setUpToolOf(QV::DisplayObject* marker, QV::DisplayObjectContainer* container);
    void setUpContainer(QV::Sprite* container, bool takeItems);
    void listenForContainerClick(QV::DisplayObject* container);
    void enableLater(int32_t armId);
    void wire(QV::DisplayObject* object);

    // Play (HOLevelFinds.cpp).
    void onItemFound(QV::Event* event);
    void flyToList(int32_t flightId);
    void onSpinEnd(HOSpin* spin);
    // Finds whose found animation has not finished its spin.
    int32_t findsInFlight() const { return static_cast<int32_t>(spins.size()); }
    // Forgets the spins whose animation went before they ended (a container
    // closing over its inner item deletes it), so leaving is never blocked.
    void settleFlights();
    void onOverClick(QV::Event* event);
    void onOverClickEnd(int32_t);
    void onHintClick(QV::Event* event);
    bool hintPosition(const HOItemRef& item, QV::Point& at) const;

    // The scene's mechanisms (HOLevelMechanisms.cpp).
    using Handler = void (NewHiddenObjectEntity::*)(QV::Event*);
    void onClosedClick(QV::Event* event);
    void onHandOver(QV::Event* event);
    void onDefaultOut(QV::Event* event);
    void onToolClick(QV::Event* event);
    void onToolOver(QV::Event* event);
    void onCarryMove(QV::Event* event);
    void onCarryDrop(QV::Event* event);
    void onRevealedItemClick(QV::Event* event);
    void onContainerClick(QV::Event* event);
    void onContainerOpening(QV::Event* event);
    void onContainerBackgroundClick(QV::Event* event);
    void onContainerClosing(QV::Event* event);
    void moveContainer(QV::Sprite* box, QV::DisplayObject* clicked, Handler click, uint32_t frame, Handler watcher);
    // The marker among the tool's siblings that the tool is used on.
    QV::DisplayObject* markerOfTool(QV::DisplayObject* tool) const;
    void endCarry();

    // The element's attributes and the kept element.
    QV::String id{""};
    QV::String interactable{""};
    std::unique_ptr<QV::XML> element;
    // How many list entries to pick; counts down during the pick.
    int32_t qty = 0;

    // The list the player works on (at most 12) and the picks waiting for a place.
    HOItemList items;
    HOItemList reserve;
    // What the scene holds: items inside containers, tools and their markers.
    QV::Array<QV::String> interactableNames;
    QV::Array<QV::String> toolNames;
    QV::Array<QV::String> markerNames;

    // The location's art container while the level runs.
    QV::Handle<QV::DisplayObjectContainer> artContainer;
    bool inListMode = false;

    // Finds on their way to the list: flights waiting for their delayed call,
    // by id; their clips, removed at teardown; the spins not yet ended.
    std::vector<std::pair<int32_t, std::unique_ptr<HOFlight>>> flights;
    QV::Array<QV::Handle<QV::DisplayObject>> flyingClips;
    std::vector<std::unique_ptr<HOSpin>> spins;
    QV::Handle<QV::DisplayObject> sparkleClip;
    QV::Handle<QV::DisplayObject> hintClip;

    // The penalty for clicking about: clicks counted from the first, and the
    // clip while it runs.
    int32_t overClickCount = 0;
    float overClickStart = 0.0f;
    bool overClickActive = false;
    QV::Handle<QV::DisplayObject> overClickClip;

    // One record per tool, reused when the same tool is picked up again.
    std::vector<std::unique_ptr<HOCarryRecord>> carries;
    HOCarryRecord* activeCarry = nullptr;

    // Objects to enable on a delayed call, by id.
    std::vector<std::pair<int32_t, QV::Handle<QV::DisplayObject>>> pendingEnables;
    // Objects that listen to this level, so that teardown can let go of them.
    QV::Array<QV::Handle<QV::DisplayObject>> wired;
    int32_t nextId = 1;
    QV::ListenerRegistration listening;
};

// Whether a level listens for the developer key: in a quick-start build, or
// with developer keys on while the developer profile plays.
bool developerKeyWanted(bool quickStart, bool developerKeys, bool developerProfile);
