/*
 * Follows objects from deleteLater to flushDeletions and checks what happens on the way, and in
 * which order. Nodes and two purge callbacks write to one shared journal, so a single comparison
 * covers removal events, destructors and purges together. Queueing announces the removal at once,
 * while the destructor waits for the flush, and the purges run after the last object is gone.
 * Nodes queue their children while being destroyed, so the queue grows during the flush.
 */
#include "engine/display/DeletionQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"

using namespace QV;

namespace {

// Shared by the nodes and the purge functions, which are plain functions with no object to write
// to. SetUp empties it for each test.
std::vector<std::string> journal;

// A node that owns children the way a container does: its destructor queues them.
struct Node : DisplayObject {
    std::string name;
    std::vector<Node*> children;
    explicit Node(std::string n) : name(std::move(n)) {}
    ~Node() override {
        journal.push_back("delete " + name);
        // Runs in the middle of a flush, so the flush has to keep going until entries added along
        // the way are handled too.
        for (Node* c : children) deleteLater(c);
    }
    void onRemoved(Event* e) { journal.push_back("removed " + static_cast<Node*>(e->target)->name); }
};

void purgeTextures() { journal.push_back("textures"); }
void purgeLibraries() { journal.push_back("libraries"); }

class DeletionQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        setDeletionPurges({&purgeTextures, &purgeLibraries});
    }
    // Flushes first, while the purges are still set, so that nothing queued here is carried into
    // the next test.
    void TearDown() override {
        flushDeletions();
        setDeletionPurges({});
    }
};

}  // namespace

TEST_F(DeletionQueueTest, QueuesOnceAndAnnouncesOnce) {
    auto* n = new Node("n");
    // The node listens to itself, which works because the event is sent while it is still whole,
    // before its destructor starts.
    n->addEventListener(EVENT_REMOVED, n, &Node::onRemoved);
    deleteLater(n);
    deleteLater(n);
    EXPECT_EQ(deletionQueue().count(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"removed n"}));
    flushDeletions();
    EXPECT_EQ(journal, (std::vector<std::string>{"removed n", "delete n", "textures", "libraries"}));
    EXPECT_EQ(deletionQueue().count(), 0);
}

TEST_F(DeletionQueueTest, SubtreeGoesInOneFlush) {
    auto* root = new Node("root");
    auto* child = new Node("child");
    auto* grandchild = new Node("grandchild");
    root->children = {child};
    child->children = {grandchild};
    // The handle turns null when its object dies, so it can be asked afterwards where a raw
    // pointer could not.
    Handle<Node> watch(grandchild);
    deleteLater(root);
    flushDeletions();
    EXPECT_EQ(watch.get(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"delete root", "delete child", "delete grandchild", "textures",
                                                 "libraries"}));
}

TEST_F(DeletionQueueTest, EmptyFlushFreesNothing) {
    flushDeletions();
    EXPECT_TRUE(journal.empty());
    auto* n = new Node("late");
    deleteLater(n);
    flushDeletions();
    EXPECT_EQ(journal, (std::vector<std::string>{"delete late", "textures", "libraries"}));
}

TEST_F(DeletionQueueTest, ObjectDeadBeforeFlushIsSkipped) {
    auto* n = new Node("gone");
    deleteLater(n);
    // Deletes an object that is still queued. The flush must notice that it is dead rather than
    // delete it twice. The purges still run, unlike after a flush of an empty queue.
    delete n;
    journal.clear();
    flushDeletions();
    EXPECT_EQ(journal, (std::vector<std::string>{"textures", "libraries"}));
}

TEST_F(DeletionQueueTest, DestroyedEventGoesToListeners) {
    struct Watcher {
        int destroyed = 0;
        void onDestroyed(Event* e) {
            ++destroyed;
            // By the time this event goes out the object is being destroyed, so listeners get no
            // target to use.
            EXPECT_EQ(e->target, nullptr);
        }
    } watcher;
    auto* n = new Node("n");
    n->addEventListener(EVENT_DESTROYED, &watcher, &Watcher::onDestroyed);
    deleteLater(n);
    flushDeletions();
    EXPECT_EQ(watcher.destroyed, 1);
}
