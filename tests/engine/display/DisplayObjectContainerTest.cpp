/*
 * Covers how a container keeps its children: where they are inserted, how they move between
 * parents, how they are found, updated and destroyed. Order in the list is the central matter, so
 * most tests compare the children's names as one comma-separated string. A child belongs to one
 * parent at a time, and adding it elsewhere first removes it from the old one, which clears its
 * depth. Events are recorded as a watch label followed by the event's number, so the order across
 * several objects can be compared too. Tests of deletion must call flushDeletions before they
 * check that an object is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/LogCapture.h"

using namespace QV;
using QV::test::childNames;
using QV::test::DisplayFixture;

namespace {

// Names of the updated objects in the order of their calls. It lives outside the fixture so that
// Updater can reach it, and SetUp clears it.
std::vector<std::string> updates;

// Records its updates; may leave its parent, or take a sibling out of it,
// while being updated.
struct Updater : DisplayObject {
    bool leaveOnUpdate = false;
    DisplayObject* takeOut = nullptr;
    // The name is noted before anything is taken out, so an object that leaves still counts as
    // updated. The base update comes last and runs even when the object no longer has a parent.
    void update(float elapsedMs) override {
        updates.push_back(name.c_str());
        if (leaveOnUpdate) removeFromParent();
        if (takeOut) takeOut->removeFromParent();
        DisplayObject::update(elapsedMs);
    }
};

class DisplayObjectContainerTest : public DisplayFixture {
protected:
    void SetUp() override { updates.clear(); }
};

}  // namespace

TEST_F(DisplayObjectContainerTest, AddChildOrdersByDepth) {
    struct Add {
        const char* name;
        int32_t depth;
    };
    // A child with a depth goes after the last child of equal depth. Failing that, it goes after
    // the first child that holds the greatest smaller depth: adding 3 to 2a,2b gives 2a,3,2b. With
    // neither, it goes to index 0. Depth 0 means append, and such children do not count as
    // smaller, so 2 lands before a0 and b0. As an unsigned number -1 is the largest depth, so 6 is
    // placed between 5 and -1.
    struct Case {
        const char* what;
        std::vector<Add> adds;
        const char* expected;
    } cases[] = {
        {"distinct depths end ascending", {{"3", 3}, {"1", 1}, {"2", 2}}, "1,2,3"},
        {"below children of depth 0", {{"a0", 0}, {"b0", 0}, {"2", 2}}, "2,a0,b0"},
        {"depth 0 appends", {{"5", 5}, {"3", 3}, {"a0", 0}}, "3,5,a0"},
        {"after the last of equal depth", {{"2a", 2}, {"2b", 2}, {"1", 1}, {"2c", 2}}, "1,2a,2b,2c"},
        {"after the first holding the greatest smaller depth", {{"2a", 2}, {"2b", 2}, {"3", 3}}, "2a,3,2b"},
        {"after the greatest smaller depth", {{"1", 1}, {"3", 3}, {"a0", 0}, {"2", 2}}, "1,2,3,a0"},
        {"only greater depths: at index 0", {{"7", 7}, {"9", 9}, {"4", 4}}, "4,7,9"},
        {"depths compare unsigned", {{"5", 5}, {"-1", -1}, {"6", 6}}, "5,6,-1"},
    };
    for (const Case& c : cases) {
        // Each case gets a new container, so its order depends on its own additions alone.
        auto* container = make<DisplayObjectContainer>("container");
        for (const Add& a : c.adds) container->addChild(make<DisplayObject>(a.name, a.depth));
        EXPECT_EQ(childNames(container), c.expected) << c.what;
    }
}

TEST_F(DisplayObjectContainerTest, ReaddingMovesToTheTop) {
    auto* container = make<DisplayObjectContainer>("container");
    auto* one = make<DisplayObject>("1", 1);
    container->addChild(one);
    container->addChild(make<DisplayObject>("2", 2));
    container->addChild(make<DisplayObject>("3", 3));
    events.watch(one, "1", {EVENT_REMOVED});

    // Adding a child again takes it out first, which sends one removed event (7) and sets its
    // depth to 0. With its old depth of 1 it would have returned to index 0; with 0 it is
    // appended.
    container->addChild(one);
    EXPECT_EQ(childNames(container), "2,3,1");
    EXPECT_EQ(one->depth, 0);
    EXPECT_EQ(one->getParent(), container);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"1 7"}));
}

TEST_F(DisplayObjectContainerTest, MovingBetweenContainers) {
    auto* from = make<DisplayObjectContainer>("from");
    auto* to = make<DisplayObjectContainer>("to");
    auto* child = make<DisplayObject>("child", 4);
    to->addChild(make<DisplayObject>("5", 5));
    // The child had no parent before, so nothing clears its depth of 4 here.
    from->addChild(child);

    to->addChild(child);  // loses its depth, so it goes on top
    EXPECT_EQ(childNames(from), "");
    EXPECT_EQ(childNames(to), "5,child");
    EXPECT_EQ(child->getParent(), to);

    // An explicit index overrides depth. The child is already in this container, so it is moved
    // from index 1 to 0 and not listed twice.
    to->addChildAt(child, 0);
    EXPECT_EQ(childNames(to), "child,5");
    from->addChildAt(child, 7);  // past the end appends
    EXPECT_EQ(childNames(from), "child");
    EXPECT_EQ(childNames(to), "5");
    EXPECT_EQ(child->getParent(), from);
}

TEST_F(DisplayObjectContainerTest, AContainerIsNeverAddedInsideItself) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* mid = make<DisplayObjectContainer>("mid");
    auto* leaf = make<DisplayObjectContainer>("leaf");
    root->addChild(mid);
    mid->addChild(leaf);
    // Every case would close a loop in the parent chain, which would make any walk up or down the
    // tree endless. The check has to cover the whole line of ancestors, not just the direct
    // parent, and both ways of adding.
    struct Case {
        const char* what;
        DisplayObjectContainer* into;
        DisplayObjectContainer* child;
        bool at;
    } cases[] = {
        {"itself", root, root, false},
        {"itself at an index", leaf, leaf, true},
        {"its child", mid, root, false},
        {"its grandchild", leaf, root, false},
        {"its grandchild at an index", leaf, mid, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so it holds just the message of that one refusal.
        test::LogCapture log;
        if (c.at)
            c.into->addChildAt(c.child, 0);
        else
            c.into->addChild(c.child);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{std::string("A display object cannot be added inside itself: '") +
                                                         c.child->name.c_str() + "'"}));
        // The refusal must come before the child is taken from its old parent. Otherwise the tree
        // would already have changed, and the following cases, which share it, would start from a
        // different one.
        EXPECT_EQ(childNames(root), "mid");
        EXPECT_EQ(childNames(mid), "leaf");
        EXPECT_EQ(childNames(leaf), "");
        EXPECT_EQ(root->getParent(), nullptr);
        EXPECT_EQ(mid->getParent(), root);
        EXPECT_EQ(leaf->getParent(), mid);
    }
    // Moving a container up its own line is no loop.
    root->addChild(leaf);
    EXPECT_EQ(childNames(root), "mid,leaf");
    EXPECT_EQ(childNames(mid), "");
}

TEST_F(DisplayObjectContainerTest, RemoveChild) {
    auto* container = make<DisplayObjectContainer>("container");
    auto* child = make<DisplayObject>("child", 3);
    container->addChild(child);
    events.watch(child, "child", {EVENT_REMOVED});

    container->removeChild(child);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"child 7"}));
    EXPECT_EQ(container->children.count(), 0);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->depth, 3);  // only removeFromParent clears the depth

    // Puts the child back so that the two ways of removing it can be compared: removeChild left
    // the depth at 3, removeFromParent sets it to 0.
    container->addChild(child);
    child->removeFromParent();
    EXPECT_EQ(child->depth, 0);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(DisplayObjectContainerTest, RemoveChildOfAnotherContainerKeepsItsParent) {
    auto* owner = make<DisplayObjectContainer>("owner");
    auto* stranger = make<DisplayObjectContainer>("stranger");
    auto* child = make<DisplayObject>("child");
    owner->addChild(child);

    // The child is not in this list, so the call must leave its parent pointer alone. Clearing it
    // would leave the owner listing a child that no longer knows its parent.
    stranger->removeChild(child);
    EXPECT_EQ(child->getParent(), owner);
    EXPECT_EQ(childNames(owner), "child");

    // So deleting the child still takes it out of its real parent.
    deleteLater(child);
    flushDeletions();
    EXPECT_EQ(owner->children.count(), 0);
}

TEST_F(DisplayObjectContainerTest, Lookups) {
    auto* container = make<DisplayObjectContainer>("container");
    auto* empty = make<DisplayObjectContainer>("empty");
    auto* close = make<DisplayObject>("Close");
    auto* second = make<DisplayObject>("close");
    auto* stranger = make<DisplayObject>("stranger");
    container->addChild(close);
    container->addChild(second);

    EXPECT_EQ(container->getChildAt(0), close);
    EXPECT_EQ(container->getChildAt(1), second);
    // An index past either end gives null rather than reading outside the list.
    EXPECT_EQ(container->getChildAt(2), nullptr);
    EXPECT_EQ(container->getChildAt(-1), nullptr);
    EXPECT_EQ(container->getChildIndex(second), 1);
    EXPECT_EQ(container->getChildIndex(stranger), -1);
    EXPECT_EQ(empty->getChildIndex(stranger), -1);

    // The two names differ in case alone, which separates the modes. An insensitive search returns
    // the first match in list order, so "close" finds the child at index 0 although the one at
    // index 1 matches exactly. The whole name must match: "clos" finds nothing.
    struct Case {
        const char* name;
        bool caseSensitive;
        DisplayObject* expected;
    } cases[] = {
        {"close", true, second},  {"Close", true, close},   {"close", false, close}, {"CLOSE", false, close},
        {"CLOSE", true, nullptr}, {"clos", false, nullptr}, {"", true, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(container->getChildByName(c.name, c.caseSensitive), c.expected)
            << c.name << (c.caseSensitive ? " sensitive" : " insensitive");

    // Only direct children are searched.
    auto* inner = make<DisplayObjectContainer>("inner");
    inner->addChild(stranger);
    container->addChild(inner);
    EXPECT_EQ(container->getChildByName("stranger", true), nullptr);
}

TEST_F(DisplayObjectContainerTest, SetChildrenEnabledIsShallowAndSilent) {
    auto* container = make<DisplayObjectContainer>("container");
    auto* inner = make<DisplayObjectContainer>("inner");
    auto* grandchild = make<DisplayObject>("grandchild");
    container->addChild(inner);
    inner->addChild(grandchild);
    events.watch(inner, "inner", {EVENT_ENABLED, EVENT_DISABLED});

    // Sets the flag on the direct children and goes no deeper; neither the container's own flag
    // nor the grandchild's changes, and no enabled or disabled event is sent.
    container->setChildrenEnabled(false);
    EXPECT_EQ(inner->mouseEnabled, 0);
    EXPECT_EQ(grandchild->mouseEnabled, 1);
    EXPECT_EQ(container->mouseEnabled, 1);
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(DisplayObjectContainerTest, UpdateSurvivesAChildLeaving) {
    auto* container = make<DisplayObjectContainer>("container");
    auto* a = make<Updater>("a");
    auto* b = make<Updater>("b");
    auto* c = make<Updater>("c");
    container->addChild(a);
    container->addChild(b);
    container->addChild(c);
    // When b leaves at index 1, c moves down into that index. The loop must look at index 1 again,
    // or c would miss its update.
    b->leaveOnUpdate = true;
    events.watch(a, "a", {EVENT_ENTER_FRAME});
    events.watch(container, "container", {EVENT_ENTER_FRAME});

    container->update(16);
    EXPECT_EQ(updates, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(childNames(container), "a,c");
    // The container sends its own enter-frame event (3) after its children have been updated, so a
    // listener on it sees them already moved on.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"a 3", "container 3"}));
}

// A child still in the list moves the update on by one, wherever it now
// stands: taking out the child before it lets the next one slip past.
TEST_F(DisplayObjectContainerTest, UpdateMovesOnPastAChildThatStays) {
    auto* container = make<DisplayObjectContainer>("container");
    auto* a = make<Updater>("a");
    auto* b = make<Updater>("b");
    auto* c = make<Updater>("c");
    auto* d = make<Updater>("d");
    for (Updater* child : {a, b, c, d}) container->addChild(child);
    // While b is updated at index 1, a is taken out and the list becomes b,c,d. As b is still
    // listed, the index goes on to 2, which is now d, and c at index 1 gets no update this time.
    b->takeOut = a;

    container->update(16);
    EXPECT_EQ(updates, (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(childNames(container), "b,c,d");
}

TEST_F(DisplayObjectContainerTest, EnterFrameOnlyWithChildren) {
    auto* container = make<DisplayObjectContainer>("container");
    auto* leaf = make<DisplayObject>("leaf");
    events.watch(container, "container", {EVENT_ENTER_FRAME});
    events.watch(leaf, "leaf", {EVENT_ENTER_FRAME});

    // With no children the container sends nothing, so code that listens for its frames needs at
    // least one child in it.
    container->update(16);
    EXPECT_TRUE(events.lines.empty());
    leaf->update(16);  // a leaf always sends it
    EXPECT_EQ(events.lines, (std::vector<std::string>{"leaf 3"}));

    events.lines.clear();
    container->addChild(leaf);
    container->update(16);
    container->update(16);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"leaf 3", "container 3", "leaf 3", "container 3"}));

    // The last child leaving during the update silences the container at once.
    auto* leaver = make<Updater>("leaver");
    leaf->removeFromParent();
    container->addChild(leaver);
    // The container looks for children after the loop, not before it. The list is empty by then,
    // so even this update, which began with a child, ends without the event.
    leaver->leaveOnUpdate = true;
    events.lines.clear();
    container->update(16);
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(DisplayObjectContainerTest, RemoveAndDeleteLaterAnnouncesTwice) {
    auto* stage = make<DisplayObjectContainer>("stage");
    auto* panel = make<DisplayObjectContainer>("panel");
    auto* a = make<DisplayObject>("a");
    auto* b = make<DisplayObject>("b");
    stage->addChild(panel);
    panel->addChild(a);
    panel->addChild(b);
    events.watch(panel, "panel", {EVENT_REMOVED});
    events.watch(a, "a", {EVENT_REMOVED});
    events.watch(b, "b", {EVENT_REMOVED});
    // Deletion is put off until the flush, so the handles are needed to tell when the objects have
    // really died.
    Handle<DisplayObject> watchA(a), watchPanel(panel);

    panel->removeAndDeleteLater();
    // Each object is announced once when it leaves its parent and once more when it is queued, and
    // the panel comes before its children. A listener for the removed event must therefore cope
    // with being called twice.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"panel 7", "panel 7", "a 7", "a 7", "b 7", "b 7"}));
    EXPECT_EQ(stage->children.count(), 0);
    // The children are detached at once, before any destructor runs, so the panel is already empty
    // while it waits in the queue.
    EXPECT_EQ(panel->children.count(), 0);
    EXPECT_EQ(a->getParent(), nullptr);

    flushDeletions();
    EXPECT_EQ(watchA.get(), nullptr);
    EXPECT_EQ(watchPanel.get(), nullptr);
}

TEST_F(DisplayObjectContainerTest, DestructionQueuesTheSubtree) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* inner = make<DisplayObjectContainer>("inner");
    auto* leaf = make<DisplayObject>("leaf");
    root->addChild(inner);
    inner->addChild(leaf);
    events.watch(root, "root", {EVENT_DESTROYED});
    events.watch(inner, "inner", {EVENT_REMOVED, EVENT_DESTROYED});
    events.watch(leaf, "leaf", {EVENT_REMOVED, EVENT_DESTROYED});
    Handle<DisplayObject> watchLeaf(leaf);

    // The root dies in the flush and, while being destroyed, removes and queues inner, which sends
    // two removed events (7) before the root's own destroyed event (8). Inner then does the same
    // with leaf. The destructors work one level at a time and do not nest, and one flush reaches
    // the bottom.
    deleteLater(root);
    flushDeletions();
    EXPECT_EQ(watchLeaf.get(), nullptr);
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"inner 7", "inner 7", "root 8", "leaf 7", "leaf 7", "inner 8", "leaf 8"}));
}

TEST_F(DisplayObjectContainerTest, DumpTreeListsContainers) {
    auto* root = make<DisplayObjectContainer>("root", 1);
    auto* inner = make<DisplayObjectContainer>("inner", 7);
    auto* deeper = make<DisplayObjectContainer>("deeper");
    // A plain object, added to show that the dump passes over children that are not containers.
    root->addChild(make<DisplayObject>("leaf"));
    root->addChild(inner);
    inner->addChild(deeper);
    test::LogCapture log;
    DisplayObjectContainer::dumpTree(root, 0);
    DisplayObjectContainer::dumpTree(nullptr, 0);
    // Each level adds one "|---" before the plus sign, followed by the name and the depth. A null
    // root prints no line.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"+ root 1", "|---+ inner 7", "|---|---+ deeper 0"}));
}
