// The player's hand on the board: pointer frames go through the engine's
// input and the board's gesture source into the scene controller, which
// picks panels up, drags, drops, swaps and nests them, taps hotspots and
// shows the busy indicator; the scene sounds (events 4 and 5) and the haptic
// tick come in their order.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/Achievements.h"
#include "app/FadeIndicator.h"
#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/tests/SaveFolderFixture.h"
#include "audio/AudioChannelManager.h"
#include "audio/RandomClipPlayer.h"
#include "audio/SoundClips.h"
#include "audio/SoundVoice.h"
#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "content/NodeDefinition.h"
#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/XmlReader.h"
#include "foundation/GameClock.h"
#include "foundation/PlatformInfo.h"
#include "foundation/Tween.h"
#include "platform/HapticFeedback.h"
#include "scene/BoardGestureSource.h"
#include "scene/DragTracker.h"
#include "scene/InputEvent.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"
#include "scene/TutorialHints.h"
#include "scene/ViewTransition.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using engine::Vector2;

constexpr float kBoard = 766.0f;
// Cell centres on the board (grid (33, 33, 700, 700), cells of 350; a cell
// is (row, column)).
constexpr Vector2 kCentre00{208.0f, 208.0f};
constexpr Vector2 kCentre01{558.0f, 208.0f};
constexpr Vector2 kCentre10{208.0f, 558.0f};
constexpr Vector2 kCentre11{558.0f, 558.0f};

std::string Content(const std::string& id, const std::string& inner = "") {
    return "<content id=\"" + id + "\" format=\"1\" name=\"" + id +
           "\" linked=\"\" linked-layers=\"\">" + inner + "</content>";
}

std::string Relation(const std::string& id, const std::string& kind, const std::string& target) {
    return "<relation id=\"" + id + "\" format=\"1\" name=\"" + id + "\" target=\"" + target +
           "\" shows=\"\" kind=\"" + kind + "\" free-target=\"false\" hotspot-target=\"false\"/>";
}

std::string Hotspot(const std::string& id, const std::string& kind, const std::string& rect,
                    const std::string& target, int duration) {
    return "<hotspot id=\"" + id + "\" format=\"1\" name=\"" + id + "\" kind=\"" + kind +
           "\" mode=\"TopCentre\" rect=\"" + rect + "\" target=\"" + target + "\" duration=\"" +
           std::to_string(duration) + "\" ease=\"Linear\" curve-start=\"0\" reversed=\"false\"/>";
}

std::string Panel(const std::string& id, const std::string& contents) {
    return "<panel id=\"" + id + "\" format=\"1\" name=\"" + id + "\" content=\"" + id +
           "-plain\" animated=\"false\" flag-b=\"false\"><scenes><scene id=\"" + id +
           "-scene\" format=\"1\"><contents>" + contents +
           "</contents><variables></variables></scene></scenes></panel>";
}

// p and q are plain; box can contain gem; tag can be attached to hook; lamp
// has a tap hotspot on its top-left quarter that lights it at once, and a
// slow one on its bottom-right quarter that keeps it busy for a while.
std::string LevelText() {
    return "<level id=\"level\" format=\"1\" name=\"level\" text-a=\"Test\" text-b=\"Gestures\" "
           "start=\"p\" "
           "prologue-goal=\"\" board-goal=\"\"><panels>" +
           Panel("p", Content("p-plain")) + Panel("q", Content("q-plain")) +
           Panel("box",
                 Content("box-plain", "<relations>" + Relation("box-holds-gem", "Contain", "gem") +
                                          "</relations>")) +
           Panel("gem", Content("gem-plain")) +
           Panel("hook", Content("hook-plain", "<relations>" +
                                                   Relation("hook-carries-tag", "Attach", "tag") +
                                                   "</relations>")) +
           Panel("tag", Content("tag-plain")) +
           Panel(
               "lamp",
               Content("lamp-plain",
                       "<hotspots>" + Hotspot("lamp-switch", "Tap", "0;0;0.5;0.5", "lamp-lit", 0) +
                           Hotspot("lamp-slow", "Quiet", "0.5;0.5;0.5;0.5", "lamp-lit", 600) +
                           "</hotspots>") +
                   Content("lamp-lit")) +
           "</panels></level>";
}

// Two rules for each scene event, played in turn on the board channel.
std::string SoundRulesText() {
    auto sound = [](const char* id, const char* kind) {
        return std::string("<sound id=\"") + id + "\" name=\"" + id + "\" format=\"1\" kind=\"" +
               kind + "\" volume=\"1\" pan=\"0.5\" clip=\"board/" + id + ".wav\"/>";
    };
    return "<sound-rules>" + sound("pick-1", "picked-up") + sound("pick-2", "picked-up") +
           sound("land-1", "placed") + sound("land-2", "placed") + "</sound-rules>";
}

// Button actions of one scripted frame.
enum class Button { Keep, Press, Release };

class GestureTest : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        GameSettings::ResetForTesting();
        SoundVoice::ClearPool();
        platform::HapticManager::Shared().ClearRecord();
        Achievements::SetActionCount(0);
        // Taps come at once on a device that is not the default one.
        PlatformInfo::SetDeviceGeneration("Phone 12");
        engine::Time::fixedStepClock()->set_step(1.0 / 64.0);
        previousLoader_ = SoundClips::SetLoader([](std::string_view path) -> engine::Object* {
            return engine::AudioClip::Create(std::string(path), 4000, 1, 1000);
        });

        // The shell: mixer groups, interface sounds on its audio sources,
        // the fade indicator.
        engine::GameObject* shell = engine::GameObject::Create("GameManager");
        for (int i = 0; i < 4; ++i)
            uiSources_.push_back(shell->AddComponent<engine::AudioSource>());
        manager_ = shell->AddComponent<GameManager>();
        engine::AudioMixer* mixer = engine::AudioMixer::Create("mixer");
        manager_->SetMixerGroups({{"Scene", mixer->AddGroup("Scene"), true, true},
                                  {"UI", mixer->AddGroup("UI"), true, false}});
        manager_->SetTapSounds(UiSound("hint"), UiSound("tap"), UiSound("busy"));
        // The hotspot indicators' sprites: without them showing an indicator
        // throws inside the controller's update and cuts the tick short.
        auto* texture = engine::Object::New<engine::Texture2D>(64, 64);
        std::array<engine::Sprite*, GameManager::SharedSpriteCount> sprites{};
        for (auto& sprite : sprites) sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 32, 32));
        manager_->SetSharedSprites(sprites);
        engine::GameObject* indicator = engine::GameObject::CreateWithRect("Indicator");
        indicator->AddComponent<engine::RawImage>();
        indicator->AddComponent<FadeIndicator>();

        // The play area: 766 units at the screen's origin, so that screen
        // (x, y) is board (x, 766 - y).
        engine::GameObject* root = engine::GameObject::CreateWithRect("PlayArea");
        auto* rt = static_cast<engine::RectTransform*>(root->transform());
        rt->set_pivot({0.0f, 0.0f});
        rt->set_sizeDelta({kBoard, kBoard});
        engine::GameObject* go =
            engine::GameObject::CreateWithRect("controller", root->transform());
        controller_ = go->AddComponent<SceneController>();
        controller_->Init(350.0f, 350.0f);
        source_ = root->AddComponent<BoardGestureSource>();
        source_->Init(200, nullptr, 2.0);
        source_->Prepare();
        controller_->SetHost(source_);

        level_ = testing::ReadLevelWithSoundRules(LevelText(), "level.xml", SoundRulesText(), "rules.xml");
        ASSERT_NE(level_, nullptr);
        controller_->LoadLevel(level_.get());
        controller_->ApplyLevelSounds();
        controller_->StartPlay(false);  // p lands in (0, 0)
        source_->SetBoard(controller_);
        Settle();
        ASSERT_EQ(controller_->GetCellOf(def("p")), CellCoord(0, 0));
        log_.clear();
    }

    void TearDown() override {
        engine::Player::Reset();
        level_.reset();
        ContentElement::ClearRegistry();
        SoundClips::SetLoader(std::move(previousLoader_));
        SoundVoice::ClearPool();
        GameClock::SetSource(nullptr);
        GameSettings::ResetForTesting();
        PlatformInfo::SetDeviceGeneration("Unknown");
        SaveFolderFixture::TearDown();
    }

    RandomClipPlayer* UiSound(const char* name) {
        auto* player = engine::GameObject::Create(name)->AddComponent<RandomClipPlayer>();
        player->SetClips({engine::AudioClip::Create(name, 100000, 1, 1000)});
        return player;
    }

    NodeDefinition* def(const char* id) {
        auto* definition = dynamic_cast<NodeDefinition*>(ContentElement::FindById(id));
        EXPECT_NE(definition, nullptr) << id;
        return definition;
    }
    SceneNode& node(const char* id) { return controller_->GetNode(def(id)); }
    void Place(const char* id, CellCoord cell) { controller_->PlaceNode(node(id), cell); }

    // One frame of the game: input for the frame, the engine's frame, the
    // shell's tweens; then what changed is written to the log: the board
    // channel's sound ("sound <name>") and haptic ticks ("haptic").
    void Frame(Button button, Vector2 board) {
        engine::Input::SetMousePosition({board.x, kBoard - board.y});
        if (button == Button::Press)
            engine::Input::SetMouseButton(0, true);
        if (button == Button::Release)
            engine::Input::SetMouseButton(0, false);
        engine::Player::RunFrame();
        Tween::UpdateAll();
        const std::string sound = BoardSound();
        if (sound != lastSound_ && !sound.empty())
            log_.push_back("sound " + sound);
        lastSound_ = sound;
        const std::size_t ticks = platform::HapticManager::Shared().Recorded().size();
        for (std::size_t i = hapticTicks_; i < ticks; ++i)
            log_.push_back("haptic");
        hapticTicks_ = ticks;
    }
    // Press at one point, drag in steps of at most 50 units to another,
    // release there.
    void Drag(Vector2 from, Vector2 to) {
        Frame(Button::Press, from);
        const Vector2 d = to - from;
        const int steps = std::max(2, static_cast<int>(d.magnitude() / 50.0f) + 1);
        for (int i = 1; i <= steps; ++i) {
            Frame(Button::Keep, from + d * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        Frame(Button::Release, to);
    }
    void Tap(Vector2 at) {
        Frame(Button::Press, at);
        Frame(Button::Release, at);
    }
    // Frames until nothing is pending (and one more).
    void Settle(Vector2 pointer = {-50.0f, -50.0f}) {
        for (int i = 0; i < 300 && !controller_->GetPendingTransitions().empty(); ++i)
            Frame(Button::Keep, pointer);
        Frame(Button::Keep, pointer);
    }
    std::string BoardSound() const {
        const std::string_view channel = AudioChannelManager::ChannelTable[17];
        const std::string_view key = controller_->GetAudioChannels().GetCurrentKey(channel);
        return key.empty() ? std::string() : std::string(key.substr(channel.size() + 1));
    }
    // The clip names the interface sounds started, in the order of the
    // sources they took.
    std::vector<std::string> UiSoundsPlayed() const {
        std::vector<std::string> names;
        for (engine::AudioSource* source : uiSources_) {
            if (source->isPlaying() && source->clip() != nullptr)
                names.push_back(source->clip()->name());
        }
        return names;
    }

    SoundClips::Loader previousLoader_;
    GameManager* manager_ = nullptr;
    std::vector<engine::AudioSource*> uiSources_;
    SceneController* controller_ = nullptr;
    BoardGestureSource* source_ = nullptr;
    std::shared_ptr<DocumentElement> level_;
    std::vector<std::string> log_;
    std::string lastSound_;
    std::size_t hapticTicks_ = 0;
};

TEST_F(GestureTest, APanelPickedUpAndDroppedOnItsOwnCellFliesBack) {
    Frame(Button::Press, kCentre00);
    Frame(Button::Keep, {258.0f, 208.0f});  // beyond the tap tolerance: the drag starts
    EXPECT_EQ(controller_->GetPickedNode(), &node("p"));
    EXPECT_TRUE(controller_->IsDragging());
    EXPECT_FALSE(controller_->HasCell(def("p"))) << "off the board while dragged";
    EXPECT_EQ(controller_->GetFocusedNode(), &node("p"));
    EXPECT_EQ(log_, (std::vector<std::string>{"sound pick-1"}));

    Frame(Button::Keep, {230.0f, 220.0f});
    Frame(Button::Release, {230.0f, 220.0f});
    EXPECT_EQ(controller_->GetPickedNode(), nullptr);
    EXPECT_FALSE(controller_->IsDragging());
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    EXPECT_EQ(controller_->GetPendingTransitions()[0]->GetKind(), 0);
    EXPECT_EQ(Achievements::ActionCount(), 1);
    Settle();
    EXPECT_EQ(controller_->GetCellOf(def("p")), CellCoord(0, 0));
    EXPECT_TRUE(node("p").IsOnBoard());
    EXPECT_EQ(log_, (std::vector<std::string>{"sound pick-1", "haptic", "sound land-1"}));
}

TEST_F(GestureTest, ADropOnAnotherPanelSwapsThemAndOnlyTheDroppedOneSoundsItsLanding) {
    Place("q", CellCoord(0, 1));
    Drag(kCentre00, kCentre01);
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 2u);
    const ViewTransition& swap = *controller_->GetPendingTransitions()[0];
    const ViewTransition& drop = *controller_->GetPendingTransitions()[1];
    EXPECT_EQ(swap.GetKind(), 2);
    EXPECT_EQ(swap.GetNode(), &node("q"));
    EXPECT_EQ(drop.GetKind(), 0);
    EXPECT_EQ(drop.Duration(), swap.Duration()) << "both arrive together";
    Settle();
    EXPECT_EQ(controller_->GetCellOf(def("p")), CellCoord(0, 1));
    EXPECT_EQ(controller_->GetCellOf(def("q")), CellCoord(0, 0));
    // One landing sound: the second rule of the placed event never played.
    EXPECT_EQ(log_, (std::vector<std::string>{"sound pick-1", "haptic", "sound land-1"}));
}

TEST_F(GestureTest, AnOccupantThatMayNotMoveSendsTheDroppedPanelBack) {
    Place("q", CellCoord(0, 1));
    node("q").SetFlag(5, true);
    Drag(kCentre00, kCentre01);
    Settle();
    EXPECT_EQ(controller_->GetCellOf(def("p")), CellCoord(0, 0));
    EXPECT_EQ(controller_->GetCellOf(def("q")), CellCoord(0, 1));
}

TEST_F(GestureTest, APanelDroppedOnOneItCanContainTakesItInAndItsCell) {
    controller_->UnplaceNode(node("p"), false, true);
    Place("box", CellCoord(0, 0));
    Place("gem", CellCoord(0, 1));
    ASSERT_TRUE(controller_->CanNest(def("box"), def("gem")));
    Drag(kCentre00, kCentre01);
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u)
        << "no swap: the box flies onto the gem";
    Settle();
    EXPECT_EQ(controller_->GetCellOf(def("box")), CellCoord(0, 1));
    EXPECT_TRUE(node("box").IsContained(&node("gem")));
    EXPECT_FALSE(controller_->HasCell(def("gem")));
    EXPECT_FALSE(node("gem").IsOnBoard());
    EXPECT_EQ(controller_->GetTopAt(0, 0), nullptr);

    // Picking the box up again lets the gem take the cell.
    Frame(Button::Press, kCentre01);
    Frame(Button::Keep, {508.0f, 208.0f});
    EXPECT_EQ(controller_->GetPickedNode(), &node("box"));
    EXPECT_EQ(controller_->GetCellOf(def("gem")), CellCoord(0, 1));
    EXPECT_FALSE(node("box").IsContained(&node("gem")));
    // The drop counts where the last move left the drag, not where the
    // button was let go.
    Frame(Button::Keep, kCentre00);
    Frame(Button::Release, {300.0f, 300.0f});
    Settle();
    EXPECT_EQ(controller_->GetCellOf(def("box")), CellCoord(0, 0));
}

TEST_F(GestureTest, APanelDroppedOnOneItAttachesToIsAttachedAndPickedOffAgain) {
    controller_->UnplaceNode(node("p"), false, true);
    Place("tag", CellCoord(0, 0));
    Place("hook", CellCoord(1, 0));
    controller_->SetFocusCell(CellCoord(1, 0));
    Drag(kCentre00, kCentre10);
    Settle();
    EXPECT_TRUE(node("hook").IsAttached(&node("tag")));
    EXPECT_FALSE(controller_->HasCell(def("tag")));
    EXPECT_FALSE(node("tag").IsOnBoard());
    EXPECT_EQ(controller_->GetCellOf(def("hook")), CellCoord(1, 0));
    EXPECT_EQ(controller_->GetFocusCell(), CellCoord(0, 0))
        << "the focus cell moved to the first empty cell";
    EXPECT_EQ(log_, (std::vector<std::string>{"sound pick-1", "haptic", "sound land-1"}));

    // Picking the hook takes the tag off it; the hook stays.
    Frame(Button::Press, kCentre10);
    Frame(Button::Keep, {258.0f, 558.0f});
    EXPECT_EQ(controller_->GetPickedNode(), &node("tag"));
    EXPECT_FALSE(node("hook").IsAttached(&node("tag")));
    EXPECT_EQ(controller_->GetCellOf(def("hook")), CellCoord(1, 0));
    EXPECT_TRUE(node("tag").IsOnBoard());
    Frame(Button::Keep, kCentre11);
    Frame(Button::Release, kCentre11);
    Settle();
    EXPECT_EQ(controller_->GetCellOf(def("tag")), CellCoord(1, 1));
    EXPECT_EQ(log_, (std::vector<std::string>{"sound pick-1", "haptic", "sound land-1",
                                              "sound pick-2", "haptic", "sound land-2"}));
}

TEST_F(GestureTest, ARedirectedPanelWithNowhereToGoStillLandsInACell) {
    Place("q", CellCoord(0, 1));
    Place("gem", CellCoord(1, 0));
    Place("tag", CellCoord(1, 1));
    Frame(Button::Press, kCentre00);
    Frame(Button::Keep, {258.0f, 208.0f});
    Frame(Button::Release, {258.0f, 208.0f});  // back to (0, 0)
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    // The destination fills up while p is on its way: p cannot nest with
    // the newcomer, its origin is its destination, and no cell is empty.
    Place("lamp", CellCoord(0, 0));
    Settle();
    EXPECT_EQ(controller_->GetCellOf(def("p")), CellCoord(0, 0));
    EXPECT_TRUE(node("p").IsOnBoard());
    EXPECT_EQ(controller_->GetTopAt(0, 0), def("p"));
    EXPECT_FALSE(controller_->IsBusyForAutosave()) << "nothing is left under way: autosaves go on";
}

TEST_F(GestureTest, ADragStartThatFindsNothingToPickIsNotRaisedAgainWhileHeld) {
    struct Counter : IInputListener {
        int dragStarts = 0;
        void OnInput(InputEventSource&, const InputEvent& e) override {
            if (e.GetKind() == InputEventKind::DragStart)
                ++dragStarts;
        }
    } counter;
    source_->AddListener(&counter);
    Frame(Button::Press, kCentre11);  // an empty cell
    for (int i = 1; i <= 6; ++i)
        Frame(Button::Keep, {558.0f - 20.0f * i, 558.0f});
    EXPECT_EQ(counter.dragStarts, 1);
    EXPECT_TRUE(source_->IsPressConsumed());
    Frame(Button::Release, {400.0f, 558.0f});
    EXPECT_EQ(Achievements::ActionCount(), 0) << "no tap comes of the release";
    EXPECT_FALSE(source_->IsPressConsumed());
    source_->RemoveListener(&counter);
}

TEST_F(GestureTest, InputCountsOnlyWhileAcceptedButDragsAlwaysEnd) {
    struct Case {
        const char* name;
        bool paused;
        bool pending;
    };
    for (const Case& c : {Case{"paused", true, false}, Case{"a transition pending", false, true}}) {
        SCOPED_TRACE(c.name);
        Achievements::SetActionCount(0);
        if (c.pending) {
            // A drop in flight.
            Frame(Button::Press, kCentre00);
            Frame(Button::Keep, {258.0f, 208.0f});
            Frame(Button::Release, {258.0f, 208.0f});
            ASSERT_FALSE(controller_->GetPendingTransitions().empty());
            Achievements::SetActionCount(0);
        }
        controller_->SetPaused(c.paused);
        const int before = engine::Time::frameCount();
        controller_->HandleGesture(InputEvent(InputEventKind::Tap, 0, 208.0f, 208.0f, 0.0f, 0.0f));
        controller_->HandleGesture(
            InputEvent(InputEventKind::DoubleTap, 0, 208.0f, 208.0f, 0.0f, 0.0f));
        controller_->HandleGesture(
            AnalogInputEvent(InputEventKind::AnalogPoint, 0, 1.0f, 1.0f, {208.0f, 208.0f}, 1.0f));
        controller_->HandleGesture(
            InputEvent(InputEventKind::DragStart, 0, 208.0f, 208.0f, 0.0f, 0.0f));
        EXPECT_EQ(Achievements::ActionCount(), 0);
        EXPECT_TRUE(std::isnan(controller_->GetAnalogPointer().x));
        EXPECT_EQ(controller_->GetPickedNode(), nullptr);
        EXPECT_EQ(controller_->GetLastPointer(), Vector2(208.0f, 208.0f))
            << "the pointer is kept all the same";
        engine::Player::RunFrame();
        controller_->HandleGesture(
            InputEvent(InputEventKind::DragMove, 0, 210.0f, 208.0f, 2.0f, 0.0f));
        EXPECT_EQ(controller_->GetLastGestureFrame(), before + 1);
        engine::Player::RunFrame();
        controller_->HandleGesture(
            InputEvent(InputEventKind::DragEnd, 0, 210.0f, 208.0f, 0.0f, 0.0f));
        EXPECT_EQ(controller_->GetLastGestureFrame(), before + 2);
        controller_->SetPaused(false);
        Settle();
    }
}

TEST_F(GestureTest, ADragThatStartedEndsAlsoWhenTheMenuOpensMidway) {
    Place("q", CellCoord(0, 1));
    Frame(Button::Press, kCentre00);
    Frame(Button::Keep, {258.0f, 208.0f});
    Frame(Button::Keep, {308.0f, 208.0f});
    ASSERT_TRUE(controller_->IsDragging());
    // The move and the end still reach the controller while the scene is
    // paused; pausing itself dropped the panel where it was.
    controller_->SetPaused(true);
    EXPECT_FALSE(controller_->IsDragging());
    Frame(Button::Keep, {400.0f, 208.0f});
    Frame(Button::Release, {400.0f, 208.0f});
    controller_->SetPaused(false);
    Settle();
    EXPECT_EQ(controller_->GetCellOf(def("p")), CellCoord(0, 0));
    EXPECT_EQ(log_, (std::vector<std::string>{"sound pick-1", "haptic", "sound land-1"}));
}

TEST_F(GestureTest, ATapActivatesTheHotspotUnderItOrNudgesWithTheFeedbackSound) {
    Place("lamp", CellCoord(0, 1));
    Place("q", CellCoord(1, 0));
    ASSERT_TRUE(node("lamp").IsSettled());
    // Beside the hotspot, on the lamp's lower-left: the hint sound and a tick.
    Tap({400.0f, 350.0f});
    EXPECT_EQ(Achievements::ActionCount(), 1);
    EXPECT_EQ(UiSoundsPlayed(), (std::vector<std::string>{"hint"}));
    EXPECT_EQ(log_, (std::vector<std::string>{"haptic"}));
    // On q, which offers nothing: the plain tap sound.
    Tap(kCentre10);
    EXPECT_EQ(UiSoundsPlayed(), (std::vector<std::string>{"hint", "tap"}));
    // Beside every panel: all are nudged; the lamp's hint counts.
    Tap({10.0f, 10.0f});
    EXPECT_EQ(UiSoundsPlayed(), (std::vector<std::string>{"hint", "tap", "hint"}));
    EXPECT_EQ(log_, (std::vector<std::string>{"haptic", "haptic"}));

    // On the switch: the lamp lights up and takes the focus.
    Tap({400.0f, 60.0f});
    EXPECT_EQ(node("lamp").GetContent(), ContentElement::FindById("lamp-lit"));
    EXPECT_EQ(controller_->GetFocusedNode(), &node("lamp"));
    EXPECT_EQ(UiSoundsPlayed().size(), 3u) << "an activation plays no tap sound";
}

TEST_F(GestureTest, ABusyPanelShowsTheBusyIndicatorUnlessAGestureWasJustMade) {
    Place("lamp", CellCoord(0, 1));
    // The slow hotspot keeps the lamp busy.
    Tap({700.0f, 350.0f});
    ASSERT_TRUE(node("lamp").IsBusy());
    ASSERT_EQ(FadeIndicator::Instance()->state(), FadeIndicator::Hidden);
    for (int i = 0; i < 11; ++i)
        Frame(Button::Keep, {-50.0f, -50.0f});
    Tap(kCentre01);
    EXPECT_EQ(FadeIndicator::Instance()->state(), FadeIndicator::FadingIn);
    // Near the cell's top-left, on the screen: (558 - 122.5, 766 - (208 - 122.5)).
    EXPECT_EQ(FadeIndicator::Instance()->transform()->position(),
              engine::Vector3(435.5f, 680.5f, 0.0f));
    EXPECT_EQ(controller_->GetLastGestureFrame(), engine::Time::frameCount() - 1)
        << "the frame of the tap";
    EXPECT_EQ(UiSoundsPlayed(), (std::vector<std::string>{"busy"})) << "the indicator's own sound";

    // Within ten frames of it, a tap shows none.
    FadeIndicator::Instance()->SetState(FadeIndicator::Hidden);
    Tap(kCentre01);
    EXPECT_EQ(FadeIndicator::Instance()->state(), FadeIndicator::Hidden);
}

TEST_F(GestureTest, AnAnalogPointerActivatesOnlyOnceKnownAndAboveSevenTenths) {
    Place("lamp", CellCoord(0, 1));
    const Vector2 onSwitch{400.0f, 60.0f};
    auto point = [&](float value) {
        controller_->HandleGesture(
            AnalogInputEvent(InputEventKind::AnalogPoint, 0, 0.0f, 0.0f, onSwitch, value));
    };
    point(1.0f);  // the first report only records the pointer
    EXPECT_EQ(controller_->GetAnalogPointer(), onSwitch);
    EXPECT_EQ(node("lamp").GetContent(), ContentElement::FindById("lamp-plain"));
    point(0.7f);
    EXPECT_EQ(node("lamp").GetContent(), ContentElement::FindById("lamp-plain"));
    point(0.71f);
    EXPECT_EQ(node("lamp").GetContent(), ContentElement::FindById("lamp-lit"));
    controller_->HandleGesture(InputEvent(InputEventKind::AnalogClear, 0, 0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(std::isnan(controller_->GetAnalogPointer().x));
}

TEST_F(GestureTest, ScreenAndBoardPointsMapBothWays) {
    Vector2 board;
    EXPECT_FALSE(controller_->ScreenToBoard({100.0f, 700.0f}, board));
    EXPECT_EQ(board, Vector2(100.0f, 66.0f));
    Vector2 screen;
    EXPECT_FALSE(controller_->BoardToScreen(board, screen));
    EXPECT_EQ(screen, Vector2(100.0f, 700.0f));
    // With the board set, the gesture source works in board positions.
    EXPECT_EQ(source_->MapPoint({100.0f, 700.0f}), Vector2(100.0f, 66.0f));
}

TEST_F(GestureTest, ADoubleTapInCloseUpTapsTheCentreOfTheOnePanelWherever) {
    controller_->UnplaceNode(node("p"), false, true);
    Place("lamp", CellCoord(0, 0));
    controller_->SetMode(SceneMode::Closeup, false);
    PlatformInfo::SetDeviceGeneration("Unknown");
    controller_->HandleGesture(InputEvent(InputEventKind::DoubleTap, 0, 20.0f, 700.0f, 0.0f, 0.0f));
    EXPECT_EQ(Achievements::ActionCount(), 1);
    // The hotspot nearest to board point (350, 350) within 1000: the switch.
    EXPECT_EQ(node("lamp").GetContent(), ContentElement::FindById("lamp-lit"));
}

TEST_F(GestureTest, ADoubleTapOnTheBoardZoomsOnlyOnTheDefaultDevice) {
    controller_->HandleGesture(
        InputEvent(InputEventKind::DoubleTap, 0, 208.0f, 208.0f, 0.0f, 0.0f));
    EXPECT_TRUE(platform::HapticManager::Shared().Recorded().empty());
    PlatformInfo::SetDeviceGeneration("Unknown");
    controller_->HandleGesture(
        InputEvent(InputEventKind::DoubleTap, 0, 208.0f, 208.0f, 0.0f, 0.0f));
    EXPECT_EQ(platform::HapticManager::Shared().Recorded().size(), 1u);
    EXPECT_EQ(Achievements::ActionCount(), 0) << "a zoom is no action";
    // Without the shell's screen layout nothing can be zoomed.
    EXPECT_TRUE(controller_->GetZoomCell().IsUnset());
    EXPECT_TRUE(controller_->GetZoomedNodes().empty());
}

// A host that supplies tutorial hints.
class HintingSource : public BoardGestureSource {
public:
    bool HintsEnabled() override { return enabled; }
    TutorialHints* GetHints() override { return &hints; }
    bool enabled = true;
    TutorialHints hints;
};

TEST_F(GestureTest, AHostsTutorialHintsFollowTheControllerAndFadeOncePerFrame) {
    engine::GameObject* area = engine::GameObject::CreateWithRect("HintingArea");
    auto* hinting = area->AddComponent<HintingSource>();
    hinting->Init(200, nullptr, 2.0);
    controller_->SetHost(hinting);
    EXPECT_EQ(hinting->hints.GetController(), controller_);
    EXPECT_EQ(source_->GetPanel(), nullptr) << "the old host let go";

    Place("lamp", CellCoord(0, 1));  // a panel with hotspots on the board
    ASSERT_EQ(hinting->hints.GetState(), 1);
    hinting->enabled = false;
    Frame(Button::Keep, {-50.0f, -50.0f});
    EXPECT_EQ(hinting->hints.GetAlpha(), 0.0f) << "not stepped while disabled";
    hinting->enabled = true;
    for (int i = 0; i < 13; ++i)
        Frame(Button::Keep, {-50.0f, -50.0f});
    EXPECT_EQ(hinting->hints.GetAlpha(), 1.0f);

    controller_->SetHost(source_);
    EXPECT_EQ(hinting->hints.GetController(), nullptr);
}

}  // namespace
}  // namespace game
