#include <gtest/gtest.h>

#include <vector>

#include "engine/core/TextureRegistry.h"

namespace QV {
namespace {

class TextureRegistryTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (int32_t id : made)
            if (TextureRecord* record = textureRecordById(id)) removeTextureRecord(record);
    }
    TextureRecord* add() {
        TextureRecord* record = addTextureRecord("record", 0, 0, 1, 1);
        made.push_back(record->id);
        return record;
    }
    std::vector<int32_t> made;
};

// Lookups by id remember where they found a record; a record that went, and
// records that moved down into its place, are still found as a search finds them.
TEST_F(TextureRegistryTest, RecordsAreFoundByIdAfterOthersGoAndTheyMove) {
    TextureRecord* first = add();
    TextureRecord* second = add();
    TextureRecord* third = add();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(textureRecordById(first->id), first);
        EXPECT_EQ(textureRecordById(second->id), second);
        EXPECT_EQ(textureRecordById(third->id), third);
    }
    const int32_t gone = first->id;
    removeTextureRecord(first);
    EXPECT_EQ(textureRecordById(gone), nullptr);
    EXPECT_EQ(textureRecordById(second->id), second);
    EXPECT_EQ(textureRecordById(third->id), third);

    // Ids that share where they are remembered: 1024 apart.
    std::vector<TextureRecord*> more;
    while (more.empty() || more.back()->id < third->id + 1024) more.push_back(add());
    TextureRecord* sharing = more.back();
    ASSERT_EQ(sharing->id, third->id + 1024);
    EXPECT_EQ(textureRecordById(sharing->id), sharing);
    EXPECT_EQ(textureRecordById(third->id), third);
    EXPECT_EQ(textureRecordById(sharing->id), sharing);
    removeTextureRecord(second);
    EXPECT_EQ(textureRecordById(third->id), third);
    EXPECT_EQ(textureRecordById(sharing->id), sharing);
    EXPECT_EQ(textureRecordById(sharing->id + 1), nullptr) << "not yet handed out";
}

}  // namespace
}  // namespace QV
