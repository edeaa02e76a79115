/*
 * Checks the free file functions in QV, which pass their calls to the manager stored in
 * services().fileManager, and the answers the FileManager base class gives by itself. The pointer
 * is shared state: a test installs a manager through ManagerScope, calls the functions, and the
 * scope clears the pointer again. Without a manager, or with a plain FileManager, the calls tested
 * give false, null, zero or empty results. RecordingManager shows that arguments arrive unchanged
 * and results come back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"

using QV::FileManager;
using QV::String;

namespace {

// Records what reaches the manager.
class RecordingManager : public FileManager {
public:
    // Path and mode go into one entry, so a single vector comparison covers the arguments and the
    // order of calls.
    bool open(String path, bool write) override {
        calls.push_back(std::string("open ") + path.c_str() + (write ? " w" : " r"));
        return true;
    }
    String readString() override { return String("read"); }
    void writeString(String text) override { calls.push_back(std::string("writeString ") + text.c_str()); }
    bool exists(String path) override {
        calls.push_back(std::string("exists ") + path.c_str());
        return true;
    }
    String getSaveFolder() override { return String("save/"); }
    void createDirectories(String path) override { calls.push_back(std::string("mkdirs ") + path.c_str()); }
    QV::Array<QV::StringPair> listDirectory(String pattern) override {
        QV::Array<QV::StringPair> list;
        // Returning the pattern as the file name lets the test see that it arrived unchanged.
        list.push({pattern, String("")});
        return list;
    }
    String readTextFile(String path) override { return String((std::string("text of ") + path.c_str()).c_str()); }
    String getExeFolder() override { return String("exe/"); }
    std::FILE* openStream(String path, String mode) override {
        calls.push_back(std::string("stream ") + path.c_str() + " " + mode.c_str());
        // stdin serves as a known non-null pointer to compare with; the test neither reads nor
        // closes it.
        return stdin;
    }
    // The kind comes back as text, so the test can tell which number getDocumentsFolder() asked
    // for: 4.
    String getSpecialFolder(int32_t kind) override { return String(std::to_string(kind).c_str()); }

    std::vector<std::string> calls;
};

// Installs a manager for one test and clears the pointer at the end of the scope, also when an
// ASSERT returns early. Declare it after the manager: locals are destroyed in reverse order, so
// the pointer is cleared before the manager goes. It sets null instead of the previous manager, so
// scopes must not be nested.
struct ManagerScope {
    explicit ManagerScope(FileManager* m) { QV::services().fileManager = m; }
    ~ManagerScope() { QV::services().fileManager = nullptr; }
};

}  // namespace

TEST(FileManagerTest, FacadeWithoutAManagerAnswersNeutralResults) {
    // The pointer outlives each test, so a manager left behind by an earlier one would stop this
    // test here.
    ASSERT_EQ(QV::services().fileManager, nullptr);
    EXPECT_FALSE(QV::fileOpen(String("a"), true));
    EXPECT_EQ(QV::fileOpenStream(String("a"), String("rb")), nullptr);
    EXPECT_TRUE(QV::fileReadString().isEmpty());
    QV::fileWriteString(String("a"));
    EXPECT_FALSE(QV::fileExists(String("a")));
    EXPECT_TRUE(QV::getSaveFolder().isEmpty());
    QV::createDirectories(String("a\\"));
    EXPECT_EQ(QV::listDirectory(String("*.*")).count(), 0);
    EXPECT_TRUE(QV::readTextFile(String("a")).isEmpty());
    EXPECT_TRUE(QV::getExeFolder().isEmpty());
    EXPECT_TRUE(QV::getDocumentsFolder().isEmpty());
}

TEST(FileManagerTest, DefaultOperationsDoNothing) {
    // The base class can be created by itself, so a derived manager need only override the
    // operations it supports.
    FileManager m;
    ManagerScope scope(&m);
    EXPECT_FALSE(QV::fileOpen(String("a"), false));
    EXPECT_EQ(QV::fileOpenStream(String("a"), String("rb")), nullptr);
    EXPECT_TRUE(QV::fileReadString().isEmpty());
    EXPECT_FALSE(QV::fileExists(String("a")));
    EXPECT_TRUE(QV::getSaveFolder().isEmpty());
    EXPECT_EQ(QV::listDirectory(String("*.*")).count(), 0);
    EXPECT_TRUE(QV::readTextFile(String("a")).isEmpty());
    EXPECT_TRUE(QV::getDocumentsFolder().isEmpty());
    m.writeInt(1);
    m.writeFloat(1.0f);
    m.writeChecksum(1);
    m.seek(1);
    m.close();
    EXPECT_EQ(m.readInt(), 0);
    EXPECT_EQ(m.readFloat(), 0.0f);
    EXPECT_EQ(m.readChecksum(), 0);
    EXPECT_EQ(m.tell(), 0);
    EXPECT_EQ(m.size(), 0);
    EXPECT_EQ(m.checksum(), 0);
    EXPECT_EQ(m.fileSize(String("a")), 0);
    EXPECT_TRUE(m.getSpecialFolder(4).isEmpty());
    EXPECT_FALSE(m.flush());
    EXPECT_FALSE(m.renameFile(String("a"), String("b")));
    EXPECT_FALSE(m.removeFile(String("a")));
}

// A manager with streams of its own and no readAt reads ranges through them.
TEST(FileManagerTest, ARangeIsReadThroughTheManagersStreamsByDefault) {
    // Only openStream is overridden, so the base class has to produce the range from the stream it
    // gets here.
    struct StreamManager : FileManager {
        std::FILE* openStream(String path, String) override {
            if (!path.equals("data")) return nullptr;
            // Each call makes a new stream with ten digits. Writing leaves the position at the
            // end, so the rewind is needed before the stream is handed over for reading.
            std::FILE* f = std::tmpfile();
            if (f) std::fputs("0123456789", f);
            if (f) std::rewind(f);
            return f;
        }
    };
    uint8_t buffer[8] = {};
    EXPECT_EQ(QV::fileReadAt(String("data"), 0, buffer, 4), -1) << "no manager";
    StreamManager m;
    ManagerScope scope(&m);
    // Each digit equals its offset: four bytes from 3 are 3456, from 8 only 89 is left, and from
    // 12 there is nothing, which counts as 0 bytes and not as a failure. A path that cannot be
    // opened gives -1.
    EXPECT_EQ(QV::fileReadAt(String("data"), 3, buffer, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "3456");
    EXPECT_EQ(QV::fileReadAt(String("data"), 8, buffer, 4), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "89");
    EXPECT_EQ(QV::fileReadAt(String("data"), 12, buffer, 4), 0);
    EXPECT_EQ(QV::fileReadAt(String("other"), 0, buffer, 4), -1);
}

TEST(FileManagerTest, FacadeForwardsToTheManager) {
    RecordingManager m;
    ManagerScope scope(&m);
    EXPECT_TRUE(QV::fileOpen(String("p"), true));
    EXPECT_EQ(QV::fileOpenStream(String("img.png"), String("rb")), stdin);
    QV::fileWriteString(String("w"));
    EXPECT_TRUE(QV::fileExists(String("e")));
    QV::createDirectories(String("d\\"));
    // The order of entries matters here. readString, listDirectory, readTextFile and the folder
    // getters record nothing, so the lines below check them by their results.
    EXPECT_EQ(m.calls,
              (std::vector<std::string>{"open p w", "stream img.png rb", "writeString w", "exists e", "mkdirs d\\"}));
    EXPECT_TRUE(QV::fileReadString().equals("read"));
    EXPECT_TRUE(QV::getSaveFolder().equals("save/"));
    EXPECT_TRUE(QV::listDirectory(String("x\\*.*"))[0].first.equals("x\\*.*"));
    EXPECT_TRUE(QV::readTextFile(String("t")).equals("text of t"));
    EXPECT_TRUE(QV::getExeFolder().equals("exe/"));
    EXPECT_TRUE(QV::getDocumentsFolder().equals("4"));
}
