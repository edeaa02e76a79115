#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/String.h"

namespace QV {

// text as a JSON string with its quotes: quotes, backslashes and control
// characters escaped, bytes that are not UTF-8 replaced by U+FFFD, so a name
// from a script cannot break the report.
void appendJsonString(std::string& out, std::string_view text);
// "key":value with the value written by appendJsonString; the key is our own.
void appendJsonMember(std::string& out, const char* key, std::string_view value);

namespace SurveyTracker {

// The usage events of one run. Each writes itself as one JSON object whose
// values are all strings; the "stream" is the text written so far, and an
// object is preceded by "," when it already holds text.
class SurveyTrackerItem {
public:
    SurveyTrackerItem(int32_t id, int32_t time) : id(id), time(time) {}
    virtual ~SurveyTrackerItem() = default;
    virtual void write(std::string&) const {}

    int32_t id;
    int32_t time;  // engine milliseconds at creation
};

enum SurveyItemId : int32_t {
    kChangeScreen = 0,
    kMouseClick = 1,
    kWindowOpen = 2,
    kWindowClose = 3,
    kMinigameComplete = 4,
    kItemUse = 5,
    kFrameRate = 6,
};

// {"i","t","s"}: ids 0, 2 and 3.
void writeNamedItem(std::string& out, int32_t id, int32_t time, std::string_view name);
void writeMouseClick(std::string& out, int32_t time, int32_t x, int32_t y);
void writeMinigameComplete(std::string& out, int32_t time, std::string_view name, bool flag);
void writeItemUse(std::string& out, int32_t time, std::string_view itemName, int32_t x, int32_t y);
void writeFrameRate(std::string& out, int32_t time, int32_t framesPerSecond);

// The named kinds share one layout; the id tells them apart.
class SurveyTrackerNamedItem : public SurveyTrackerItem {
public:
    SurveyTrackerNamedItem(int32_t id, int32_t time, String name)
        : SurveyTrackerItem(id, time), name(std::move(name)) {}
    void write(std::string& out) const override { writeNamedItem(out, id, time, name.view()); }
    String name;
};

class SurveyTrackerItem_ChangeScreen : public SurveyTrackerNamedItem {
public:
    SurveyTrackerItem_ChangeScreen(int32_t time, String name)
        : SurveyTrackerNamedItem(kChangeScreen, time, std::move(name)) {}
};

class SurveyTrackerItem_windowOpen : public SurveyTrackerNamedItem {
public:
    SurveyTrackerItem_windowOpen(int32_t time, String name)
        : SurveyTrackerNamedItem(kWindowOpen, time, std::move(name)) {}
};

class SurveyTrackerItem_windowClose : public SurveyTrackerNamedItem {
public:
    SurveyTrackerItem_windowClose(int32_t time, String name)
        : SurveyTrackerNamedItem(kWindowClose, time, std::move(name)) {}
};

class SurveyTrackerItem_MouseClick : public SurveyTrackerItem {
public:
    SurveyTrackerItem_MouseClick(int32_t time, int32_t x, int32_t y)
        : SurveyTrackerItem(kMouseClick, time), x(x), y(y) {}
    void write(std::string& out) const override { writeMouseClick(out, time, x, y); }
    int32_t x;
    int32_t y;
};

class SurveyTrackerItem_minigameComplete : public SurveyTrackerItem {
public:
    SurveyTrackerItem_minigameComplete(int32_t time, String name)
        : SurveyTrackerItem(kMinigameComplete, time), name(std::move(name)) {}
    void write(std::string& out) const override { writeMinigameComplete(out, time, name.view(), flag); }
    String name;
    bool flag = false;  // no recorder sets it
};

class SurveyTrackerItem_itemUse : public SurveyTrackerItem {
public:
    SurveyTrackerItem_itemUse(int32_t time, String itemName, int32_t x, int32_t y)
        : SurveyTrackerItem(kItemUse, time), itemName(std::move(itemName)), x(x), y(y) {}
    void write(std::string& out) const override { writeItemUse(out, time, itemName.view(), x, y); }
    String itemName;
    int32_t x;
    int32_t y;
};

class SurveyTrackerItem_FrameRate : public SurveyTrackerItem {
public:
    SurveyTrackerItem_FrameRate(int32_t time, int32_t framesPerSecond)
        : SurveyTrackerItem(kFrameRate, time), framesPerSecond(framesPerSecond) {}
    void write(std::string& out) const override { writeFrameRate(out, time, framesPerSecond); }
    int32_t framesPerSecond;
};

}  // namespace SurveyTracker
}  // namespace QV
