// A small level for the sound director's tests, read from text, with its
// sound rules read through the level's own loading, real audio channels on
// the scene's 20 ms ticker (updated once per 1/64 s frame) and a variant
// selector whose conditions hold while the test says so.
//
//   level
//     hall (panel, shows door first)
//       scene-1 (scene)     door (content, with the hotspot knob leading to
//                           window over 600 ms), window (content)
//       cellar (scene)      stairs (content)
//     garden, pond, tower, attic (panels, one scene-1 and one content each:
//                           lawn, water, top, dust)
//     weather (variant)     rain (c-rain), sun (c-sun)
//     season (variant)      winter (c-winter), summer (c-summer)
//
// Every clip is a mono clip at 1000 frames a second, 4 s long unless the
// test sets another length for its clip path.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioChannelManager.h"
#include "audio/SoundClips.h"
#include "audio/SoundRuleTable.h"
#include "audio/tests/AudioFixture.h"
#include "content/ConditionElement.h"
#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "content/IConditionEvaluator.h"
#include "content/VariantSelector.h"
#include "engine/AudioClip.h"
#include "engine/TextAsset.h"
#include "engine/XmlReader.h"
#include "foundation/IntervalTicker.h"
#include "scene/SoundDirector.h"

namespace game::testing {

// Conditions hold while their id is in the set.
class HeldConditions : public IConditionEvaluator {
public:
    std::set<std::string> holding;
    bool EvaluateCondition(ConditionElement& condition) override {
        return holding.contains(std::string(condition.GetId()));
    }
};

inline std::string Condition(const char* id) {
    return std::string("<when><condition id=\"") + id +
           "\" format=\"1\" negated=\"false\" hovered=\"false\" placement=\"Always\"/></when>";
}

inline std::string Content(const char* name) {
    return std::string("<content id=\"") + name + "\" name=\"" + name +
           "\" format=\"1\" linked=\"\" linked-layers=\"\"/>";
}

inline std::string Panel(const char* name, const char* content) {
    return std::string("<panel id=\"") + name + "\" name=\"" + name + "\" format=\"1\" content=\"" + content +
           "\" animated=\"false\" flag-b=\"false\"><scenes><scene id=\"" + name +
           "-scene\" name=\"scene-1\" format=\"1\"><contents>" + Content(content) + "</contents></scene></scenes></panel>";
}

inline std::string Alternative(const char* name, const char* condition) {
    return std::string("<alternative id=\"") + name + "\" name=\"" + name + "\" format=\"1\">" +
           Condition(condition) + "</alternative>";
}

inline const std::string& LevelText() {
    static const std::string text =
        "<level id=\"level\" name=\"level\" format=\"1\" text-a=\"a\" text-b=\"b\" start=\"hall\" "
        "prologue-goal=\"hall\" board-goal=\"hall\">"
        "<panels><panel id=\"hall\" name=\"hall\" format=\"1\" content=\"door\" animated=\"false\" "
        "flag-b=\"false\"><scenes>"
        "<scene id=\"hall-scene\" name=\"scene-1\" format=\"1\"><contents>"
        "<content id=\"door\" name=\"door\" format=\"1\" linked=\"\" linked-layers=\"\"><hotspots>"
        "<hotspot id=\"knob\" name=\"knob\" format=\"1\" kind=\"Tap\" mode=\"TopCentre\" rect=\"0;0;1;1\" "
        "target=\"window\" duration=\"600\" ease=\"Linear\" curve-start=\"0\" reversed=\"false\"/>"
        "</hotspots></content>" +
        Content("window") +
        "</contents></scene>"
        "<scene id=\"hall-cellar\" name=\"cellar\" format=\"1\"><contents>" +
        Content("stairs") +
        "</contents></scene>"
        "</scenes></panel>" +
        Panel("garden", "lawn") + Panel("pond", "water") + Panel("tower", "top") + Panel("attic", "dust") +
        "</panels>"
        "<variants>"
        "<variant id=\"weather\" name=\"weather\" format=\"1\"><alternatives>" +
        Alternative("rain", "c-rain") + Alternative("sun", "c-sun") +
        "</alternatives></variant>"
        "<variant id=\"season\" name=\"season\" format=\"1\"><alternatives>" +
        Alternative("winter", "c-winter") + Alternative("summer", "c-summer") +
        "</alternatives></variant>"
        "</variants></level>";
    return text;
}

// One rule element: its id and name, its kind, volume 1 and pan 0.5 unless
// `more` gives them, and any further attributes.
inline std::string Sound(const char* id, const char* kind, const std::string& more = {}) {
    std::string text = std::string("  <sound id=\"") + id + "\" name=\"" + id + "\" format=\"1\" kind=\"" + kind + "\" ";
    if (more.find("volume=") == std::string::npos) text += "volume=\"1\" ";
    if (more.find("pan=") == std::string::npos) text += "pan=\"0.5\" ";
    return text + more + "/>\n";
}

// The focus rules of the fixture's scene-1: the owner (the scene) plays
// "hum" on logical channel A and "wind" on B; the door turns A down and to
// the left without a clip of its own and adds "creak" without channel; the
// window plays "glass" on B; the cellar's stairs use channels of their own
// scene. "drip" plays only while it rains.
inline std::string FocusRules() {
    return Sound("hum", "focus", "target=\"hall/scene-1\" channel=\"A\" clip=\"room/hum.wav\"") +
           Sound("wind", "focus", "target=\"hall/scene-1\" channel=\"B\" clip=\"room/wind.wav\" volume=\"0.8\"") +
           Sound("door-quiet", "focus", "target=\"hall/scene-1/door\" channel=\"A\" volume=\"0.3\" pan=\"0.2\"") +
           Sound("creak", "focus", "target=\"hall/scene-1/door\" clip=\"door/creak.wav\"") +
           Sound("glass", "focus", "target=\"hall/scene-1/window\" channel=\"B\" clip=\"window/glass.wav\"") +
           Sound("drip", "focus", "target=\"hall/scene-1/window\" clip=\"window/drip.wav\" alternative=\"weather/rain\"") +
           Sound("steps", "focus", "target=\"hall/cellar/stairs\" channel=\"Z\" clip=\"cellar/steps.wav\"");
}

class SoundDirectorTestBase : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        ContentElement::ClearRegistry();
        previousLoader = SoundClips::SetLoader([this](std::string_view path) -> engine::Object* {
            auto length = clipSeconds.find(std::string(path));
            const double seconds = length != clipSeconds.end() ? length->second : 4.0;
            engine::AudioClip* clip = Clip(std::string(path).c_str(), seconds);
            ++loads;
            return clip;
        });
        auto reader = engine::XmlReader::FromString(LevelText(), "level.xml");
        reader.MoveToContent();
        level = DocumentElement::ReadRoot(reader);
        ASSERT_NE(level, nullptr);
        channels = AudioChannelManager::CreateWithChannelTable(ticker, "Scene");
        channels->ActivateAll();
        ticker.Start();
        Drive([this] { ticker.Update(); });
        selector.SetDocument(level.get());
    }
    void TearDown() override {
        director.reset();
        channels.reset();
        selector.SetDocument(nullptr);
        level.reset();
        for (engine::TextAsset* asset : documents) engine::Object::DestroyImmediate(asset);
        SoundClips::SetLoader(std::move(previousLoader));
        ContentElement::ClearRegistry();
        AudioTest::TearDown();
    }

    // Reads the rules into the level as its one sound-rule document, loads
    // their clips and gives the table to the director (made when there is
    // none yet).
    SoundRuleTable* LoadRules(const std::string& rules) {
        auto* asset = engine::Object::New<engine::TextAsset>("<sound-rules>\n" + rules + "</sound-rules>");
        asset->set_name("rules.xml");
        documents.push_back(asset);
        std::vector<engine::TextAsset*> list{asset};
        level->LoadSoundRules(list);
        level->FinishSoundRules();
        if (!director) MakeDirector();
        director->SetRuleTable(level->GetSoundRules());
        return level->GetSoundRules();
    }
    virtual void MakeDirector() { director = std::make_unique<SoundDirector>(*channels, selector); }

    ContentElement* At(const char* path) const { return level->FindByPath(path, "/"); }
    SoundRule* RuleNamed(const char* id) const { return dynamic_cast<SoundRule*>(ContentElement::FindById(id)); }
    // Makes the conditions hold (and only those) and lets the selector
    // choose again.
    void Hold(std::set<std::string> conditions) {
        evaluator.holding = std::move(conditions);
        selector.Reevaluate();
    }

    const SoundVoice* Voice(std::string_view channel, std::string_view name) {
        return channels->PlayerFor(channel).GetVoice(AudioChannelManager::Key(channel, name));
    }
    // Nothing on the channel but, at most, the silence that fades it out.
    bool Quiet(std::string_view channel) const {
        const std::string current = Current(channel);
        return current.empty() || current == SoundSpec::s_defaultName;
    }
    // The name of the channel's current sound; empty when it has none.
    std::string Current(std::string_view channel) const {
        const std::string_view key = channels->GetCurrentKey(channel);
        return key.empty() ? std::string() : std::string(key.substr(channel.size() + 1));
    }

    static std::string_view Channel(int index) { return AudioChannelManager::ChannelTable[index]; }

    std::map<std::string, double> clipSeconds;
    int loads = 0;
    SoundClips::Loader previousLoader;
    std::shared_ptr<DocumentElement> level;
    std::vector<engine::TextAsset*> documents;
    IntervalTicker ticker{20};
    std::unique_ptr<AudioChannelManager> channels;
    HeldConditions evaluator;
    VariantSelector selector{evaluator};
    std::unique_ptr<SoundDirector> director;
};

}  // namespace game::testing
