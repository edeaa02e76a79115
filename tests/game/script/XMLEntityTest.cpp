/*
 * Checks how script XML is turned into a tree of entities, and how that tree is then searched,
 * drawn into and deleted. Most tests share a fixture: it parses a text through the script tables,
 * loads the element into a plain root entity and compares the result with a text dump or with
 * fields of the concrete classes. Three small helper classes stand in where a test must watch
 * parse order, count delayed calls or supply a display layer. Tests that change the type table do
 * so before loading, because loading is when element names are looked up. The last test stands
 * apart from the tree and covers the number parsing for attribute texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Timeout.h"
#include "game/app/GameSession.h"
#include "game/script/AudioFadeEntities.h"
#include "game/script/CutsceneEntity.h"
#include "game/script/DialogEntity.h"
#include "game/script/InteractionEntity.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/ScriptNumbers.h"
#include "game/script/SectionEntity.h"
#include "game/script/SpeechEntity.h"
#include "game/script/StoryBlockEntities.h"
#include "game/script/TutorialEntity.h"
#include "game/script/WindowEntity.h"
#include "tests/support/FakeClock.h"
#include "tests/support/session/HiddenObjectReader.h"
#include "tests/support/session/ScriptTestSupport.h"

using QV::String;
using QV::test::dumpChildren;
using QV::test::HiddenObjectReader;
using QV::test::ScriptTables;
using QV::test::text;

namespace {

class XMLEntityTest : public testing::Test {
protected:
    // Loads the text into `root` as a location's element.
    void load(const std::string& xml) {
        // The parsed element is destroyed when this helper returns, so anything a test reads from
        // an entity after load() must not depend on this object.
        std::unique_ptr<QV::XML> element = tables.parse(xml);
        // A fatal assertion leaves just this helper, not the calling test. After a failed parse
        // the test goes on with a root that has no children.
        ASSERT_TRUE(element);
        root.load(element.get());
    }

    // Reports a wrong number of matches without stopping, then returns the first match. The result
    // is null when nothing matched or when the match is not a T, and callers dereference it at
    // once, so the type has to fit the tag. A search from the root sees its direct children, not
    // deeper entities.
    template <class T>
    T* only(const char* tag, const XMLEntity* from = nullptr) {
        QV::Array<XMLEntity*> found = findEntitiesByTag(from ? from : &root, tag);
        EXPECT_EQ(found.count(), 1) << tag;
        return found.empty() ? nullptr : dynamic_cast<T*>(found[0]);
    }

    // Declared ahead of root, so the tables are built first and destroyed after the entity tree.
    ScriptTables tables;
    XMLEntity root;
};

// Records when its attributes are read and how much of its subtree existed then.
std::vector<std::string> parseOrder;

// Writes one line per element at the moment its attributes are read, listing the children present
// by then. A child shows as "ready" if its alive flag is already set and as "?" otherwise, so "a:
// a1=ready" proves that a1 was finished before a looked at its own attributes.
class Probe : public XMLEntity {
public:
    bool isType(const String& name) const override { return name.equals("probe"); }
    void parseAttributes(const QV::XML* element) override {
        id = attributeOf(element, "id");
        std::string line = text(id) + ":";
        for (XMLEntity* child : children) line += " " + text(child->idField()) + "=" + (child->alive ? "ready" : "?");
        parseOrder.push_back(line);
    }
    const String& idField() const override { return id; }
    String id{""};
};

// Target for delayed calls. The counter tells a call that was cancelled (0) from one that ran once
// or was repeated.
class Ticker : public XMLEntity {
public:
    void tick(int32_t) { ++ticks; }
    int ticks = 0;
};

// Hands out whatever layer the test has set, null until then. The layer is borrowed and stays the
// property of the test.
class TestContainer : public XMLEntityContainer {
public:
    QV::DisplayObjectContainer* getDisplayContainer() override { return layer; }
    QV::DisplayObjectContainer* layer = nullptr;
};

}  // namespace

// In the dump an entity reads as tag(id)[children]. Whether an element becomes an entity depends
// on its parent: a state counts inside an object but not directly in a block, and content counts
// inside a window but not in a block. A skipped element takes its whole subtree with it, which is
// why the object named "hidden" is absent although objects are allowed in blocks.
TEST_F(XMLEntityTest, LocationScriptBecomesATreeOfTheKnownElementsOnly) {
    load(R"(<location>
  <block id="b1">
    <enterScreen id="e1"><session name="A" value="true"/><object name="inEnter"/></enterScreen>
    <object name="door" id="d1">
      <state id="closed">
        <property name="visible" value="true"><object name="inProperty"/></property>
        <event type="click"><section id="inEvent"/></event>
      </state>
      <property name="outsideState"/>
    </object>
    <section id="s1"><object name="inSection"/><message id="inSection"/></section>
    <state id="orphan"><property name="p"/></state>
    <property name="lonely"/>
    <event type="click"/>
    <content><object name="inStrayContent"/></content>
    <Block id="upper"/>
    <unknown><object name="hidden"/></unknown>
    <completeBlock id="c1" blockId="b2"><item id="coin"/><message id="m1"/><passed><object name="p"/></passed></completeBlock>
    <window id="w1" src="desk"><content><enterScreen id="we"/><object name="drawer"/></content><close/></window>
  </block>
  <enterScreen id="top"/>
  <!-- a comment is no element -->
  text between elements
  <block id="b2"/>
</location>)");
    EXPECT_EQ(dumpChildren(&root),
              "block(b1)[enterScreen(e1), object(door)[state(closed)[property(visible), event(click)]], section(s1), "
              "completeBlock(c1)[message(m1)], window(w1)[content[enterScreen(we), object(drawer)]]], block(b2)");
    // The dump shows the downward links alone, so the parent links are checked separately, here
    // for the top level and below for a state inside an object.
    for (XMLEntity* block : root.children) EXPECT_EQ(block->parent, &root);
    XMLEntity* door = root.children[0]->children[1];
    EXPECT_EQ(door->children[0]->parent, door);
}

// Five of the seven elements differ from a registered name by case alone and are dropped. The two
// survivors have no id, so the dump prints them without parentheses.
TEST_F(XMLEntityTest, EveryRegisteredElementNameIsCaseSensitive) {
    load(R"(<location><BLOCK/><Object name="a"/><section/><Section/><HOLEVEL/><hoLevel/><HOLevel/></location>)");
    EXPECT_EQ(dumpChildren(&root), "section, HOLevel");
}

// Some elements are not expanded into child entities but keep XML to work from later. These checks
// read that XML after load() has destroyed the parsed element. Where an entity needs one child
// element, duplicates and alternative names are included to pin down which one it picks.
TEST_F(XMLEntityTest, ElementsThatRunLaterKeepTheirElementOrTheChildTheyNeed) {
    load(R"(<location>
  <startBlock id="sb" blockId="b9"><session name="S"/></startBlock>
  <exitBlock id="xb" blockId="b8"/>
  <closeWindow id="cw"/>
  <section id="s"><requirement type="item" id="key"/><failed/></section>
  <minigame id="mg" src="Safe" window="true"/>
  <speech id="sp"><text/></speech>
  <interaction type="rotator" id="knob" rotations="3" physics="yes"><source/></interaction>
  <HOLevel id="desk" qty="12x" interactable="no"><HOrequired id="pen"/></HOLevel>
  <fade id="f" type="fadeIn" time="1500"><objects/></fade>
  <message id="m" text="MSG_KEY" type="cinematic"><close><session name="closed"/></close><close id="second"/></message>
  <dialog id="dl" x=" 12" y="-4"><source id="src1"/><source id="src2"/></dialog>
  <tutorial id="t" text="TUT" src="tutorial7" target="x" clickArea="specific"><finished id="late"/><finish id="done"/></tutorial>
  <tutorial id="t2"><finished id="only"/></tutorial>
  <cutscene id="cs" src="intro.qvf"><cutsceneText time="1"/><other/><cutsceneText time="2"/></cutscene>
  <window id="wr" src="desk" type="rect" x="5" y="6"><close id="wclose"/></window>
</location>)");
    EXPECT_EQ(text(only<StartBlockEntity>("startBlock")->blockId), "b9");
    // The object returned by getChildAt() is owned by the caller here, so it is wrapped to be
    // freed. The same holds for getChild() in the HOLevel check below.
    std::unique_ptr<QV::XML> action(only<StartBlockEntity>("startBlock")->element->getChildAt(0));
    EXPECT_EQ(text(action->getName()), "session");
    EXPECT_EQ(text(only<ExitBlockEntity>("exitBlock")->element->getName()), "exitBlock");
    EXPECT_TRUE(only<CloseWindowEntity>("closeWindow")->element);
    EXPECT_EQ(only<SectionEntity>("section")->element->getChildCount(), 2);
    EXPECT_EQ(text(only<MinigameEntity>("minigame")->window), "true");
    EXPECT_TRUE(only<MinigameEntity>("minigame")->element);
    EXPECT_TRUE(only<SpeechEntity>("speech")->element);
    auto* interaction = only<InteractionEntity>("interaction");
    EXPECT_EQ(interaction->rotations, 3);
    EXPECT_EQ(text(interaction->physics), "yes");
    EXPECT_TRUE(interaction->element);
    auto* level = only<NewHiddenObjectEntity>("HOLevel");
    // The quantity is the leading number of the attribute, so "12x" gives 12. The dialog's x of "
    // 12" further down shows that leading blanks are skipped too.
    EXPECT_EQ(HiddenObjectReader::qty(*level), 12);
    EXPECT_EQ(text(HiddenObjectReader::interactable(*level)), "no");
    EXPECT_TRUE(std::unique_ptr<QV::XML>(HiddenObjectReader::element(*level)->getChild("HOrequired")));
    auto* fade = only<FadeEntity>("fade");
    // The script gives this time in thousandths of the stored unit: "1500" becomes 1.5. The audio
    // attributes fadeIn and fadeOut are stored as written instead.
    EXPECT_FLOAT_EQ(fade->time, 1.5f);
    EXPECT_EQ(text(fade->type), "fadeIn");
    EXPECT_TRUE(fade->element);
    auto* message = only<MessageEntity>("message");
    EXPECT_EQ(text(message->textKey), "MSG_KEY");
    EXPECT_EQ(text(message->type), "cinematic");
    ASSERT_TRUE(message->closeNode);
    // The first close element has one child and the second has none, so a count of 1 shows that
    // the first one was kept.
    EXPECT_EQ(message->closeNode->getChildCount(), 1);
    auto* dialog = only<DialogEntity>("dialog");
    EXPECT_EQ(dialog->x, 12);
    EXPECT_EQ(dialog->y, -4);
    ASSERT_TRUE(dialog->source);
    EXPECT_EQ(text(dialog->source->getAttribute("id")), "src1");
    QV::Array<XMLEntity*> tutorials = findEntitiesByTag(&root, "tutorial");
    ASSERT_EQ(tutorials.count(), 2);
    auto* tutorial = dynamic_cast<TutorialEntity*>(tutorials[0]);
    // A finish element is preferred over finished even when finished comes first in the script.
    // The second tutorial shows that finished is used when it stands alone.
    EXPECT_EQ(text(tutorial->finishActions->getAttribute("id")), "done");
    // The art path is built from a fixed folder, the src attribute and an extension. Windows
    // follow the same pattern with another folder, while the cutscene below keeps its src
    // unchanged.
    EXPECT_EQ(text(tutorial->artPath), "data//swf//tutorial//tutorial7.qvf");
    EXPECT_EQ(text(tutorial->textId), "TUT");
    EXPECT_EQ(text(tutorial->target), "x");
    EXPECT_EQ(text(tutorial->clickMode), "specific");
    EXPECT_EQ(text(dynamic_cast<TutorialEntity*>(tutorials[1])->finishActions->getAttribute("id")), "only");
    auto* cutscene = only<CutsceneEntity>("cutscene");
    ASSERT_EQ(cutscene->texts.count(), 2);
    EXPECT_EQ(text(cutscene->texts[1]->getAttribute("time")), "2");
    EXPECT_EQ(text(cutscene->src), "intro.qvf");
    auto* window = only<WindowEntity>("window");
    EXPECT_EQ(text(window->closeNode->getAttribute("id")), "wclose");
    EXPECT_EQ(text(window->path), "data//swf//windows//desk.qvf");
}

// Each group sets elements without attributes beside ones that have them, so a default can be told
// from a value that was read. The expectations index into the tree by position, so adding or
// moving an element in the script shifts them.
TEST_F(XMLEntityTest, AbsentAttributesTakeTheirDefaults) {
    load(R"(<location>
  <block><enterScreen/><object><state><property/><event type="frame" value="7"/><event type="click" value="9"/></state></object></block>
  <block id="r"><enterScreen repeat="false"/><enterScreen repeat="FALSE"/></block>
  <audio/>
  <audio id="a" type="music" src="x.ogg" channel="Ambient" loop="true" fadeIn="1.5" fadeOut="2" volume="0.25"/>
  <audio volume="zero"/>
  <tutorial/>
  <tutorial cursor="hand"/>
  <HOLevel/>
  <window type="circle"/>
  <window type="circle" x="400" y="-20"/>
  <window x="400" y="20"/>
  <fade/>
</location>)");
    auto* absent = dynamic_cast<EnterScreenEntity*>(root.children[0]->children[0]);
    EXPECT_TRUE(absent->repeat);
    EXPECT_EQ(text(getId(absent)), "");
    QV::Array<XMLEntity*> enters = findEntitiesByTag(root.children[1], "enterScreen");
    ASSERT_EQ(enters.count(), 2);
    // The comparison is case-sensitive: "false" turns repeat off, while "FALSE" leaves it on like
    // an absent attribute.
    EXPECT_FALSE(dynamic_cast<EnterScreenEntity*>(enters[0])->repeat);
    EXPECT_TRUE(dynamic_cast<EnterScreenEntity*>(enters[1])->repeat);
    XMLEntity* state = root.children[0]->children[1]->children[0];
    auto* property = dynamic_cast<PropertyEntity*>(state->children[0]);
    EXPECT_FALSE(property->checkValue);
    EXPECT_EQ(text(property->name), "");
    // The value attribute is kept for the event of type "frame" but not for the one of type
    // "click", whose "9" is dropped and reads back as empty text.
    EXPECT_EQ(text(dynamic_cast<EventEntity*>(state->children[1])->value), "7");
    EXPECT_EQ(text(dynamic_cast<EventEntity*>(state->children[2])->value), "");

    QV::Array<XMLEntity*> audio = findEntitiesByTag(&root, "audio");
    auto* plain = dynamic_cast<AudioEntity*>(audio[0]);
    EXPECT_FALSE(plain->loop);
    EXPECT_EQ(plain->fadeIn, 0.0f);
    EXPECT_EQ(plain->fadeOut, 0.0f);
    EXPECT_EQ(plain->volume, 1.0f);
    auto* music = dynamic_cast<AudioEntity*>(audio[1]);
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->fadeIn, 1.5f);
    EXPECT_FLOAT_EQ(music->fadeOut, 2.0f);
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    EXPECT_EQ(text(music->channel), "Ambient");
    // A volume that is not a number falls back to full volume, 1, and not to the 0 that
    // scriptFloat() returns for text without digits.
    EXPECT_EQ(dynamic_cast<AudioEntity*>(audio[2])->volume, 1.0f);

    QV::Array<XMLEntity*> tutorials = findEntitiesByTag(&root, "tutorial");
    EXPECT_EQ(text(dynamic_cast<TutorialEntity*>(tutorials[0])->cursor), "default");
    // The path is assembled even without a src, so an empty artPath cannot serve as the sign of a
    // tutorial without art.
    EXPECT_EQ(text(dynamic_cast<TutorialEntity*>(tutorials[0])->artPath), "data//swf//tutorial//.qvf");
    EXPECT_FALSE(dynamic_cast<TutorialEntity*>(tutorials[0])->finishActions);
    EXPECT_EQ(text(dynamic_cast<TutorialEntity*>(tutorials[1])->cursor), "hand");
    EXPECT_EQ(HiddenObjectReader::qty(*only<NewHiddenObjectEntity>("HOLevel")), 0);
    EXPECT_EQ(only<FadeEntity>("fade")->time, 0.0f);

    QV::Array<XMLEntity*> windows = findEntitiesByTag(&root, "window");
    struct Place {
        float x, y;
    };
    // Position depends on the type as well as on x and y. A circle without coordinates gets 321,
    // 143, and one with them uses them, negative values included. A window without a type gets
    // 192, 90 even though its script says 400, 20.
    const Place expected[] = {{321, 143}, {400, -20}, {192, 90}};
    ASSERT_EQ(windows.count(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* w = dynamic_cast<WindowEntity*>(windows[i]);
        EXPECT_EQ(w->x, expected[i].x) << i;
        EXPECT_EQ(w->y, expected[i].y) << i;
        EXPECT_FALSE(w->closeNode) << i;
    }
}

TEST_F(XMLEntityTest, ChildrenAreCompleteBeforeTheirParentReadsItsAttributes) {
    addEntityType(entityTypeTable(), "probe", &createEntity<Probe>);
    // The record is shared by the whole program and has to be emptied before the load, or lines
    // from an earlier run would be compared as well.
    parseOrder.clear();
    load(R"(<location><probe id="outer"><probe id="a"><probe id="a1"/></probe><probe id="b"/></probe></location>)");
    // Children are finished depth first and in document order: a1 before a, then b, and outer last
    // with both of its children ready.
    EXPECT_EQ(parseOrder, (std::vector<std::string>{"a1:", "a: a1=ready", "b:", "outer: a=ready b=ready"}));
}

TEST_F(XMLEntityTest, TablesAreSearchedClassFirstAndTheFirstMatchingRowWins) {
    // The count holds only if no row added by another test is left in the table. The list below
    // also fixes the order, which matters because the first row with a matching name decides;
    // "minigame" occurs twice.
    EXPECT_EQ(entityTypeTable().count(), 19);
    std::vector<std::string> names;
    for (const auto& row : entityTypeTable()) names.push_back(text(row->name));
    EXPECT_EQ(names, (std::vector<std::string>{"block", "startBlock", "exitBlock", "object", "section", "minigame",
                                               "completeBlock", "window", "speech", "minigame", "interaction", "audio",
                                               "tutorial", "HOLevel", "closeWindow", "dialog", "message", "cutscene",
                                               "fade"}));

    // A row ahead of the real one takes the name; a row without a creator
    // makes nothing, so the element is skipped.
    entityTypeTable().insertAt(0, nullptr);
    // Each insertion goes to the front, so the table ends up as audio without a creator, object
    // made as Probe, the null row, then the regular rows. Looking up "block" has to step over the
    // null row to reach its own.
    auto first = std::make_unique<EntityTypeRecord>();
    first->name = "object";
    first->creator = &createEntity<Probe>;
    entityTypeTable().insertAt(0, std::move(first));
    auto empty = std::make_unique<EntityTypeRecord>();
    empty->name = "audio";
    entityTypeTable().insertAt(0, std::move(empty));
    load(R"(<location><object id="p"/><audio id="a"/><block id="b"/></location>)");
    // The audio element is missing although a regular audio row with a creator stands further
    // down: the search ends at the first matching name.
    ASSERT_EQ(root.children.count(), 2);
    EXPECT_TRUE(dynamic_cast<Probe*>(root.children[0]));
    EXPECT_TRUE(dynamic_cast<BlockEntity*>(root.children[1]));

    clearEntityTypeTable(entityTypeTable());
    EXPECT_TRUE(entityTypeTable().empty());
}

// Unlike in the program table, a row without a creator in a class's own table does not end the
// search; the object is still made from the program table. The enterScreen has no row in the
// program table, so it shows that the block's remaining own rows stay in use.
TEST_F(XMLEntityTest, AClassRowWithoutACreatorFallsBackToTheProgramTable) {
    BlockEntity block;
    block.childTypes.insertAt(0, std::make_unique<EntityTypeRecord>());
    block.childTypes[0]->name = "object";
    std::unique_ptr<QV::XML> element = tables.parse(R"(<block id="b"><object name="o"/><enterScreen id="e"/></block>)");
    block.load(element.get());
    EXPECT_EQ(dumpChildren(&block), "object(o), enterScreen(e)");
}

// At each level the search collects matching direct children in document order, then moves to the
// parent. It does not descend into siblings: from b2 it finds "door" and then "top", but not the
// "lamp" and "desk" inside b1.
TEST_F(XMLEntityTest, LookupsGoFromTheNearestEntityUpToTheRoot) {
    load(R"(<location>
  <block id="b1"><object name="lamp"/><section id="s"/><object name="desk"/></block>
  <block id="b2"><object name="door"/></block>
  <object name="top"/>
</location>)");
    auto names = [](const QV::Array<XMLEntity*>& list) {
        std::vector<std::string> out;
        for (XMLEntity* e : list) out.push_back(text(getId(e)));
        return out;
    };
    XMLEntity* b2 = root.children[1];
    EXPECT_EQ(names(findEntitiesByTag(b2, "object")), (std::vector<std::string>{"door", "top"}));
    // A section has no objects of its own: its siblings come first.
    XMLEntity* section = root.children[0]->children[1];
    EXPECT_EQ(names(findEntitiesByTag(section, "object")), (std::vector<std::string>{"lamp", "desk", "top"}));
    // From the second block's object, the block itself is found among its parent's children.
    EXPECT_EQ(names(findEntitiesByTag(b2->children[0], "block")), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(names(findEntitiesByTag(b2->children[0], "object")), (std::vector<std::string>{"door", "top"}));
    // A null start yields an empty list, so callers need no check of their own, and tags are
    // compared case-sensitively as in loading.
    EXPECT_TRUE(findEntitiesByTag(nullptr, "object").empty());
    EXPECT_TRUE(findEntitiesByTag(&root, "Object").empty());
}

// The id used in dumps and lookups is not always the id attribute. An object or property reports
// its name, and an event or interaction its type, so the object with id "obj" appears as "clip".
// Content has no such text, and null or a plain entity gives an empty one.
TEST_F(XMLEntityTest, IdsAreTheFirstTextFieldOfEachClass) {
    load(R"(<location>
  <object name="clip" id="obj"><state id="st"><property name="prop" value="v"/><event type="mouse_over"/></state></object>
  <interaction type="slide" id="int"/>
  <window id="win"><content/></window>
  <dialog id="dlg"/>
  <tutorial id="tut"/>
  <minigame id="mini"/>
  <block id="blk"/>
</location>)");
    EXPECT_EQ(dumpChildren(&root),
              "object(clip)[state(st)[property(prop), event(mouse_over)]], interaction(slide), window(win)[content], "
              "dialog(dlg), tutorial(tut), minigame(mini), block(blk)");
    EXPECT_EQ(text(getId(nullptr)), "");
    EXPECT_EQ(text(getId(&root)), "");
}

TEST_F(XMLEntityTest, ArtIsPlacedInTheLayerOfTheNearestContainerAbove) {
    TestContainer location;
    // Both layers are declared after location and are therefore destroyed before it and its
    // entities. A window still pointing at windowLayer at that time would hold a dangling pointer.
    QV::DisplayObjectContainer locationLayer;
    QV::DisplayObjectContainer windowLayer;
    location.layer = &locationLayer;
    std::unique_ptr<QV::XML> element = tables.parse(
        R"(<location><block><object name="lamp"/><window id="w"><content><object name="drawer"/></content></window></block></location>)");
    location.load(element.get());
    XMLEntity* block = location.children[0];
    auto* window = dynamic_cast<WindowEntity*>(block->children[1]);
    XMLEntity* drawer = window->children[0]->children[0];
    // The climb begins at the parent, so an entity never answers with its own layer: the window
    // gets the location's layer even when its content is set, and the location, having no parent,
    // gets null. The nearest container decides even if its layer is null, so art in a closed
    // window does not land in the location.
    EXPECT_EQ(block->children[0]->findContainerDisplay(), &locationLayer);
    // A closed window has no content clip yet.
    EXPECT_EQ(drawer->findContainerDisplay(), nullptr);
    window->content = &windowLayer;
    EXPECT_EQ(drawer->findContainerDisplay(), &windowLayer);
    EXPECT_EQ(window->findContainerDisplay(), &locationLayer);
    EXPECT_EQ(location.findContainerDisplay(), nullptr);
    // The layer is the test's own, not one the window opened.
    window->content = nullptr;
}

// The tree is linked by hand, so both directions, children and parent, must be set for each
// entity. The survivor hangs under root and is deleted with the fixture; its pending call shows
// that deleting one tree leaves the timeouts of others alone.
TEST_F(XMLEntityTest, DeletingAnEntityDeletesItsTreeAndCancelsItsDelayedCalls) {
    QV::test::FakeClock clock;
    QV::clearAllTimeouts();
    auto* doomed = new XMLEntity();
    auto* child = new Ticker();
    auto* grandchild = new Ticker();
    doomed->children.push(child);
    child->parent = doomed;
    child->children.push(grandchild);
    grandchild->parent = child;
    auto* survivor = new Ticker();
    root.children.push(survivor);
    QV::setTimeout(child, 100, &Ticker::tick);
    QV::setTimeout(grandchild, 50, &Ticker::tick);
    QV::setTimeout(survivor, 100, &Ticker::tick);
    QV::Handle<XMLEntity> childHandle(child);
    QV::Handle<XMLEntity> grandchildHandle(grandchild);

    gameSession().pendingDelays = 3;
    delete doomed;
    EXPECT_EQ(gameSession().pendingDelays, 0);
    // Handles turn null when their entity is deleted, so they can be queried here while the raw
    // child pointers no longer can.
    EXPECT_FALSE(childHandle.get());
    EXPECT_FALSE(grandchildHandle.get());

    // 200 lies past both delays, 50 and 100, so a call left over for a deleted entity would run
    // now on freed memory. Updating three times also shows that a timeout fires once and is not
    // repeated.
    clock.advance(200);
    for (int i = 0; i < 3; ++i) QV::updateTimeouts();
    EXPECT_EQ(survivor->ticks, 1);
    QV::clearAllTimeouts();
}

// Parsing skips leading white space, takes an optional sign and the digits, and stops at the first
// character that does not fit. The sign must touch the number, so "- 5" gives 0, and exponents are
// not read, so "1e3" gives 1. Whole numbers drop the fraction: "1.75" gives 1.
TEST(ScriptNumbersTest, NumbersAreTheirLeadingDecimalPart) {
    struct Case {
        const char* text;
        int32_t whole;
        float real;
    };
    // Whole numbers beyond 32 bits stop at the nearest limit instead of wrapping, while the float
    // keeps the magnitude. The lower limit is written as -2147483647 - 1 because 2147483648 does
    // not fit a 32-bit int before the minus is applied.
    const Case cases[] = {
        {"42", 42, 42.0f},
        {"  42abc", 42, 42.0f},
        {"-7", -7, -7.0f},
        {"+3", 3, 3.0f},
        {"", 0, 0.0f},
        {"abc", 0, 0.0f},
        {"- 5", 0, 0.0f},
        {"1.75", 1, 1.75f},
        {".5", 0, 0.5f},
        {"-0.25x", 0, -0.25f},
        {"1e3", 1, 1.0f},
        {"\t\n12", 12, 12.0f},
        {"99999999999", 2147483647, 99999999999.0f},
        {"-99999999999", -2147483647 - 1, -99999999999.0f},
        {"-2147483648", -2147483647 - 1, -2147483648.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scriptInt(c.text), c.whole) << c.text;
        // Compared with a small tolerance, since a value such as 99999999999 has no exact float
        // form.
        EXPECT_FLOAT_EQ(scriptFloat(c.text), c.real) << c.text;
    }
}
