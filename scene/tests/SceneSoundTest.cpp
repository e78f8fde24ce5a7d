// The scene's sound director in a real scene: a controller plays a small
// level whose sound rules name WAV clips written for the test, and what the
// channels play is recorded frame by frame: each panel's sound on its node
// channel, the active panel's focus sound, the pick-up and landing events on
// the board channel and the sound of a newly chosen variant. The scene's
// lifetime cases (content replaced, panels removed, the controller going)
// must leave nothing that reaches freed memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioChannelManager.h"
#include "audio/SoundVoice.h"
#include "audio/tests/AudioFixture.h"
#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "content/NodeDefinition.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/Wav.h"
#include "engine/XmlReader.h"
#include "engine/tests/TempFolder.h"
#include "foundation/Tween.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"
#include "scene/SoundDirector.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

// Each clip has a length of its own (in frames at 8000 a second), so that
// the clip an audio source plays tells which file it came from.
struct ClipFile {
    const char* path;
    int frames;
};
constexpr ClipFile kClips[] = {
    {"focus/p-air.wav", 16000}, {"panel/p-hum.wav", 16001},   {"panel/q-buzz.wav", 16002},
    {"board/pick.wav", 4003},   {"board/land.wav", 4004},     {"variant/lit-chime.wav", 4005},
    {"panel/x-hum.wav", 16006}, {"focus/p-click.wav", 4007},
};

int FramesOf(const std::string& clipName) {
    for (const ClipFile& clip : kClips) {
        const std::string path = clip.path;
        const std::string stem = path.substr(path.find('/') + 1, path.size() - path.find('/') - 5);
        if (stem == clipName) return clip.frames;
    }
    return -1;
}

std::string Content(const std::string& id, const std::string& inner = "") {
    return "<content id=\"" + id + "\" name=\"" + id + "\" format=\"1\" linked=\"\" linked-layers=\"\">" + inner +
           "</content>";
}

std::string Panel(const std::string& id, const std::string& contents) {
    return "<panel id=\"" + id + "\" name=\"" + id + "\" format=\"1\" content=\"" + id +
           "-plain\" animated=\"false\" flag-b=\"false\"><scenes><scene id=\"" + id + "-scene\" name=\"" + id +
           "-scene\" format=\"1\"><contents>" + contents + "</contents></scene></scenes></panel>";
}

// A level whose ids all start with the prefix: panels p (the start piece)
// and q. A tap on p's switch moves p over 100 ms from p-plain to p-open;
// the variant glow picks dark, or lit while p shows p-open.
std::string LevelText(const std::string& x) {
    const std::string hotspot = "<hotspots><hotspot id=\"" + x + "p-switch\" name=\"" + x +
                                "p-switch\" format=\"1\" kind=\"Tap\" mode=\"TopCentre\" rect=\"0;0;1;1\" target=\"" +
                                x + "p-open\" duration=\"100\" ease=\"Linear\" curve-start=\"0\" reversed=\"false\"/>"
                                "</hotspots>";
    return "<level id=\"" + x + "level\" name=\"" + x + "level\" format=\"1\" text-a=\"Test\" text-b=\"Sounds\" "
           "start=\"" + x + "p\" prologue-goal=\"\" board-goal=\"\"><panels>" +
           Panel(x + "p", Content(x + "p-plain", hotspot) + Content(x + "p-open")) +
           Panel(x + "q", Content(x + "q-plain")) +
           "</panels><variants><variant id=\"" + x + "glow\" name=\"" + x + "glow\" format=\"1\"><alternatives>"
           "<alternative id=\"" + x + "dark\" name=\"" + x + "dark\" format=\"1\"/>"
           "<alternative id=\"" + x + "lit\" name=\"" + x + "lit\" format=\"1\"><when><condition id=\"" + x +
           "lit-when\" format=\"1\" target=\"" + x + "p-open\" negated=\"false\" hovered=\"false\" "
           "placement=\"Always\"/></when></alternative>"
           "</alternatives></variant></variants></level>";
}

std::string Sound(const std::string& id, const char* kind, const std::string& more) {
    return "<sound id=\"" + id + "\" name=\"" + id + "\" format=\"1\" kind=\"" + kind +
           "\" volume=\"1\" pan=\"0.5\" " + more + "/>";
}

// p-plain has a focus sound and a panel sound, its switch a click, q's scene
// a panel sound for everything it shows; one sound for each scene event; the
// variant's lit alternative chimes once.
std::string RulesText() {
    return "<sound-rules>" + Sound("p-air", "focus", "target=\"p/p-scene/p-plain\" clip=\"focus/p-air.wav\"") +
           Sound("p-hum", "panel", "target=\"p/p-scene/p-plain\" clip=\"panel/p-hum.wav\"") +
           Sound("p-click", "focus", "target=\"p/p-scene/p-plain/p-switch\" clip=\"focus/p-click.wav\"") +
           Sound("q-buzz", "panel", "target=\"q/q-scene\" clip=\"panel/q-buzz.wav\"") +
           Sound("pick", "picked-up", "clip=\"board/pick.wav\"") +
           Sound("land", "placed", "clip=\"board/land.wav\"") +
           Sound("lit-chime", "panel", "alternative=\"glow/lit\" clip=\"variant/lit-chime.wav\" loop=\"false\"") +
           "</sound-rules>";
}

// The second level's one sound: its p's panel sound.
std::string SecondRulesText() {
    return "<sound-rules>" + Sound("x-hum", "panel", "target=\"x-p/x-p-scene/x-p-plain\" clip=\"panel/x-hum.wav\"") +
           "</sound-rules>";
}

std::string_view Channel(int index) { return AudioChannelManager::ChannelTable[index]; }

class SceneSoundTest : public testing::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        ContentElement::ClearRegistry();
        previousRoot_ = engine::Resources::root();
        for (const ClipFile& clip : kClips) {
            const std::vector<std::int16_t> samples(static_cast<std::size_t>(clip.frames), 0);
            const std::vector<std::uint8_t> bytes = engine::EncodeWav(1, 8000, samples);
            resources_.Write(std::string("sounds/") + clip.path,
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        ASSERT_TRUE(engine::Resources::SetRoot(resources_.path()));
        engine::Resources::Refresh();

        engine::GameObject* root = engine::GameObject::CreateWithRect("scene");
        static_cast<engine::RectTransform*>(root->transform())->set_sizeDelta({766.0f, 766.0f});
        controller_ = engine::GameObject::CreateWithRect("controller", root->transform())->AddComponent<SceneController>();
        controller_->Init(350.0f, 350.0f);
        level_ = ReadLevel("", RulesText());
        ASSERT_NE(level_, nullptr);
        Drive([this] { Record(); });
    }
    void TearDown() override {
        if (controller_ != nullptr) engine::Object::DestroyImmediate(controller_->gameObject());
        // The player's reset takes every engine object, the rule documents too.
        engine::Player::Reset();
        level_.reset();
        second_.reset();
        ContentElement::ClearRegistry();
        engine::Resources::SetRoot(previousRoot_);
        engine::Resources::Refresh();
        AudioTest::TearDown();
    }

    std::shared_ptr<DocumentElement> ReadLevel(const std::string& prefix, const std::string& rules) {
        return testing::ReadLevelWithSoundRules(LevelText(prefix), prefix + "level.xml", rules, prefix + "rules.xml");
    }

    // The start-up order: the level, its sounds, play.
    void Start(DocumentElement* level, bool loadAutosave = false) {
        controller_->LoadLevel(level);
        controller_->ApplyLevelSounds();
        controller_->StartPlay(loadAutosave);
        Settle();
    }
    static void Frame() {
        engine::Player::RunFrame();
        Tween::UpdateAll();
    }
    void Settle() {
        for (int i = 0; i < 600 && !controller_->GetPendingTransitions().empty(); ++i) Frame();
        for (int i = 0; i < 4; ++i) Frame();
    }

    // Each frame, every channel whose sound changed to one that plays is
    // written down as "channel: name".
    void Record() {
        if (controller_ == nullptr) return;
        for (std::string_view channel : AudioChannelManager::ChannelTable) {
            const std::string now = Current(channel);
            std::string& before = last_[std::string(channel)];
            if (now != before && !now.empty() && now != SoundSpec::s_defaultName) {
                played_.push_back(std::string(channel) + ": " + now);
            }
            before = now;
        }
    }
    std::vector<std::string> TakePlayed() { return std::exchange(played_, {}); }

    AudioChannelManager& Channels() { return controller_->GetAudioChannels(); }
    SoundDirector& Director() { return controller_->GetSoundDirector(); }
    // The channel's current sound; empty when none.
    std::string Current(std::string_view channel) {
        const std::string_view key = Channels().GetCurrentKey(channel);
        return key.empty() ? std::string() : std::string(key.substr(channel.size() + 1));
    }
    // The frames of the clip the channel's current voice plays through its
    // audio source; -1 when no source plays.
    int SourceFrames(std::string_view channel) {
        const std::string name = Current(channel);
        if (name.empty()) return -1;
        const SoundVoice* voice = Channels().PlayerFor(channel).GetVoice(AudioChannelManager::Key(channel, name));
        engine::AudioSource* source = voice != nullptr ? voice->GetSource() : nullptr;
        if (source == nullptr || !source->isPlaying() || source->clip() == nullptr) return -1;
        return source->clip()->samples();
    }
    NodeDefinition* Def(const std::string& id) { return dynamic_cast<NodeDefinition*>(ContentElement::FindById(id)); }
    SceneNode& Node(const std::string& id) { return controller_->GetNode(Def(id)); }
    std::string NodeChannel(const std::string& id) { return std::string(Director().GetNodeChannel(Def(id))); }

    engine::testing::TempFolder resources_;
    std::filesystem::path previousRoot_;
    SceneController* controller_ = nullptr;
    std::shared_ptr<DocumentElement> level_;
    std::shared_ptr<DocumentElement> second_;
    std::map<std::string, std::string> last_;
    std::vector<std::string> played_;
};

TEST_F(SceneSoundTest, TheBoardThePanelsTheFocusTheEventsAndTheVariantSound) {
    Start(level_.get());
    ASSERT_EQ(controller_->GetCellOf(Def("p")), CellCoord(0, 0));
    // The start piece is placed by the focus hook, without the landing
    // event: its panel sound on the first node channel, and on the focus
    // channels the sounds of its scene (the switch's rule counts for the
    // whole scene too) and of its content.
    EXPECT_EQ(TakePlayed(),
              (std::vector<std::string>{"SceneNode1: p-hum", "SceneFocus1: p-click", "SceneFocus2: p-air"}));
    EXPECT_EQ(NodeChannel("p"), "SceneNode1");
    EXPECT_EQ(Director().GetActiveNode(), &Node("p"));
    // Played from the files made for the test.
    EXPECT_EQ(SourceFrames(Channel(2)), FramesOf("p-hum"));
    EXPECT_EQ(SourceFrames(Channel(7)), FramesOf("p-air"));

    // Picked up: the event at once. A dragged panel is still placed, so its
    // sounds go on.
    ASSERT_EQ(controller_->PickUp(CellCoord(0, 0)), &Node("p"));
    EXPECT_EQ(Current(Channel(17)), "pick");
    EXPECT_EQ(SourceFrames(Channel(17)), FramesOf("pick"));
    Frame();
    EXPECT_EQ(TakePlayed(), (std::vector<std::string>{"SceneBoard: pick"}));
    EXPECT_EQ(Current(Channel(2)), "p-hum");

    // Dropped on another cell, it lands with the landing event.
    controller_->DropPiece(Node("p"), controller_->GetBoardLayout().CellRect(*controller_, CellCoord(1, 1)),
                           CellCoord(0, 0));
    Settle();
    ASSERT_EQ(controller_->GetCellOf(Def("p")), CellCoord(1, 1));
    EXPECT_EQ(TakePlayed(), (std::vector<std::string>{"SceneBoard: land"}));
    EXPECT_EQ(SourceFrames(Channel(17)), FramesOf("land"));
    EXPECT_EQ(Current(Channel(2)), "p-hum");

    // A tap on the switch: the hotspot clicks on its channel and the focus
    // moves to p-open, which has no sound of its own. Once p shows p-open
    // the variant picks lit, which chimes.
    const engine::Rect cell = controller_->GetBoardLayout().CellRect(*controller_, CellCoord(1, 1));
    controller_->Activate(cell.center().x, cell.center().y, 1000.0);
    EXPECT_EQ(Current(Channel(12)), "p-click");
    EXPECT_EQ(SourceFrames(Channel(12)), FramesOf("p-click"));
    Settle();
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_EQ(std::string(Node("p").GetContent()->GetId()), "p-open");
    EXPECT_EQ(TakePlayed(), (std::vector<std::string>{"SceneHotspot: p-click", "SceneVariant: lit-chime"}));
    EXPECT_EQ(SourceFrames(Channel(1)), FramesOf("lit-chime"));
    EXPECT_EQ(Current(Channel(6)), "p-click");
    EXPECT_NE(Current(Channel(7)), "p-air");

    // A second panel on the board takes the next node channel with its
    // scene's sound.
    controller_->PlaceNode(Node("q"), CellCoord(0, 1));
    Frame();
    EXPECT_EQ(NodeChannel("q"), "SceneNode2");
    EXPECT_EQ(SourceFrames(Channel(3)), FramesOf("q-buzz"));
    EXPECT_EQ(TakePlayed(), (std::vector<std::string>{"SceneNode2: q-buzz"}));
}

TEST_F(SceneSoundTest, ALoadedAutosaveSoundsItsVariantAndForgetsTheOnceOnlySounds) {
    Start(level_.get());
    Node("p").SetContent(ContentElement::FindById("p-open"));
    Frame();
    ASSERT_EQ(Current(Channel(1)), "lit-chime");
    ASSERT_TRUE(controller_->Autosave());

    // The game starts again and resumes from its autosave: the start piece
    // lands showing p-plain, the save makes it show p-open, and the chime
    // plays again for the loaded scene.
    controller_->LoadLevel(level_.get());
    controller_->ApplyLevelSounds();
    Channels().StopAll();
    Frame();
    TakePlayed();
    controller_->StartPlay(true);
    Settle();
    EXPECT_EQ(std::string(Node("p").GetContent()->GetId()), "p-open");
    const std::vector<std::string> played = TakePlayed();
    EXPECT_NE(std::find(played.begin(), played.end(), "SceneVariant: lit-chime"), played.end());

    // The load forgot the sounds played once; the chime plays again once
    // only after the next load that finds its save.
    Channels().StopAll();
    Frame();
    Director().PlayVariantSound();
    EXPECT_EQ(Current(Channel(1)), "lit-chime");
    Channels().StopAll();
    Frame();
    Director().PlayVariantSound();
    EXPECT_EQ(Current(Channel(1)), "");
    EXPECT_FALSE(controller_->LoadSnapshotFile("no-such-save"));
    Director().PlayVariantSound();
    EXPECT_EQ(Current(Channel(1)), "lit-chime") << "a load that finds no save forgets them too";
    Channels().StopAll();
    Frame();
    ASSERT_TRUE(controller_->LoadAutosave());
    Channels().StopAll();
    Frame();
    Director().PlayVariantSound();
    EXPECT_EQ(Current(Channel(1)), "lit-chime");
}

TEST_F(SceneSoundTest, ReplacedContentRemovedPanelsAndAGoneControllerLeaveNothingBehind) {
    Start(level_.get());
    ASSERT_EQ(Current(Channel(2)), "p-hum");

    // A panel that leaves the scene while it is active and sounding.
    controller_->DestroyNode(*Def("p"));
    Frame();
    EXPECT_EQ(Director().GetActiveNode(), nullptr);
    EXPECT_NE(Current(Channel(2)), "p-hum");
    EXPECT_NE(Current(Channel(6)), "p-click");
    EXPECT_NE(Current(Channel(7)), "p-air");

    // Another level replaces the first, whose content goes before the new
    // level's sounds are applied: until then the scene plays nothing of the
    // old rules.
    Start(level_.get());
    second_ = ReadLevel("x-", SecondRulesText());
    ASSERT_NE(second_, nullptr);
    controller_->LoadLevel(second_.get());
    level_.reset();
    EXPECT_EQ(Director().GetRuleTable(), nullptr);
    controller_->StartPlay(false);
    Settle();
    EXPECT_EQ(controller_->GetCellOf(Def("x-p")), CellCoord(0, 0));
    controller_->ApplyLevelSounds();
    Frame();
    EXPECT_EQ(Current(Channel(2)), "x-hum");
    EXPECT_EQ(SourceFrames(Channel(2)), FramesOf("x-hum"));

    // The controller goes with its panels on the board, one of them in the
    // middle of a hotspot's move, and the director attached to them.
    const engine::Rect cell = controller_->GetBoardLayout().CellRect(*controller_, CellCoord(0, 0));
    controller_->Activate(cell.center().x, cell.center().y, 1000.0);
    ASSERT_TRUE(Node("x-p").IsBusy());
    engine::Object::DestroyImmediate(controller_->gameObject());
    controller_ = nullptr;
    Frame();
}

}  // namespace
}  // namespace game
