/*
 * Picks a random failure line that differs from the last one and shows it in a fresh message box.
 */
#include "game/session/ItemUseRemark.h"

#include <cstdlib>

#include "engine/core/String.h"
#include "game/script/MessageEntity.h"

namespace {
constexpr int32_t kRemarkCount = 10;
}

ItemUseRemark::ItemUseRemark() = default;

ItemUseRemark::~ItemUseRemark() = default;

void ItemUseRemark::show() {
    // Starting from the last number forces at least one draw; the initial 0 lies outside 1 to 10
    // and so excludes nothing.
    int32_t n = lastRemark;
    while (n == lastRemark) n = std::rand() % kRemarkCount + 1;
    lastRemark = n;
    message = std::make_unique<MessageEntity>();
    message->setType("ITEM_FAIL");
    message->show(QV::String("ITEM_USE_FAIL_").concatInt(n));
}

void ItemUseRemark::dismiss() { message.reset(); }
