/*
 * Checks a sprite that turns toward another panel, from the angle arithmetic up to the records it
 * draws. The sprite is bound to a script binding and its parameters and then reset; Evaluate hands
 * it the controller and refreshes its sector, and Update moves the angle toward the target over
 * time. Evaluate has to come before ticks can aim at anything, and again after a turn before rules
 * see the new sector. The fixture writes panel positions straight into the nodes and keeps its own
 * clock, so the tests decide when each step happens.
 */
#include "scene/DirectionalSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

#include "content/LayerElement.h"
#include "content/ScriptBinding.h"
#include "content/StyleElement.h"
#include "content/tests/DrawableProbe.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"
#include "engine/Quaternion.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using engine::Matrix4x4;
using testing::ExpectPoint;

constexpr double kPi = std::numbers::pi;

// Panel b's binding drives the sprite: b must hold b-lit-yes, and the sprite
// turns toward panel c while c shows c-plain.
class DirectionalSpriteTest : public testing::BoardTest {
protected:
    // The base set-up comes first because the Find calls need the elements it loads. Parameters
    // take raw pointers to the probes, so the fixture's shared pointers must keep them alive while
    // the sprite is used. Reset follows Bind and leaves the sprite at angle 0 with its changed
    // flag set.
    void SetUp() override {
        testing::BoardTest::SetUp();
        front_ = ReadProbe("needle");
        back_ = ReadProbe("shadow");
        layer_ = &Read<LayerElement>(R"(<layer id="compass-layer" format="1"/>)");
        parameters_.Set("front", front_.get());
        parameters_.Set("back", back_.get());
        parameters_.Set("target", Find<ContentElement>("c-plain"));
        parameters_.Set("trigger", Find<ContentElement>("b-lit-yes"));
        parameters_.Set("state", Find<ContentElement>("b-lit"));
        parameters_.Set("layer", layer_);
        sprite_.Bind(*Find<ScriptBinding>("b-script"), parameters_);
        sprite_.Reset(nullptr);
    }
    void TearDown() override {
        DrawRecord::ReleaseAll();
        testing::BoardTest::TearDown();
    }

    static std::shared_ptr<testing::DrawableProbe> ReadProbe(const std::string& id) {
        auto probe = std::make_shared<testing::DrawableProbe>();
        engine::XmlReader reader = engine::XmlReader::FromString(
            "<probe id=\"" + id + "\" name=\"" + id + "\" " + testing::kDrawableBase + " visible=\"true\"/>",
            "probe.xml");
        reader.MoveToContent();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(probe->ReadElement(reader));
        return probe;
    }

    // Both panels on the board at the given positions, b holding the trigger.
    void Arrange(CellCoord own, CellCoord other, bool triggered = true) {
        Put("b", own);
        Put("c", other);
        node("b").ApplyState(Find<StyleElement>("b-lit"),
                             Find<RuleList>(triggered ? "b-lit-yes" : "b-lit-no"));
    }
    void Put(const char* id, CellCoord cell) {
        node(id).SetPlaced(true);
        node(id).SetBoardPosition(true, cell.x, cell.y);
    }

    // Ticks every 20 ms until the sprite is at rest (at most n ticks);
    // whether it came to rest.
    bool Settle(int n = 1000) {
        // A tick comes before the first check, because a sprite at rest on its old target would
        // otherwise count as settled before it had seen the new one. The angle is compared
        // exactly, so the sprite must land on the target and not just come near it. 1000 ticks
        // make 20 seconds on the fixture's clock.
        for (int i = 0; i < n; ++i) {
            now_ += 20;
            sprite_.Update(now_);
            if (sprite_.GetVelocity() == 0.0 && sprite_.GetAngle() == sprite_.GetTargetAngle()) return true;
        }
        return false;
    }

    DirectionalSprite sprite_;
    std::shared_ptr<testing::DrawableProbe> front_;
    std::shared_ptr<testing::DrawableProbe> back_;
    LayerElement* layer_ = nullptr;
    IContentBehaviour::BoundParameters parameters_;
    // Carried on from one Settle to the next, so time does not jump back between two movements in
    // a test.
    std::int64_t now_ = 0;
};

TEST(DirectionalSpriteSectorTest, EightSectorsBoundedAtOddEighthsOfAHalfTurn) {
    // Sectors are a quarter of pi wide and centred on multiples of that, so their edges fall at
    // odd multiples of this value. An edge belongs to the sector below it: 3 eighths is still
    // northeast, and a nudge more is north.
    constexpr double eighth = kPi / 8.0;
    constexpr double nudge = 1e-9;
    struct Case {
        double angle;
        SpriteDirection direction;
    };
    const Case cases[] = {
        {0.0, SpriteDirection::East},
        {eighth, SpriteDirection::East},
        {eighth + nudge, SpriteDirection::NorthEast},
        {3 * eighth, SpriteDirection::NorthEast},
        {3 * eighth + nudge, SpriteDirection::North},
        {kPi / 2, SpriteDirection::North},
        {6 * eighth, SpriteDirection::NorthWest},
        {kPi, SpriteDirection::West},
        {10 * eighth, SpriteDirection::SouthWest},
        {3 * kPi / 2, SpriteDirection::South},
        {14 * eighth, SpriteDirection::SouthEast},
        {15 * eighth, SpriteDirection::SouthEast},
        {15 * eighth + nudge, SpriteDirection::East},
        {2 * kPi, SpriteDirection::East},
        {-0.1, SpriteDirection::East},
        {std::numeric_limits<double>::quiet_NaN(), SpriteDirection::East},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectionalSprite::DirectionOf(c.angle), c.direction) << c.angle;
    }
    EXPECT_EQ(DirectionalSprite::DirectionName(SpriteDirection::NorthEast), "northeast");
    EXPECT_EQ(DirectionalSprite::DirectionName(SpriteDirection::West), "west");
    // Counted round from east as 0, southwest would be sector 5. Its enum value is 7, so a sector
    // number cannot simply be cast to SpriteDirection.
    EXPECT_EQ(static_cast<int>(SpriteDirection::SouthWest), 7);
}

TEST_F(DirectionalSpriteTest, TurnsTowardTheOtherPanelAndAnswersRulesNamedAfterItsSector) {
    // A rule of panel b's whose target value is "north".
    Read<BasicStyle>(R"(<state id="heading" format="1" name="heading"><values>
        <value id="heading-north" format="1" name="north"/>
        <value id="heading-any" format="1" name="any"><rules>
          <rule id="to-north" format="1" to="heading-north" alone="false" reversible="false"
                while-playing="false" mode="All"><conditions>
            <condition id="facing-north" format="1" target="b-script" negated="false" hovered="false"
                       placement="Always"/></conditions></rule>
          <rule id="nowhere" format="1" alone="false" reversible="false" while-playing="false" mode="All">
            <conditions><condition id="facing-nowhere" format="1" target="b-script" negated="false"
                                   hovered="false" placement="Always"/></conditions></rule>
        </rules></value></values></state>)");
    // The condition targets b's binding, and its rule leads to the value named "north". That name
    // is what the sprite's direction name is matched against.
    StateCondition& north = *Find<StateCondition>("facing-north");
    EXPECT_FALSE(sprite_.Holds(north)) << "east at rest";

    Arrange({0, 0}, {0, 1});
    sprite_.Evaluate(*controller_);
    EXPECT_FALSE(sprite_.IsParked());
    // The exact comparison goes through float because the computed angle does. The checks against
    // kPi itself need a tolerance for that reason.
    EXPECT_EQ(sprite_.ComputeTargetAngle(), static_cast<double>(static_cast<float>(kPi / 2)));
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(sprite_.GetAngle(), kPi / 2, 1e-6);
    EXPECT_TRUE(sprite_.TakeChanged());
    EXPECT_FALSE(sprite_.TakeChanged());
    EXPECT_EQ(sprite_.GetDirection(), SpriteDirection::East) << "the sector follows at the next evaluation";
    sprite_.Evaluate(*controller_);
    EXPECT_EQ(sprite_.GetDirection(), SpriteDirection::North);
    EXPECT_TRUE(sprite_.Holds(north));
    EXPECT_FALSE(sprite_.Holds(*Find<StateCondition>("facing-nowhere"))) << "a rule without a target";
    EXPECT_FALSE(sprite_.Holds(Condition(R"(negated="false" hovered="false" placement="Always")")))
        << "a condition in no rule";
}

TEST_F(DirectionalSpriteTest, TheTargetAngle) {
    EXPECT_EQ(sprite_.ComputeTargetAngle(), 0.0) << "before the first evaluation";
    Arrange({1, 1}, {1, 1});
    sprite_.Evaluate(*controller_);
    EXPECT_EQ(sprite_.ComputeTargetAngle(), 0.0) << "both at one board position";

    // The expected angles fit an x difference of own minus other and a y difference of other minus
    // own. Here that is (1, -1), an angle of -pi/4, which becomes 7 pi/4 after a full turn is
    // added.
    Arrange({1, 1}, {0, 0});
    EXPECT_NEAR(sprite_.ComputeTargetAngle(), 7 * kPi / 4, 1e-6) << "made positive";
    // Stores the new aim in the sprite. The cases below fall back on this stored angle, and being
    // far from 0 it cannot be confused with the starting value.
    sprite_.Update(20);
    EXPECT_GT(sprite_.GetTargetAngle(), 5.0);

    // The trigger value let go of, or the other panel off the board or
    // showing another content: the previous aim stays.
    const double aim = sprite_.GetTargetAngle();
    // With c at (0, 1) a fresh computation would give 0, so getting the old aim back shows that
    // nothing was recomputed.
    Arrange({1, 1}, {0, 1}, false);
    EXPECT_EQ(sprite_.ComputeTargetAngle(), aim);
    Arrange({1, 1}, {0, 1});
    node("c").SetPlaced(false);
    EXPECT_EQ(sprite_.ComputeTargetAngle(), aim);
    // Placed again, so that the changed content is the one reason left for keeping the aim.
    node("c").SetPlaced(true);
    node("c").SetContent(Find<ContentElement>("c-far"));
    EXPECT_EQ(sprite_.ComputeTargetAngle(), aim);
}

TEST_F(DirectionalSpriteTest, AcrossTheSeamTheAngleTurnsTheShorterWayAndWrapsThroughZero) {
    Arrange({1, 1}, {0, 0});
    sprite_.Evaluate(*controller_);
    ASSERT_TRUE(Settle());
    const double start = sprite_.GetAngle();
    EXPECT_NEAR(start, 7 * kPi / 4, 1e-6);

    // The aim goes from about 5.50 to about 0.79. Forward through the full turn that is pi/2,
    // while backward through pi it would be three times as far.
    Arrange({1, 0}, {0, 1});
    EXPECT_NEAR(sprite_.ComputeTargetAngle(), kPi / 4, 1e-6);
    bool wrapped = false;
    double previous = start;
    // The velocity is still 0 from the settling above, so the test for rest counts only once a
    // first tick has run.
    for (int i = 0; i < 1000 && !(sprite_.GetVelocity() == 0.0 && i > 0); ++i) {
        now_ += 20;
        sprite_.Update(now_);
        const double angle = sprite_.GetAngle();
        EXPECT_GE(angle, 0.0);
        EXPECT_LT(angle, 2 * kPi);
        if (!wrapped) {
            // On the way forward the angle falls only by passing the full turn, so the first fall
            // marks the wrap. Later falls are not examined, as swinging back after an overshoot
            // would be one too.
            if (angle < previous) {
                wrapped = true;
                EXPECT_LT(angle, 1.0) << "through 0, not back past pi";
            }
        }
        // Never the long way round, through the half turn.
        EXPECT_FALSE(angle > 2.5 && angle < 5.0) << angle;
        previous = angle;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_NEAR(sprite_.GetAngle(), kPi / 4, 1e-6);
    EXPECT_EQ(sprite_.GetVelocity(), 0.0);
}

TEST_F(DirectionalSpriteTest, OffTheBoardTheDrawingStopsAndATickAtTimeZeroMovesNothing) {
    Arrange({0, 0}, {0, 1});
    sprite_.Evaluate(*controller_);
    EXPECT_TRUE(sprite_.TakeChanged()) << "set after a reset";
    sprite_.Update(0);
    EXPECT_EQ(sprite_.GetAngle(), 0.0) << "a time of 0 does not move";
    EXPECT_FALSE(sprite_.TakeChanged());
    sprite_.Update(-40);
    EXPECT_EQ(sprite_.GetAngle(), 0.0);

    // Five ticks, 100 ms, leave the sprite in mid-turn with some velocity, so that the parking
    // below has a movement to stop.
    for (int i = 0; i < 5; ++i) sprite_.Update(now_ += 20);
    const double moving = sprite_.GetAngle();
    EXPECT_GT(moving, 0.0);
    EXPECT_GT(sprite_.GetVelocity(), 0.0);

    node("b").SetPlaced(false);
    sprite_.Evaluate(*controller_);
    EXPECT_TRUE(sprite_.IsParked());
    EXPECT_EQ(sprite_.ComputeTargetAngle(), moving) << "parked: aimed where it is";
    for (int i = 0; i < 5; ++i) sprite_.Update(now_ += 20);
    EXPECT_EQ(sprite_.GetAngle(), moving);
    EXPECT_EQ(sprite_.GetVelocity(), 0.0);
}

TEST_F(DirectionalSpriteTest, TheTickerDrivesItOnceEvaluatedWithValidParameters) {
    DirectionalSprite unbound;
    // With none of the declared parameters bound, Evaluate must not keep the controller, and the
    // sprite's own cell stays unset.
    unbound.Bind(*Find<ScriptBinding>("b-script"), {});
    Arrange({0, 0}, {0, 1});
    unbound.Evaluate(*controller_);
    EXPECT_EQ(unbound.OwnCell().IsSet(), false) << "invalid parameters: no controller kept";
    EXPECT_TRUE(unbound.IsParked());

    sprite_.Evaluate(*controller_);
    EXPECT_EQ(sprite_.OwnCell(), CellCoord(0, 0));
    EXPECT_EQ(sprite_.TargetCell(), CellCoord(0, 1));
    // The test never calls Update on the sprite here, so a changed target angle means the
    // controller's ticker reached it.
    controller_->GetTicker().Update();
    EXPECT_EQ(sprite_.GetTargetAngle(), static_cast<double>(static_cast<float>(kPi / 2))) << "told of the tick";
}

TEST_F(DirectionalSpriteTest, DrawsTheBackRaisedThenTheFrontTurnedAboutTheViewCentre) {
    Arrange({0, 0}, {0, 1});
    sprite_.Evaluate(*controller_);
    // The points below hold for a finished quarter turn; a sprite still moving would give others.
    ASSERT_TRUE(Settle());
    const Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, engine::Quaternion::identity(), {1, 1, 1});
    DrawRecordList* records = sprite_.BuildDrawRecords(*front_, true, m, 0.5f, 0.0f, 0.0f);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0]->m_label, "shadow");
    EXPECT_EQ((*records)[1]->m_label, "needle");
    // A quarter turn about (175, 175), then the transform's own move.
    ExpectPoint(front_->seen, {175, 175, 0}, {185, 195, 0}, 1e-3f);
    // Relative to the centre the point is (175, 0), which the turn takes to (0, 175), that is
    // (175, 350). Moving by (10, 20) gives (185, 370).
    ExpectPoint(front_->seen, {350, 175, 0}, {185, 370, 0}, 1e-3f);
    // The front's centre lands at y 195, so the back is raised by 3.5. The centre does not move
    // under a turn about itself, so this point tests the raise alone.
    ExpectPoint(back_->seen, {175, 175, 0}, {185, 198.5f, 0}, 1e-3f);
    EXPECT_FLOAT_EQ(front_->seenEased, 0.5f);
}

}  // namespace
}  // namespace game
