// What a panel passes on to its view: the hotspot indicators go when the
// panel leaves the board, and the indicator mode reaches the view.
#include <gtest/gtest.h>

#include "content/HotspotElement.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "presentation/NodeView.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

class SceneNodeViewTest : public testing::BoardTest {};

TEST_F(SceneNodeViewTest, LeavingTheBoardHidesEveryIndicatorOfTheView) {
    SceneNode& panel = node("b");
    panel.SetPlaced(true);
    NodeView* view = panel.GetView();
    ASSERT_NE(view, nullptr);
    auto* texture = engine::Object::New<engine::Texture2D>(8, 8);
    engine::Sprite* sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 8, 8));
    HotspotElement hotspot;
    view->AddHotspot(&hotspot);
    hotspot.DrawIndicator(view->GetRectTransform(), sprite, 10.0f, 10.0f, 1.0f, 1.0f, 0.0f);
    ASSERT_NE(hotspot.GetIndicator(), nullptr);

    panel.SetPlaced(false);
    EXPECT_EQ(hotspot.GetIndicator(), nullptr);
    view->RemoveHotspot(&hotspot);
}

TEST_F(SceneNodeViewTest, TheIndicatorModeReachesTheView) {
    SceneNode& panel = node("b");
    ASSERT_NE(panel.GetView(), nullptr);
    for (int mode : {0, 2, 1}) {
        panel.SetIndicatorMode(mode);
        EXPECT_EQ(panel.GetView()->GetPlacementMode(), mode);
    }
}

}  // namespace
}  // namespace game
