#include "app/HeadlessPlayer.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/BoardTranscript.h"
#include "app/PlayerScript.h"
#include "content/ContentError.h"
#include "content/ContentLoadJob.h"
#include "content/DocumentElement.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/XmlReader.h"
#include "platform/CloudFileStore.h"
#include "presentation/SpriteSheet.h"
#include "scene/SceneController.h"

namespace game {

namespace {

constexpr std::string_view ManifestPath = "manifests/sprite-sheets";
constexpr std::string_view MainContentPath = "content/main";
constexpr std::string_view SoundRulesFolder = "content/sounds";
// The board is two by two cells of this size, in board units.
constexpr float CellSize = 350.0f;
// The load routine looks once a frame; a read that takes this many frames
// has hung.
constexpr int MaxLoadFrames = 100000;

// The sheet names listed by the manifest, in order.
std::vector<std::string> ReadManifest(const engine::TextAsset& manifest, const std::string& sourceName) {
    std::vector<std::string> names;
    engine::XmlReader reader = engine::XmlReader::FromString(std::string(manifest.text()), sourceName);
    while (reader.Read()) {
        if (reader.NodeType() == engine::XmlNodeType::Element && reader.LocalName() == "Name") {
            const int line = reader.LineNumber();
            std::string name = reader.ReadElementContentAsString();
            if (name.empty()) {
                throw engine::XmlException("an empty sheet name", sourceName, line);
            }
            names.push_back(std::move(name));
        }
    }
    return names;
}

class Session {
public:
    Session(const HeadlessPlayerOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err) {}
    ~Session() {
        // The scene goes before the content it shows.
        if (sceneRoot_ != nullptr) engine::Object::DestroyImmediate(sceneRoot_);
        if (loader_ != nullptr) engine::Object::DestroyImmediate(loader_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int Run() {
        PlayerScript script;
        if (!options_.script.empty() && !ReadScript(script)) return 1;
        if (!Boot()) return 1;
        BuildScene();
        out_ << "start\n" << FormatBoard(*controller_);
        for (const ScriptStep& step : script.steps) {
            Play(step);
            out_ << "step " << step.line << ": " << step.text << "\n" << FormatBoard(*controller_);
        }
        return 0;
    }

private:
    bool ReadScript(PlayerScript& script) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(options_.script, ec)) {
            err_ << "game: the script \"" << options_.script.string() << "\" does not exist or is not a file\n";
            return false;
        }
        std::string text;
        {
            std::FILE* file = std::fopen(options_.script.c_str(), "rb");
            if (file == nullptr) {
                err_ << "game: the script \"" << options_.script.string() << "\" could not be read\n";
                return false;
            }
            char buffer[4096];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
            std::fclose(file);
        }
        script = ParsePlayerScript(text, options_.script.string());
        if (!script.Ok()) {
            err_ << "game: " << script.error << "\n";
            return false;
        }
        return true;
    }

    bool Boot() {
        std::error_code ec;
        if (!std::filesystem::is_directory(options_.content, ec)) {
            err_ << "game: the content folder \"" << options_.content.string()
                 << "\" does not exist or is not a folder\n";
            return false;
        }
        if (!options_.data.empty()) {
            platform::CloudFileStore::Shared().SetBaseFolder(options_.data);
            engine::Application::set_persistentDataPath(options_.data.string());
        }
        engine::Resources::SetRoot(options_.content);
        engine::LogCapture log(true);
        try {
            if (!LoadSpriteSheets() || !LoadMainContent() || !LoadSoundRules()) return false;
        } catch (const engine::XmlException& error) {
            err_ << "game: " << error.SourceName() << ":" << error.LineNumber() << ": " << error.Message() << "\n";
            return false;
        } catch (const std::exception& error) {
            err_ << "game: " << error.what() << "\n";
            return false;
        }
        const int errors = log.Count(engine::LogLevel::Error);
        if (errors > 0) {
            err_ << "game: the content reported " << errors << " error(s), see above\n";
            return false;
        }
        return true;
    }

    bool LoadSpriteSheets() {
        auto* manifest = engine::Resources::Load<engine::TextAsset>(ManifestPath);
        if (manifest == nullptr) {
            err_ << "game: no sprite-sheet manifest at " << ManifestPath << "\n";
            return false;
        }
        const std::string manifestName = engine::Resources::FileOf(manifest).string();
        for (const std::string& name : ReadManifest(*manifest, manifestName)) {
            const std::string indexPath = std::string(SpriteSheetVocabulary::SheetPrefix) + name;
            auto* index = engine::Resources::Load<engine::TextAsset>(indexPath);
            if (index == nullptr) {
                err_ << "game: " << manifestName << ": the sheet \"" << name << "\" has no index at " << indexPath
                     << "\n";
                return false;
            }
            sheets_.push_back(SpriteSheet::FromTextAsset(*index, "", name));
        }
        return true;
    }

    bool LoadMainContent() {
        auto* asset = engine::Resources::Load<engine::TextAsset>(MainContentPath);
        if (asset == nullptr) {
            err_ << "game: no main content document at " << MainContentPath << "\n";
            return false;
        }
        const std::string sourceName = engine::Resources::FileOf(asset).string();
        loader_ = engine::GameObject::Create("content-load");
        auto* job = loader_->AddComponent<ContentLoadJob>();
        job->StartCoroutine(job->LoadRoutine(std::string(asset->text()), sourceName));
        engine::Player::RunFrame();
        for (int frame = 0; job->IsBusy() && frame < MaxLoadFrames; ++frame) engine::Player::RunFrame();
        // One more frame lets the routine finish the main-thread part.
        engine::Player::RunFrame();
        document_ = job->GetResult();
        if (document_ == nullptr) {
            err_ << "game: " << sourceName << ": the main content document could not be read\n";
            return false;
        }
        return true;
    }

    bool LoadSoundRules() {
        std::vector<engine::TextAsset*> documents =
            engine::Resources::LoadAll<engine::TextAsset>(SoundRulesFolder);
        document_->LoadSoundRules(documents);
        document_->FinishSoundRules();
        return true;
    }

    void BuildScene() {
        sceneRoot_ = engine::GameObject::CreateWithRect("scene");
        engine::GameObject* go = engine::GameObject::CreateWithRect("controller", sceneRoot_->transform());
        controller_ = go->AddComponent<SceneController>();
        controller_->Init(CellSize, CellSize);
        controller_->LoadLevel(document_.get());
        controller_->ApplyLevelSounds();
        // The controller resumes from the autosave when there is one.
        controller_->StartPlay(true);
        engine::Player::RunFrame();
    }

    void Play(const ScriptStep& step) {
        switch (step.kind) {
            case ScriptStepKind::Wait: {
                // The frame loop runs at 50 frames a second, the scene's
                // own clock.
                const int frames = (step.milliseconds + 19) / 20;
                for (int i = 0; i < frames; ++i) engine::Player::RunFrame();
                break;
            }
            case ScriptStepKind::Press:
            case ScriptStepKind::Move:
            case ScriptStepKind::Release:
            case ScriptStepKind::Save:
            case ScriptStepKind::Load:
                if (!warnedUnplayed_) {
                    err_ << "game: line " << step.line
                         << ": the scene controller does not take gestures, saves or loads yet; "
                            "such steps leave the board as it is\n";
                    warnedUnplayed_ = true;
                }
                engine::Player::RunFrame();
                break;
        }
    }

    const HeadlessPlayerOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<std::unique_ptr<SpriteSheet>> sheets_;
    std::shared_ptr<DocumentElement> document_;
    engine::GameObject* loader_ = nullptr;
    engine::GameObject* sceneRoot_ = nullptr;
    SceneController* controller_ = nullptr;
    bool warnedUnplayed_ = false;
};

}  // namespace

int RunHeadlessPlayer(const HeadlessPlayerOptions& options, std::ostream& out, std::ostream& err) {
    Session session(options, out, err);
    return session.Run();
}

}  // namespace game
