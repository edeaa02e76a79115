#pragma once

#include <cstdint>
#include <memory>

class MessageEntity;

// The line saying that a held item does not work where the player dropped
// it: one of ten, never the one shown just before.
class ItemUseRemark {
public:
    ItemUseRemark();
    ~ItemUseRemark();
    ItemUseRemark(const ItemUseRemark&) = delete;
    ItemUseRemark& operator=(const ItemUseRemark&) = delete;

    void show();
    // Closes and lets go of the last remark's box.
    void dismiss();

    // The box of the last remark; the one before goes when it is replaced.
    std::unique_ptr<MessageEntity> message;
    // 1 to 10 once a remark was shown.
    int32_t lastRemark = 0;
};
