#pragma once

#include "backend/BaseStage.hpp"

namespace objects {
class BGSprite;
}

namespace states::stages {

namespace objects {
class VornhalFog;
}

// The theatre: back wall, floor, two lamps and curtains, plus a spotlight that the chart's
// "Vornhall Spotlight" event switches on, aims at either singer and switches off.
class StageWeek1 : public backend::BaseStage {
  public:
    StageWeek1();
    ~StageWeek1() override;

    core::Ref<::objects::BGSprite> vornhalBlack;
    core::Ref<::objects::BGSprite> vornhalLight;
    core::Ref<objects::VornhalFog> vornhalFog;

    void create() override;
    void eventCalled(const std::string& eventName, const std::string& value1, const std::string& value2,
                     std::optional<double> flValue1, std::optional<double> flValue2,
                     double strumTime) override;
    void eventPushed(states::ChartEventRecord& event) override;

    // Rounds an event value the way the spotlight reads it: halves go up, no value is 0.
    static int spotlightMode(std::optional<double> value);

  private:
    void buildSpotlight();
    void spotlight(int mode);
};

} // namespace states::stages
