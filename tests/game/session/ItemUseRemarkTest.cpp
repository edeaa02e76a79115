/*
 * Draws the remark for a failed item use 300 times in one game. Each number must lie in 1 to 10
 * and differ from the one before, and all ten must turn up. The box made by each call must be the
 * session's current message and show the text key built from the same number.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/display/TextField.h"
#include "game/app/GameSession.h"
#include "game/script/MessageEntity.h"
#include "game/session/Game.h"
#include "game/session/ItemUseRemark.h"
#include "tests/game/SessionTestSupport.h"

using QV::test::SessionFixture;
using QV::test::text;

using ItemUseRemarkTest = SessionFixture;

TEST_F(ItemUseRemarkTest, RemarksNeverRepeatTheLastOneAndAllTenOccur) {
    startGame();
    std::set<int32_t> seen;
    // Zero lies outside 1 to 10, so the first remark passes the repeat check whatever its number.
    int32_t previous = 0;
    for (int i = 0; i < 300; ++i) {
        game->showItemUseFailRemark();
        int32_t n = game->itemUseRemark.lastRemark;
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 10);
        ASSERT_NE(n, previous);
        previous = n;
        seen.insert(n);
        MessageEntity* box = game->itemUseRemark.message.get();
        ASSERT_EQ(gameSession().currentMessage.get(), box);
        EXPECT_TRUE(box->type.equals("ITEM_FAIL"));
        EXPECT_EQ(text(box->textField->getText()), "ITEM_USE_FAIL_" + std::to_string(n));
    }
    EXPECT_EQ(seen.size(), 10u);
    // Only the last box holds a pending operation.
    EXPECT_EQ(game->pendingOperations, 1u);
}
