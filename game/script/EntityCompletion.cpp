/*
 * Makes callbacks that call a function with an entity, provided the entity still exists when they
 * fire. Each waits as a Completion in one shared list and leaves it on firing; entries whose
 * target is gone are dropped when the next callback is made.
 */
#include "game/script/EntityCompletion.h"

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObject.h"
#include "game/script/XMLEntity.h"

namespace {

class Completion {
public:
    Completion(XMLEntity* entity, QV::DisplayObject* target, void (*done)(XMLEntity*))
        : entity(entity), target(target), done(done) {}
    void fire();

    QV::Handle<XMLEntity> entity;
    QV::Handle<QV::DisplayObject> target;
    void (*done)(XMLEntity*);
};

std::vector<std::unique_ptr<Completion>>& completions() {
    static std::vector<std::unique_ptr<Completion>> list;
    return list;
}

void Completion::fire() {
    // Copied to locals because the erase below destroys the members. Erasing before the call also
    // lets the called function register new completions.
    QV::Handle<XMLEntity> finished = entity;
    void (*call)(XMLEntity*) = done;
    auto& list = completions();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            list.erase(it);  // deletes this completion
            break;
        }
    }
    if (XMLEntity* e = finished.get()) call(e);
}

}  // namespace

QV::Callback<> entityCompletion(XMLEntity* entity, QV::DisplayObject* target, void (*done)(XMLEntity*)) {
    auto& list = completions();
    std::erase_if(list, [](const std::unique_ptr<Completion>& c) { return !c->target.get(); });
    list.push_back(std::make_unique<Completion>(entity, target, done));
    // The pointer stays valid while the list grows, because the vector moves only the owning
    // pointers.
    return QV::Callback<>::member(list.back().get(), &Completion::fire);
}
