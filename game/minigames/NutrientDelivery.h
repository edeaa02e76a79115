#pragma once

#include <array>

#include "engine/display/Event.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/NutrientDeliveryRules.h"

// The plant's feeding machine: a jar of plant killer and four batteries
// brought from the inventory, then battery dials turned until every valve
// stands open and the plant drinks the poison.
class NutrientDelivery : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit NutrientDelivery(MinigameEntity* host);
    ~NutrientDelivery() override;

    bool win() override;
    bool isReady() override;
    void getHintKey(QV::String& key) override;

private:
    using Colour = NutrientDeliveryRules::Colour;

    void onAreaClick(QV::Event* event);
    void onDialClick(QV::Event* event);
    void onPlantKillerFrame(QV::Event* event);
    void startPlayIfReady();
    void activateDials();
    void turn(Colour clicked);
    void checkValves();
    void showPiece(const PuzzlePiece& piece);
    void placeClamps(Colour valve, bool open);
    QV::DisplayObject* dial(Colour c) const { return dials[NutrientDeliveryRules::index(c)]; }

    QV::DisplayObject* area = nullptr;
    // By colour: green, red, blue, orange.
    std::array<QV::DisplayObject*, NutrientDeliveryRules::kColourCount> dials{};
    std::array<QV::DisplayObject*, NutrientDeliveryRules::kColourCount> valves{};
    QV::Sprite* poisonJar = nullptr;
    bool busy = false;
    NutrientDeliveryRules::Valves openValves;
};
