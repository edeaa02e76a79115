/*
 * Writes small XML files into a temporary folder, loads them and checks what the wrappers report.
 * Each XML object is a wrapper that the caller owns, whether it comes from load, from a child
 * lookup or from wrap, and it stays usable after the others are deleted. The parse helper keeps
 * the loaded roots for the length of a test, while other wrappers are held in smart pointers or
 * deleted by hand. The last tests feed in broken or cut-off input, which must end in null and a
 * log entry or in text taken from the file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "engine/display/XML.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

using QV::String;
using QV::XML;
using QV::test::LogCapture;
using QV::test::TempFolder;

namespace {

using QV::test::text;

class XMLTest : public testing::Test {
protected:
    // Parses the text written to a temporary file; the wrapper is deleted with the test.
    XML* parse(const std::string& xml) {
        // The number of earlier results gives each file its own name. A null result is stored too,
        // so the number also grows after a failed load.
        std::string path = tmp.write("doc" + std::to_string(loaded.size()) + ".xml", xml);
        loaded.emplace_back(XML::load(String(path.c_str())));
        return loaded.back().get();
    }

    TempFolder tmp;
    // Present for the length of each test, because loading needs a file manager; the test outside
    // this fixture shows that load gives null without one.
    QV::File files;
    // Declared last and therefore destroyed first, before the file layer and the folder.
    std::vector<std::unique_ptr<XML>> loaded;
};

}  // namespace

TEST_F(XMLTest, RootIsTheFirstElementAfterDeclarationAndComments) {
    XML* root = parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->\n<screen id=\"hall\"/>\n");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(text(root->getName()), "screen");
    EXPECT_EQ(text(root->getAttribute(String("id"))), "hall");
    EXPECT_EQ(root->getChildCount(), 0);
}

TEST_F(XMLTest, OnlyElementsAreChildrenAndTextIsTheFirstChildOnly) {
    XML* root = parse("<a>before<b/>after<!-- note --></a>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildCount(), 1);
    // The text after the inner element is a separate node and is not joined on.
    EXPECT_EQ(text(root->getText()), "before");

    XML* elementFirst = parse("<a><b/>after</a>");
    EXPECT_EQ(text(elementFirst->getText()), "");
    // The comment is the first node here, so the text after it does not count, and the comment is
    // no child either.
    XML* commentFirst = parse("<a><!-- c -->text</a>");
    EXPECT_EQ(text(commentFirst->getText()), "");
    EXPECT_EQ(commentFirst->getChildCount(), 0);
}

TEST_F(XMLTest, TextIsKeptExactlyAsWritten) {
    XML* root = parse("<t>  two  spaces\n\tand a tab  </t>");
    EXPECT_EQ(text(root->getText()), "  two  spaces\n\tand a tab  ");
    // Entities are decoded, while the two bytes of the accented letter pass through as they are.
    XML* entities = parse("<t>caf\xC3\xA9 &amp; &lt;tea&gt;</t>");
    EXPECT_EQ(text(entities->getText()), "caf\xC3\xA9 & <tea>");
}

TEST_F(XMLTest, ChildrenByIndexAndName) {
    XML* root = parse(
        "<level>\n  <item name=\"key\"/>\n  <!-- skip -->\n  <door/>\n  <item name=\"lamp\" empty=\"\"/>\n</level>");
    // The line breaks and spaces between the elements are text and the comment is skipped, so
    // three children remain and the indexes run without gaps.
    ASSERT_EQ(root->getChildCount(), 3);

    struct Case {
        int32_t index;
        const char* name;
    } cases[] = {{0, "item"}, {1, "door"}, {2, "item"}};
    for (const Case& c : cases) {
        std::unique_ptr<XML> child(root->getChildAt(c.index));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(text(child->getName()), c.name);
    }
    // One past the last index and a negative one both give null.
    EXPECT_EQ(root->getChildAt(3), nullptr);
    EXPECT_EQ(root->getChildAt(-1), nullptr);
    QV::Array<XML*> all = root->getChildren();
    ASSERT_EQ(all.count(), 3);
    for (const Case& c : cases) EXPECT_EQ(text(all[c.index]->getName()), c.name);
    // The array holds plain pointers and does not delete them, so each wrapper has to be freed
    // here.
    for (XML* x : all) delete x;

    // Two elements match; the first in the file is returned, with the name key and not lamp.
    std::unique_ptr<XML> first(root->getChild(String("item")));
    EXPECT_EQ(text(first->getAttribute(String("name"))), "key");
    EXPECT_EQ(root->getChild(String("Item")), nullptr);  // names are case-sensitive
    EXPECT_EQ(root->getChild(String("window")), nullptr);

    QV::Array<XML*> items = root->getChildrenByName(String("item"));
    ASSERT_EQ(items.count(), 2);
    EXPECT_EQ(text(items[1]->getAttribute(String("name"))), "lamp");
    // An empty attribute and a missing one give the same answer, so a caller cannot tell them
    // apart by the value.
    EXPECT_EQ(text(items[1]->getAttribute(String("empty"))), "");
    EXPECT_EQ(text(items[1]->getAttribute(String("missing"))), "");
    for (XML* x : items) delete x;
    EXPECT_EQ(root->getChildrenByName(String("none")).count(), 0);
}

TEST_F(XMLTest, WrappersOutliveTheLoadedOneAndEachOther) {
    XML* root = parse("<a><b><c>deep</c></b></a>");
    std::unique_ptr<XML> b(root->getChild(String("b")));
    // A second wrapper for the same element. After the next two steps it is the only one left, and
    // it has to keep the whole document alive for the child lookup that follows.
    std::unique_ptr<XML> again(XML::wrap(b.get()));
    loaded.clear();  // deletes the wrapper load gave
    b.reset();
    ASSERT_NE(again, nullptr);
    std::unique_ptr<XML> c(again->getChildAt(0));
    EXPECT_EQ(text(c->getText()), "deep");
    EXPECT_EQ(XML::wrap(nullptr), nullptr);
}

TEST_F(XMLTest, AnEmptyWrapperAnswersNeutrally) {
    // Built without an element behind it: texts come back empty, counts are 0 and lookups give
    // null.
    XML empty;
    EXPECT_TRUE(empty.getName().isEmpty());
    EXPECT_EQ(empty.getChildCount(), 0);
    EXPECT_EQ(empty.getChildAt(0), nullptr);
    EXPECT_EQ(empty.getChild(String("a")), nullptr);
    EXPECT_EQ(empty.getChildrenByName(String("a")).count(), 0);
    EXPECT_EQ(empty.getChildren().count(), 0);
    EXPECT_TRUE(empty.getAttribute(String("a")).isEmpty());
    EXPECT_TRUE(empty.getText().isEmpty());
}

TEST_F(XMLTest, FilesAreFoundThroughTheFileLayer) {
    tmp.write("Data/XML/Start.xml", "<start/>");
    // The request differs from the stored path in case, uses backslashes and doubles one of them;
    // the file must still be found.
    std::unique_ptr<XML> root(XML::load(String((tmp.path() + "\\data\\\\xml\\start.XML").c_str())));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(text(root->getName()), "start");
}

TEST_F(XMLTest, UnreadableOrMalformedFilesAnswerNullAndLog) {
    struct Case {
        const char* name;
        const char* xml;
        const char* logged;
    } cases[] = {
        {"unclosed element", "<a><b></a>", "XML: cannot parse "},
        {"empty file", "", "XML: cannot parse "},
        {"comment only", "<!-- nothing -->", "XML: cannot parse "},
        {"truncated attribute", "<a name=\"x", "XML: cannot parse "},
        {"bad bytes", "\x01\x02\xFF\xFE<", "XML: cannot parse "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that a message from an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(parse(c.xml), nullptr);
        EXPECT_TRUE(log.contains(c.logged));
    }
    LogCapture log;
    EXPECT_EQ(XML::load(String((tmp / "missing.xml").c_str())), nullptr);
    // A missing file gets a message of its own, with the path in it, and not the parse message.
    EXPECT_TRUE(log.contains("XML: cannot open " + (tmp / "missing.xml")));
}

// Uses no fixture, so no file layer exists, and load must give null although the file is there.
TEST(XMLWithoutFileManagerTest, LoadAnswersNull) {
    TempFolder tmp;
    std::string path = tmp.write("a.xml", "<a/>");
    ASSERT_EQ(QV::services().fileManager, nullptr);
    EXPECT_EQ(XML::load(String(path.c_str())), nullptr);
}

TEST_F(XMLTest, LineEndsReadAsNewlinesAsTheParserReadsFiles) {
    // A carriage return with a line feed becomes one newline, and so does a lone carriage return.
    // The line feed before the second pair stays, so three is followed by two newlines.
    XML* root = parse("<t>one\r\ntwo\rthree\n\r\nfour</t>\r\n");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(text(root->getText()), "one\ntwo\nthree\n\nfour");
}

TEST_F(XMLTest, AFileWithANulByteIsRefusedAsIfMissing) {
    // The lengths are given because a string built from a plain literal would stop at the first
    // NUL byte. The samples have it between elements, inside text, at the start and at the very
    // end.
    for (const std::string& xml : {std::string("<a/>\0<b/>", 9), std::string("<a>x\0y</a>", 10),
                                   std::string("\0<a/>", 5), std::string("<a/>\0", 5)}) {
        LogCapture log;
        EXPECT_EQ(parse(xml), nullptr);
        EXPECT_TRUE(log.contains("NUL byte"));
    }
}

// The parser steps a whole UTF-8 sequence from a lead byte; at the end of the
// file that step must not carry it into memory past the text.
TEST_F(XMLTest, ALeadByteAtTheEndIsReadWithinTheFile) {
    // Each beginning stops the parser in another state: in a tag, a name, a quoted value, text, a
    // comment, a declaration or an entity.
    const char* heads[] = {"<", "<a", "<a b", "<a b=\"", "<a b='x", "<a>", "<a>text", "<a><!--", "<a/><", "<a/>",
                           "<?xml ", "<a>&#x", "<a>&"};
    for (const char* head : heads) {
        // The first five announce sequences of two, three and four bytes that never arrive; 0xFF
        // cannot start a sequence at all.
        for (char lead : {'\xC2', '\xE0', '\xEF', '\xF0', '\xF4', '\xFF'}) {
            std::string xml = std::string(head) + lead;
            // Prints the raw bytes in readable form, so a failure names its input.
            SCOPED_TRACE(testing::PrintToString(xml));
            LogCapture log;
            XML* root = parse(xml);
            // Either outcome is accepted: a refusal must be logged, and a root must pass the
            // checks below.
            if (!root) {
                EXPECT_TRUE(log.contains("XML: cannot parse "));
                continue;
            }
            // Whatever was read comes from the file itself.
            EXPECT_NE(xml.find(text(root->getName())), std::string::npos);
            // An empty answer passes as well, since an empty string is found in any string.
            EXPECT_NE(xml.find(text(root->getText())), std::string::npos);
            EXPECT_NE(xml.find(text(root->getAttribute(String("b")))), std::string::npos);
        }
    }
}
