/*
 * Binds element names to the functions that build their entities, so an object can be made from a
 * script's string without the caller knowing the classes. Structural elements such as "block" and
 * game elements such as "minigame" share the one table. The strings must match the script text
 * exactly as it is looked up, so renaming one here changes which scripts work.
 */
#include "game/script/EntityTypes.h"

#include "game/script/AudioFadeEntities.h"
#include "game/script/CutsceneEntity.h"
#include "game/script/DialogEntity.h"
#include "game/script/InteractionEntity.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/SectionEntity.h"
#include "game/script/SpeechEntity.h"
#include "game/script/StoryBlockEntities.h"
#include "game/script/TutorialEntity.h"
#include "game/script/WindowEntity.h"
#include "game/script/XMLEntity.h"

void registerEntityTypes() {
    // A reference, so the rows land in the shared table; a copy would be lost on return.
    EntityTypeTable& t = entityTypeTable();
    addEntityType(t, "block", &createEntity<BlockEntity>);
    addEntityType(t, "startBlock", &createEntity<StartBlockEntity>);
    addEntityType(t, "exitBlock", &createEntity<ExitBlockEntity>);
    addEntityType(t, "object", &createEntity<ObjectEntity>);
    addEntityType(t, "section", &createEntity<SectionEntity>);
    addEntityType(t, "minigame", &createEntity<MinigameEntity>);
    addEntityType(t, "completeBlock", &createEntity<CompleteBlockEntity>);
    addEntityType(t, "window", &createEntity<WindowEntity>);
    addEntityType(t, "speech", &createEntity<SpeechEntity>);
    // A second row for a name already registered; lookups stop at the first.
    addEntityType(t, "minigame", &createEntity<MinigameEntity>);
    // The exception to createEntity<T>: a function of its own makes the object, so this row does
    // not fix the class.
    addEntityType(t, "interaction", &createInteraction);
    addEntityType(t, "audio", &createEntity<AudioEntity>);
    addEntityType(t, "tutorial", &createEntity<TutorialEntity>);
    addEntityType(t, "HOLevel", &createEntity<NewHiddenObjectEntity>);
    addEntityType(t, "closeWindow", &createEntity<CloseWindowEntity>);
    addEntityType(t, "dialog", &createEntity<DialogEntity>);
    addEntityType(t, "message", &createEntity<MessageEntity>);
    addEntityType(t, "cutscene", &createEntity<CutsceneEntity>);
    addEntityType(t, "fade", &createEntity<FadeEntity>);
}
