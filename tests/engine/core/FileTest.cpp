/*
 * Tests File, the manager that works on the real disk, inside a temporary folder. One group writes
 * and reads binary values through the single open file and checks the exact bytes, positions and
 * log lines. Another passes paths in the Windows style, with backslashes and other letter case,
 * and checks that they reach the existing files and folders. The rest covers operations that need
 * no open file, such as listing, renaming and finding the user's folders. Creating a File also
 * installs it as the shared manager, so some tests call the free QV functions instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

using QV::File;
using QV::String;
using QV::test::ChildProcess;
using QV::test::EnvOverride;
using QV::test::LogCapture;
using QV::test::TempFolder;
using namespace std::string_literals;

namespace {

// Builds the four bytes expected on disk, lowest first, whatever the byte order of the machine:
// 481 is 0x1E1 and gives E1 01 00 00. The cast to unsigned makes the shifts well defined for
// negative values; -2 gives FE FF FF FF.
std::string le32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

using QV::test::text;

// Members are destroyed in reverse order, so file is closed before tmp goes. Keep tmp declared
// first.
class FileTest : public testing::Test {
protected:
    String at(const std::string& relative) const { return String((tmp / relative).c_str()); }
    // Opens a file holding exactly these bytes for reading.
    void openBytes(const std::string& bytes) {
        tmp.write("bytes.bin", bytes);
        // A failed ASSERT returns from this helper only; the calling test carries on with no file
        // open.
        ASSERT_TRUE(file.open(at("bytes.bin"), false));
    }

    TempFolder tmp;
    File file;
};

}  // namespace

TEST_F(FileTest, ConstructionInstallsTheManagerAndDestructionRemovesIt) {
    EXPECT_EQ(QV::services().fileManager, &file);
    {
        // The newest File takes over the shared pointer. Its destructor sets the pointer to null
        // and does not bring back the earlier File, so the outer object still exists here but the
        // free functions no longer reach it.
        File other;
        EXPECT_EQ(QV::services().fileManager, &other);
    }
    EXPECT_EQ(QV::services().fileManager, nullptr);  // never left dangling
}

TEST_F(FileTest, WritesLittleEndianAndReadsBackBeforeClosing) {
    ASSERT_TRUE(file.open(at("p.bin"), true));
    file.writeChecksum(481);
    file.writeString(String("v\xC3\xA9r"));
    file.writeInt(-2);
    file.writeFloat(0.5f);
    file.writeString(String());
    // A string is stored as a 4-byte count and its bytes, without a terminator. The count is in
    // bytes, not characters: the accented letter takes two in UTF-8, so the text counts 4 and uses
    // 8. The last 4 are the zero count of the empty string.
    EXPECT_EQ(file.tell(), 4 + 8 + 4 + 4 + 4);
    EXPECT_EQ(file.size(), 24);
    // Asking for the size must leave the position alone, or the next write would land elsewhere.
    EXPECT_EQ(file.tell(), 24);

    file.seek(0);
    EXPECT_EQ(file.readChecksum(), 481);
    EXPECT_EQ(text(file.readString()), "v\xC3\xA9r");
    EXPECT_EQ(file.readInt(), -2);
    EXPECT_EQ(file.readFloat(), 0.5f);
    EXPECT_EQ(text(file.readString()), "");
    // Straight from reading back to writing, with no seek in between.
    file.writeInt(7);
    file.close();

    // 0.5f is 0x3F000000, so its bytes are 00 00 00 3F. The s suffix keeps the zero bytes; a plain
    // literal would end at the first one when turned into a std::string.
    std::string expected = le32(481) + le32(4) + "v\xC3\xA9r" + le32(-2) + "\x00\x00\x00\x3F"s + le32(0) + le32(7);
    EXPECT_EQ(tmp.read("p.bin"), expected);
}

TEST_F(FileTest, OpeningForWritingTruncates) {
    // The old content is longer than the new, so any bytes that survived the open would show in
    // the size.
    tmp.write("p.bin", std::string(100, 'x'));
    ASSERT_TRUE(file.open(at("p.bin"), true));
    file.writeInt(1);
    EXPECT_EQ(file.size(), 4);
    file.close();
    EXPECT_EQ(tmp.read("p.bin"), le32(1));
}

TEST_F(FileTest, OpeningAgainAndDestroyingCloseTheOpenFileWithoutLosingData) {
    ASSERT_TRUE(file.open(at("a.bin"), true));
    file.writeInt(11);
    // One File holds one open file. Opening the next has to write out and close the first, which
    // is why a.bin can be checked while b.bin is still open.
    ASSERT_TRUE(file.open(at("b.bin"), true));  // no close in between
    EXPECT_EQ(tmp.read("a.bin"), le32(11));
    {
        File second;
        ASSERT_TRUE(second.open(at("c.bin"), true));
        second.writeInt(12);
    }
    EXPECT_EQ(tmp.read("c.bin"), le32(12));
}

TEST_F(FileTest, ReadsPastTheEndAnswerZeroAndLog) {
    openBytes("\x01\x02\x03\x04\x05\x06");
    LogCapture log;
    // This uses four of the six bytes. Each later read wants four but finds two, so it returns
    // zero, logs one line and leaves the position at 4. The three failed reads make the count of
    // 3.
    EXPECT_EQ(file.readInt(), 0x04030201);
    EXPECT_EQ(file.readInt(), 0);  // two bytes left
    EXPECT_EQ(file.tell(), 4);     // nothing consumed
    EXPECT_EQ(file.readFloat(), 0.0f);
    EXPECT_EQ(file.readChecksum(), 0);
    EXPECT_EQ(log.count("File: read past the end of the file"), 3);
    // Position 6 is exactly the end. Having no bytes left is logged just like having too few.
    file.seek(6);
    EXPECT_EQ(file.readInt(), 0);
    EXPECT_EQ(log.count("File: read past the end of the file"), 4);
}

// The count comes from the file, so it is compared with the bytes that remain before it is used.
// On refusal the position goes back to before the count, not after it.
TEST_F(FileTest, ReadStringRefusesCountsThatDoNotFit) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* result;
        // 0 when the read is refused; otherwise 4 for the count plus the length of the text.
        int32_t positionAfter;
        bool logs;
    } cases[] = {
        {"three bytes left", "abc", "", 0, true},
        {"negative count", le32(-1) + "abcd", "", 0, true},
        {"one more than left", le32(5) + "abcd", "", 0, true},
        {"huge count", le32(0x7FFFFFFF) + "abcd", "", 0, true},
        {"exactly what is left", le32(4) + "abcd", "abcd", 8, false},
        {"empty string", le32(0) + "zz", "", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openBytes(c.bytes);
        LogCapture log;
        EXPECT_EQ(text(file.readString()), c.result);
        EXPECT_EQ(file.tell(), c.positionAfter);
        EXPECT_EQ(log.lines().empty(), !c.logs);
        file.close();
    }
}

// Each byte is taken as signed, its position counted from 1 is added, and the results are XORed.
// For abc that is 98 ^ 100 ^ 102 = 96. The byte 0x80 is -128, giving -127, and 0xFF is -1, giving
// 0. An empty file gives 0.
TEST_F(FileTest, ChecksumWorkedValuesAndPositionKept) {
    struct Case {
        std::string bytes;
        int32_t sum;
    } cases[] = {{"", 0}, {"abc", 96}, {"\x80", -127}, {"\xFF", 0}, {"\x01\x01", (1 + 1) ^ (1 + 2)}};
    for (const Case& c : cases) {
        openBytes(c.bytes);
        EXPECT_EQ(file.checksum(), c.sum) << c.bytes;
        EXPECT_EQ(file.tell(), 0);
        file.close();
    }
    // From the current position to the end only.
    openBytes("xyzabc");
    file.seek(3);
    // The same 96 as for abc alone shows that positions count from where the sum starts, not from
    // the start of the file.
    EXPECT_EQ(file.checksum(), 96);
    EXPECT_EQ(file.tell(), 3);
}

TEST_F(FileTest, WithoutAnOpenFileEverythingIsNeutral) {
    LogCapture log;
    file.writeInt(1);
    file.writeFloat(1.0f);
    file.writeChecksum(1);
    file.writeString(String("x"));
    // A seek without a file is not remembered: tell() still answers 0 below.
    file.seek(3);
    EXPECT_EQ(file.readInt(), 0);
    EXPECT_EQ(file.readFloat(), 0.0f);
    EXPECT_EQ(file.readChecksum(), 0);
    EXPECT_TRUE(file.readString().isEmpty());
    EXPECT_EQ(file.tell(), 0);
    EXPECT_EQ(file.size(), 0);
    EXPECT_EQ(file.checksum(), 0);
    file.close();
}

TEST_F(FileTest, MissingFilesAreRefusedWithALogLine) {
    LogCapture log;
    EXPECT_FALSE(file.open(at("missing.bin"), false));
    EXPECT_EQ(file.fileSize(at("missing.bin")), 0);
    EXPECT_TRUE(file.readTextFile(at("missing.txt")).isEmpty());
    // The two lines come from open and fileSize. readTextFile has a message of its own, checked
    // next.
    EXPECT_EQ(log.count("File: cannot open " + (tmp / "missing.bin")), 2);
    EXPECT_TRUE(log.contains("File: cannot read text file " + (tmp / "missing.txt")));
    EXPECT_FALSE(file.exists(at("missing.bin")));
    EXPECT_EQ(file.openStream(at("missing.bin"), String("rb")), nullptr);
    EXPECT_EQ(file.openStream(String(), String("rb")), nullptr);
    EXPECT_FALSE(file.open(String(), false));
}

// On Linux, fopen can open a folder for reading and only the read itself fails, so a successful
// open does not prove that the path is a file.
TEST_F(FileTest, FoldersAreNotFiles) {
    tmp.makeFolder("saves");
    EXPECT_FALSE(file.exists(at("saves")));
    EXPECT_EQ(file.openStream(at("saves"), String("rb")), nullptr);
    EXPECT_FALSE(file.open(at("saves"), false));
    EXPECT_TRUE(file.readTextFile(at("saves")).isEmpty());
    EXPECT_EQ(file.fileSize(at("saves")), 0);
}

// Run in a child: before the fix a FIFO hung the first open for good.
TEST_F(FileTest, AFifoIsRefusedAtOnceByEveryOpenAndNeverListed) {
    ASSERT_EQ(mkfifo((tmp / "pipe.txt").c_str(), 0600), 0);
    tmp.write("plain.txt", "text");
    // Opening a FIFO for reading normally waits until a writer appears, and none ever does here.
    // In a child process such a wait shows up as a failed finish() and does not block the whole
    // test run.
    ChildProcess child = ChildProcess::fork([this] {
        LogCapture log;
        const std::string refused = "File: not a regular file, refused: " + (tmp / "pipe.txt");
        // The && chain stops at the first call that gives a wrong answer, so a later refusal is
        // then missing from the count as well.
        bool ok = !file.open(at("pipe.txt"), false) && !file.exists(at("pipe.txt")) &&
                  file.readTextFile(at("pipe.txt")).isEmpty() && file.fileSize(at("pipe.txt")) == 0 &&
                  file.openStream(at("PIPE.TXT"), String("rb")) == nullptr;
        uint8_t byte = 0;
        ok = ok && file.readAt(at("pipe.txt"), 0, &byte, 1) == -1;
        std::printf("refusals=%d\n", log.count(refused));
        // The pattern matches both names, so a count of one means the FIFO was left out.
        QV::Array<QV::StringPair> listed = file.listDirectory(at("*.txt"));
        ok = ok && listed.count() == 1 && listed[0].first.equals("plain.txt");
        std::printf("%s\n", ok ? "fifo=refused" : "fifo=opened or listed");
        // stdout is buffered when it is not a terminal, so the lines are pushed out before the
        // child ends.
        std::fflush(stdout);
    });
    ASSERT_TRUE(child.finish()) << "an open waited on the FIFO";
    EXPECT_NE(child.output().find("fifo=refused\n"), std::string::npos) << child.output();
    // Each open by its own spelling says why, at once (the fifth names "PIPE.TXT").
    EXPECT_NE(child.output().find("refusals=5\n"), std::string::npos) << child.output();
}

// What the input replay reads every frame.
TEST_F(FileTest, ARangeIsReadFromWhereItStartsToTheEndOfTheFileAtMost) {
    tmp.write("Data/Input.rec", "0123456789");
    tmp.makeFolder("saves");
    // Backslashes and changed case on purpose: readAt has to resolve paths the same way as the
    // other calls.
    const String path((tmp.path() + "\\data\\INPUT.rec").c_str());
    struct Case {
        const char* name;
        String path;
        int64_t offset;
        int32_t bytes;
        // The number of bytes read: at most what is left after the offset, so 8 asked at offset 6
        // of 10 gives 4. At or past the end it is 0, while -1 means there was no file to read.
        int32_t read;
        std::string got;
    };
    const Case cases[] = {
        {"inside", path, 2, 4, 4, "2345"},
        {"up to the end", path, 6, 8, 4, "6789"},
        {"at the end", path, 10, 4, 0, ""},
        {"past the end", path, 40, 4, 0, ""},
        {"nothing asked", path, 0, 0, 0, ""},
        {"missing", at("missing.rec"), 0, 4, -1, ""},
        {"a folder", at("saves"), 0, 4, -1, ""},
        {"no path", String(), 0, 4, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zeros end the text, since no case reads more than 4 of the 8 bytes. They also show
        // that a failed read left the buffer empty.
        char buffer[8] = {};
        EXPECT_EQ(file.readAt(c.path, c.offset, reinterpret_cast<uint8_t*>(buffer), c.bytes), c.read);
        EXPECT_EQ(std::string(buffer), c.got);
    }
}

TEST_F(FileTest, WindowsStylePathsFindFilesIgnoringCase) {
    tmp.write("Data/Images/Glide.png", "12345");
    // Mixes both kinds of separator, doubles some of them and changes the case of every part below
    // the temporary folder.
    const std::string written = tmp.path() + "\\data\\\\images//GLIDE.PNG";
    EXPECT_TRUE(file.exists(String(written.c_str())));
    EXPECT_EQ(file.fileSize(String(written.c_str())), 5);
    std::FILE* s = file.openStream(String(written.c_str()), String("rb"));
    ASSERT_NE(s, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, s), 5u);
    std::fclose(s);
    EXPECT_STREQ(buffer, "12345");

    // A new file under existing folders goes into them, not beside them.
    ASSERT_TRUE(file.open(String((tmp.path() + "\\DATA\\images\\New.bin").c_str()), true));
    file.close();
    EXPECT_TRUE(tmp.exists("Data/Images/New.bin"));
    // On a file system that respects case, taking the path literally would have made a second
    // folder named DATA.
    EXPECT_FALSE(tmp.exists("DATA"));
}

TEST_F(FileTest, NonAsciiPathsOpenListAndCreate) {
    // The literal is split because a hex escape takes every hex digit that follows, and the c of
    // the next part is one.
    const std::string folder =
        "Sp\xC3\xA9"
        "cial \xE2\x98\x85";  // «Spécial ★»
    // The trailing separator is needed for the folder itself to be made.
    file.createDirectories(at(folder + "\\"));
    EXPECT_TRUE(tmp.isFolder(folder));
    ASSERT_TRUE(file.open(at(folder + "\\na\xC3\xAF"
                                      "ve.txt"),
                          true));
    file.writeString(String("x"));
    file.close();
    QV::Array<QV::StringPair> list = file.listDirectory(at(folder + "\\*.*"));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(text(list[0].first),
              "na\xC3\xAF"
              "ve.txt");
    // The 5 bytes are the count of 4 bytes and the x. Only the ASCII letters change case here; the
    // accented letter keeps its bytes.
    EXPECT_EQ(file.fileSize(at(folder + "/NA\xC3\xAF"
                                        "VE.TXT")),
              5);
}

TEST_F(FileTest, CreateDirectoriesMakesOnlyPartsFollowedByASeparator) {
    // The last part has no separator after it and is taken as a file name, so a full file path can
    // be passed to prepare its folder.
    file.createDirectories(at("one\\two\\three"));
    EXPECT_TRUE(tmp.isFolder("one/two"));
    EXPECT_FALSE(tmp.exists("one/two/three"));

    tmp.write("one/two/keep.txt", "kept");
    // Calling it again for folders that exist only adds the missing one and leaves their content
    // alone.
    file.createDirectories(at("one\\two\\three\\"));
    EXPECT_TRUE(tmp.isFolder("one/two/three"));
    EXPECT_EQ(tmp.read("one/two/keep.txt"), "kept");

    // An existing folder in another case is used, not doubled.
    file.createDirectories(at("ONE//Two/four/"));
    EXPECT_TRUE(tmp.isFolder("one/two/four"));
    EXPECT_FALSE(tmp.exists("ONE"));
}

TEST_F(FileTest, ListDirectoryNamesFilesOnly) {
    tmp.write("b.txt", "");
    tmp.write(".hidden", "");
    tmp.write("A.TXT", "");
    tmp.write("c.dat", "");
    tmp.write("sub/inner.txt", "");
    // A folder whose name fits *.txt, to show that the kind of entry counts and not just its name.
    tmp.makeFolder("folder.txt");

    // Copies the names without sorting them, so the expected vectors also fix the order in which
    // listDirectory returns them. The second string of each pair has to be empty.
    auto names = [](const QV::Array<QV::StringPair>& list) {
        std::vector<std::string> out;
        for (const QV::StringPair& p : list) {
            out.push_back(text(p.first));
            EXPECT_TRUE(p.second.isEmpty());
        }
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(file.listDirectory(String((tmp.path() + "\\*.*").c_str()))),
              (V{".hidden", "A.TXT", "b.txt", "c.dat"}));
    // The pattern ignores case as well, so *.txt finds A.TXT.
    EXPECT_EQ(names(file.listDirectory(at("*.txt"))), (V{"A.TXT", "b.txt"}));
    EXPECT_EQ(names(file.listDirectory(at("SUB/*.*"))), (V{"inner.txt"}));
    EXPECT_TRUE(file.listDirectory(at("*.none")).empty());
    EXPECT_TRUE(file.listDirectory(String()).empty());

    LogCapture log;
    // A missing folder gives the same empty list as a pattern without matches; the log line tells
    // them apart.
    EXPECT_TRUE(file.listDirectory(at("absent\\*.*")).empty());
    EXPECT_TRUE(log.contains("File: cannot list folder " + (tmp / "absent")));
}

TEST_F(FileTest, ReadTextFileReadsCrLfAsLf) {
    // Only a CR directly before an LF is dropped. The lone CR between two and same stays, and the
    // two line ends in a row become two LFs.
    tmp.write("t.txt", "line one\r\nline two\rsame\r\n\r\nend");
    EXPECT_EQ(text(file.readTextFile(at("t.txt"))), "line one\nline two\rsame\n\nend");
    tmp.write("empty.txt", "");
    String empty = file.readTextFile(at("empty.txt"));
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(FileTest, SaveFolderIsCreatedUnderTheUserDataFolder) {
    EnvOverride home("HOME", tmp / "home");
    // Without XDG_DATA_HOME the folder goes under .local/share in HOME. The result ends with a
    // separator, so a file name can be appended directly.
    EnvOverride data("XDG_DATA_HOME", std::nullopt);
    String folder = file.getSaveFolder();
    EXPECT_EQ(text(folder), tmp / "home/.local/share/Tarn Studios/");
    EXPECT_TRUE(tmp.isFolder("home/.local/share/Tarn Studios"));

    EnvOverride xdg("XDG_DATA_HOME", tmp / "xdg");
    // The free function reaches the fixture's File, which installed itself when it was
    // constructed. The variable is read again on each call, so the new value takes effect at once.
    EXPECT_EQ(text(QV::getSaveFolder()), tmp / "xdg/Tarn Studios/");
    EXPECT_TRUE(tmp.isFolder("xdg/Tarn Studios"));

    EnvOverride noXdg("XDG_DATA_HOME", std::nullopt);
    EnvOverride noHome("HOME", std::nullopt);
    LogCapture log;
    // With neither variable set there is no place to save: the result is empty and exactly one
    // line is logged.
    EXPECT_TRUE(file.getSaveFolder().isEmpty());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(FileTest, SpecialFolders) {
    EnvOverride home("HOME", tmp.path());
    EnvOverride config("XDG_CONFIG_HOME", tmp / ".config");
    // $HOME in an entry is replaced by the home folder. Kind 2 reads the music entry and kind 4
    // the documents entry; 3 and 0 give an empty string.
    tmp.write(".config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(text(file.getSpecialFolder(2)), tmp / "Tunes");
    EXPECT_EQ(text(file.getSpecialFolder(4)), tmp / "Docs");
    EXPECT_EQ(text(QV::getDocumentsFolder()), tmp / "Docs");
    EXPECT_TRUE(file.getSpecialFolder(3).isEmpty());
    EXPECT_TRUE(file.getSpecialFolder(0).isEmpty());
}

TEST_F(FileTest, WithoutUserDirsTheSpecialFoldersAreDocumentsAndMusicMadeWhenMissing) {
    struct Case {
        const char* what;
        std::string userDirs;  // empty: no user-dirs.dirs
        int32_t kind;
        std::string expected;  // relative to the home folder
    } cases[] = {
        {"documents, no user dirs", "", 4, "Documents"},
        {"music, no user dirs", "", 2, "Music"},
        {"documents, no entry", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n", 4, "Documents"},
        {"music, an entry for a folder not made yet", "XDG_MUSIC_DIR=\"$HOME/new/Tunes\"\n", 2, "new/Tunes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new home for each case, so a folder made by an earlier case cannot satisfy the
        // isFolder check.
        TempFolder home;
        EnvOverride homeVar("HOME", home.path());
        EnvOverride config("XDG_CONFIG_HOME", home / ".config");
        if (!c.userDirs.empty()) home.write(".config/user-dirs.dirs", c.userDirs);
        // The fallback is chosen per kind: a file with only a music entry still gives Documents
        // for kind 4. The folder is created in either case, including missing parents such as new
        // in new/Tunes.
        EXPECT_EQ(text(file.getSpecialFolder(c.kind)), home / c.expected);
        EXPECT_TRUE(home.isFolder(c.expected));
    }
    TempFolder home;
    EnvOverride homeVar("HOME", home.path());
    EnvOverride config("XDG_CONFIG_HOME", home / ".config");
    EXPECT_EQ(text(QV::getDocumentsFolder()), home / "Documents");
    EXPECT_EQ(text(QV::getMusicFolder()), home / "Music");
    EXPECT_TRUE(home.isFolder("Documents"));
    EXPECT_TRUE(home.isFolder("Music"));
}

TEST_F(FileTest, ExeFolderEndsWithASeparator) {
    std::string folder = text(file.getExeFolder());
    // back() on an empty string is undefined, so this has to stop the test first.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Relies on the test program being named engine_tests; renaming the build target means
    // changing this line.
    EXPECT_TRUE(file.exists(String((folder + "engine_tests").c_str())));
}

TEST_F(FileTest, FlushReportsWhetherEveryWriteReachedTheDisk) {
    EXPECT_FALSE(file.flush());  // nothing open
    ASSERT_TRUE(file.open(at("p.bin"), true));
    file.writeString(String("abc"));
    EXPECT_TRUE(file.flush());
    EXPECT_EQ(tmp.read("p.bin"), le32(3) + "abc");  // on disk before close
    file.close();

    // A full disk: the writes are buffered and fail on the way out.
    if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
    LogCapture log;
    // Every write to /dev/full fails for lack of space. It is a device, not a regular file, so
    // opening for writing must accept it even though reading refuses a FIFO.
    ASSERT_TRUE(file.open(String("/dev/full"), true));
    file.writeString(String(std::string(10000, 'x').c_str()));
    // Depending on the buffer size, the failure may already happen inside writeString, so flush()
    // has to report earlier failed writes and not just its own.
    EXPECT_FALSE(file.flush());
    EXPECT_TRUE(log.contains("File: writing the open file failed"));
    file.close();
    // Opening again starts with a clean record.
    ASSERT_TRUE(file.open(at("q.bin"), true));
    file.writeInt(1);
    EXPECT_TRUE(file.flush());
}

TEST_F(FileTest, RenameReplacesTheTargetAndRemoveDeletesFilesOnly) {
    tmp.write("new.tmp", "new");
    tmp.write("Old.txt", "old");
    // The target is found ignoring case, as on a Windows volume.
    EXPECT_TRUE(file.renameFile(at("new.tmp"), at("OLD.TXT")));
    EXPECT_FALSE(tmp.exists("new.tmp"));
    // The new content sits under the old spelling, so the existing file was replaced and no
    // OLD.TXT was made beside it.
    EXPECT_EQ(tmp.read("Old.txt"), "new");

    LogCapture log;
    EXPECT_FALSE(file.renameFile(at("missing.tmp"), at("Old.txt")));
    EXPECT_TRUE(log.contains("File: cannot rename " + (tmp / "missing.tmp")));
    // A failed rename must leave the target as it was.
    EXPECT_EQ(tmp.read("Old.txt"), "new");

    // Drops the line from the failed rename, so the check for an empty log below covers the two
    // removals alone.
    log.clear();
    EXPECT_TRUE(file.removeFile(at("old.txt")));
    EXPECT_FALSE(tmp.exists("Old.txt"));
    EXPECT_FALSE(file.removeFile(at("old.txt")));  // missing: quietly false
    EXPECT_TRUE(log.lines().empty());

    tmp.makeFolder("saves");
    // On POSIX the C function remove() also deletes an empty folder, so folders have to be turned
    // away before it could be called.
    EXPECT_FALSE(file.removeFile(at("saves")));
    EXPECT_TRUE(tmp.isFolder("saves"));
    EXPECT_FALSE(file.removeFile(String()));
}
