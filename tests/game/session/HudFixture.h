#pragma once

#include <string>

#include "tests/support/QvfWriter.h"
#include "tests/support/session/SessionKit.h"

namespace QV::test {

// HUD art with what the hint, skip and hidden-object list read: a 40-frame
// "hint_btn", "skip_btn", "skip_label" with its "over" and placeholder, the
// three bars, "masks" of 7 frames and, unless left out, a 376-frame
// "Anim_MirrorAchievement".
inline QvfWriter hudArt(bool withMirror = true) {
    QvfWriter art;
    QvfSprite& content = art.symbol("content");
    content.child("bar", "inventory_bar");
    content.child("bar", "ho_bar");
    content.child("bar", "puzzle_bar");
    content.child("hint", "hint_btn").place(20, 700);
    content.child("skip", "skip_btn").place(20, 700);
    content.child("label", "skip_label").place(20, 750);
    content.child("masks", "masks").place(100, 700);
    if (withMirror) content.child("mirror", "Anim_MirrorAchievement").place(300, 300);
    // The HUD takes clicks where its pictures are drawn, so the buttons are pictures.
    art.bitmap("button picture", art.image(solidQvp(60, 60, 200, 180, 40)));
    art.symbol("hint", 40).stop(0).child("button picture").over(0, 40);
    art.symbol("skip", 10).stop(0).child("button picture").over(0, 10);
    art.symbol("label").child("dot", "over");
    art.symbol("label").child("dot", "skip_label_marker").place(30, 10);
    art.symbol("bar").shape(0).rect(0, 690, 1024, 78, {40, 40, 40, 255});
    art.symbol("masks", 7).stop(0).child("dot", "mask");
    art.symbol("mirror", 376).stop(0).child("dot", "glass").over(0, 376);
    art.symbol("dot").shape(0).rect(0, 0, 4, 4, {255, 255, 255, 255});
    return art;
}

}  // namespace QV::test
