#pragma once

// One avatar on the city map: its body and name label at the player's position, following
// the player every frame and playing the short emotes the player's action queue hands over.

#include <string>

#include "GameCity/Model/CityEntity.h"
#include "engine/Node.h"

class CityPlayer;
class CityViewBodyNode;

class CityViewPlayer : public engine::Node, public CityViewDelegate {
public:
    static constexpr const char* kUnboundName = "unknow";
    static constexpr float kNameHeight = 50.0f;
    static constexpr float kNameFontSize = 20.0f;

    static CityViewPlayer* create();
    ~CityViewPlayer() override;
    const char* getKind() const override { return "CityViewPlayer"; }

    void createPlayerWithData(const CityEntityResData& res, bool createNow);
    void bindWithCityPlayer(const CityPlayer* player);
    void updateEntity(float dt);
    void updatePosition(float dt);
    engine::Vec2 getViewPosition() const { return getPosition(); }
    void playAction(int actionId) override;

    void setShadow(engine::Node* sprite);
    engine::Node* getShadow() const;
    void setHeroShadow(engine::Node* root);
    engine::Node* getHeroShadow() const;
    bool checkIsFinishLoaded();
    void deInit();

    const CityPlayer* getCityPlayer() const { return m_cityPlayer; }
    CityViewBodyNode* getBody() const { return m_body; }
    int getLayer() const { return m_layer; }

    CityViewPlayer() = default;

private:
    const CityPlayer* m_cityPlayer = nullptr;
    CityViewBodyNode* m_body = nullptr;
    int m_layer = 0;
};
