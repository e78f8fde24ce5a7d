#include "app/HeadlessPlayer.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/BoardTranscript.h"
#include "app/CloudSaveStatus.h"
#include "app/GameManager.h"
#include "app/GestureKindFilter.h"
#include "app/PlayerScript.h"
#include "content/ContentLoadJob.h"
#include "content/DocumentElement.h"
#include "content/FrameTable.h"
#include "content/NodeDefinition.h"
#include "engine/Application.h"
#include "engine/AudioMixer.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/Time.h"
#include "engine/XmlReader.h"
#include "platform/CloudFileStore.h"
#include "presentation/ScreenOverlayEffect.h"
#include "scene/BoardGestureSource.h"
#include "scene/BoardLayout.h"
#include "scene/ContentBehaviourRegistry.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace game {

namespace {

constexpr std::string_view SpriteSheetManifestPath = "manifests/sprite-sheets";
constexpr std::string_view SpriteSheetPrefix = "sheets/";
constexpr std::string_view SoundRuleManifestPath = "manifests/sound-rules";
constexpr std::string_view SoundRulePrefix = "content/sounds/";
constexpr std::string_view MainContentPath = "content/main";
// The element that lists the names in both start-up manifests.
constexpr std::string_view ManifestNameElement = "Name";
constexpr std::string_view ManifestRootElement = "Directory";
// The gesture source's hold time and drag distance, as the shell sets them.
constexpr std::int64_t GestureHoldMs = 200;
constexpr double GestureDragDistance = 2.0;
// The start-up waits this long at most for the save files to download.
constexpr int CloudWaitFrames = 10000 / HeadlessFrameMs;
// Where the pointer rests before the script moves it: off the play area.
constexpr float ParkedPointer = -50.0f;

// The names a start-up manifest lists, in order.
std::vector<std::string> ReadManifest(const engine::TextAsset& manifest, const std::string& sourceName) {
    std::vector<std::string> names;
    engine::XmlReader reader = engine::XmlReader::FromString(std::string(manifest.text()), sourceName);
    reader.MoveToContent();
    if (reader.NodeType() != engine::XmlNodeType::Element || reader.LocalName() != ManifestRootElement) {
        throw engine::XmlException("a manifest's root element must be <" + std::string(ManifestRootElement) + ">",
                                   sourceName, reader.LineNumber());
    }
    while (reader.Read()) {
        if (reader.NodeType() == engine::XmlNodeType::Element && reader.LocalName() == ManifestNameElement) {
            const int line = reader.LineNumber();
            std::string name = reader.ReadElementContentAsString();
            if (name.empty()) throw engine::XmlException("an empty resource name", sourceName, line);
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
        // The scene goes before the content it shows, the shell last.
        if (playArea_ != nullptr) engine::Object::DestroyImmediate(playArea_);
        if (loader_ != nullptr) engine::Object::DestroyImmediate(loader_);
        if (shell_ != nullptr) engine::Object::DestroyImmediate(shell_);
        engine::Input::SetMouseButton(0, false);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int Run() {
        PlayerScript script;
        if (!options_.script.empty() && !ReadScript(script)) return 1;
        // The content loads while the clock stands still: however many frames
        // the worker's parse takes, play starts at the same time.
        UseFrameClock(0);
        if (!Boot()) return 1;
        if (!FindDrawnPanels(script)) return 1;
        UseFrameClock(HeadlessFrameMs);
        BuildScene();
        out_ << "start\n" << FormatBoard(*controller_);
        engine::LogCapture log(true);
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            const ScriptStep& step = script.steps[i];
            Play(step);
            out_ << "step " << step.line << ": " << step.text << "\n" << FormatBoard(*controller_);
            // No frame runs between the build and the print: the records
            // are the pool's until the next scene tick rewinds it.
            if (step.kind == ScriptStepKind::Draw) out_ << Draw(*drawn_[i]);
        }
        if (const int errors = log.Count(engine::LogLevel::Error); errors > 0) {
            err_ << "game: the scene reported " << errors << " error(s) while playing, see above\n";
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

    // Every panel a draw step names must be one of the level's, by the name
    // the transcript prints; the first that is not ends the run with its
    // line, before play starts.
    bool FindDrawnPanels(const PlayerScript& script) {
        drawn_.assign(script.steps.size(), nullptr);
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            const ScriptStep& step = script.steps[i];
            if (step.kind != ScriptStepKind::Draw) continue;
            for (const auto& definition : document_->GetListA()) {
                if (definition != nullptr && PanelName(*definition) == step.panel) drawn_[i] = definition.get();
            }
            if (drawn_[i] == nullptr) {
                err_ << "game: " << options_.script.string() << ":" << step.line << ": the level has no panel \""
                     << step.panel << "\"\n";
                return false;
            }
        }
        return true;
    }

    std::string Draw(const NodeDefinition& definition) {
        SceneNode* node = controller_->FindNode(&definition);
        if (node == nullptr) return "draw " + PanelName(definition) + ": not on the board, draws nothing\n";
        return FormatDrawList(*node);
    }

    // One frame a scene tick: every wait is a whole number of frames and the
    // transcript does not depend on the machine's speed.
    static void UseFrameClock(int frameMs) {
        engine::FixedStepClock* clock = engine::Time::fixedStepClock();
        if (clock == nullptr) {
            engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
            clock = engine::Time::fixedStepClock();
        }
        clock->set_step(frameMs / 1000.0);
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
        // The shell is there before the content, as in the game: it keeps the
        // frame table the sheets are read into, and bindings name behaviours
        // the game must know by the time their document is read.
        BuildShell();
        RegisterContentBehaviours();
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
        const FrameTable* frames = manager_->GetFrameTable();
        err_ << "game: " << sheetCount_ << " sprite sheet(s) with " << (frames != nullptr ? frames->Count() : 0)
             << " frame(s), "
             << document_->GetListA().size() << " panel(s), " << soundRuleCount_ << " sound-rule document(s)\n";
        return true;
    }

    bool LoadSpriteSheets() {
        auto* manifest = engine::Resources::Load<engine::TextAsset>(SpriteSheetManifestPath);
        if (manifest == nullptr) {
            err_ << "game: no sprite-sheet manifest at " << SpriteSheetManifestPath << "\n";
            return false;
        }
        const std::string manifestName = engine::Resources::FileOf(manifest).string();
        // Every sheet goes into the one table the game manager serves frames
        // from.
        auto table = std::make_unique<FrameTable>();
        FrameTable& frames = *table;
        manager_->SetFrameTable(std::move(table));
        for (const std::string& name : ReadManifest(*manifest, manifestName)) {
            const std::string indexPath = std::string(SpriteSheetPrefix) + name;
            auto* index = engine::Resources::Load<engine::TextAsset>(indexPath);
            if (index == nullptr) {
                err_ << "game: " << manifestName << ": the sheet \"" << name << "\" has no index at " << indexPath
                     << "\n";
                return false;
            }
            frames.Parse(std::string(index->text()), indexPath);
            engine::Resources::UnloadAsset(index);
            ++sheetCount_;
        }
        engine::Resources::UnloadAsset(manifest);
        // The hotspot indicators and the default sprite come from the sheets.
        manager_->LoadSharedSprites();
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
        // However long the document takes: a headless frame costs nothing,
        // so between frames the main thread waits on the worker (a frame's
        // length at most) instead of spinning on its CPU.
        while (job->IsBusy()) {
            job->WaitForWorker(std::chrono::milliseconds(HeadlessFrameMs));
            engine::Player::RunFrame();
        }
        // One more frame lets the routine finish the main-thread part.
        engine::Player::RunFrame();
        document_ = job->GetResult();
        engine::Resources::UnloadAsset(asset);
        if (document_ == nullptr) {
            // The reason names the document and the line of the fault.
            const std::string why = job->GetFailure();
            err_ << "game: the main content document could not be read: " << (why.empty() ? sourceName : why)
                 << "\n";
            return false;
        }
        return true;
    }

    // Every text the manifest lists must exist: the table is read from all
    // of them or not at all.
    bool LoadSoundRules() {
        std::vector<engine::TextAsset*> documents;
        if (auto* manifest = engine::Resources::Load<engine::TextAsset>(SoundRuleManifestPath)) {
            const std::string manifestName = engine::Resources::FileOf(manifest).string();
            for (const std::string& name : ReadManifest(*manifest, manifestName)) {
                const std::string path = std::string(SoundRulePrefix) + name;
                auto* text = engine::Resources::Load<engine::TextAsset>(path);
                if (text == nullptr) {
                    err_ << "game: " << manifestName << ": the sound rules \"" << name << "\" are missing at "
                         << path << "\n";
                    return false;
                }
                documents.push_back(text);
            }
            engine::Resources::UnloadAsset(manifest);
            document_->LoadSoundRules(documents);
        }
        document_->FinishSoundRules();
        soundRuleCount_ = static_cast<int>(documents.size());
        return true;
    }

    // What the shell's own object provides the scene: game time and the
    // paused-frame rule, the per-frame tween update, the mixer groups, and
    // once the sheets are read the frame table.
    void BuildShell() {
        shell_ = engine::GameObject::Create("GameManager");
        manager_ = shell_->AddComponent<GameManager>();
        engine::AudioMixer* mixer = engine::AudioMixer::Create("mixer");
        manager_->SetMixerGroups({{"Scene", mixer->AddGroup("Scene"), true, true},
                                 {"UI", mixer->AddGroup("UI"), true, false}});
        // The ending's screen overlay, hidden until the scene gives it a
        // strength.
        engine::GameObject* overlay = engine::GameObject::CreateWithRect("ScreenOverlay", shell_->transform());
        overlay->AddComponent<engine::Image>()->set_raycastTarget(false);
        manager_->SetOverlayEffect(overlay->AddComponent<ScreenOverlayEffect>());
        overlay->SetActive(false);
    }

    // The start-up order of the shell: the play area with its gesture
    // source, then the controller initialised, hosted, given the level and
    // its sounds, play started (from the autosave when there is one), the
    // scene paused while the board is handed to the gesture source, and
    // play entered.
    void BuildScene() {
        playArea_ = engine::GameObject::CreateWithRect("PlayArea");
        auto* area = static_cast<engine::RectTransform*>(playArea_->transform());
        area->set_pivot({0.0f, 0.0f});
        area->set_sizeDelta({HeadlessPlayAreaSize, HeadlessPlayAreaSize});
        source_ = playArea_->AddComponent<BoardGestureSource>();
        source_->Init(GestureHoldMs, &filter_, GestureDragDistance);

        engine::GameObject* go = engine::GameObject::CreateWithRect("SceneController", playArea_->transform());
        controller_ = go->AddComponent<SceneController>();
        const engine::Vector2 view = DocumentElement::ViewSizeVector;
        controller_->Init(view.x, view.y);
        source_->Prepare();
        controller_->SetHost(source_);
        controller_->LoadLevel(document_.get());
        controller_->ApplyLevelSounds();
        for (int frame = 0; frame < CloudWaitFrames && !CloudSaveStatus::AllSavesDownloaded(); ++frame) {
            engine::Player::RunFrame();
        }
        if (SceneController::AutosaveExists()) err_ << "game: play resumes from the autosave\n";
        controller_->StartPlay(true);
        controller_->SetPaused(true);
        source_->SetBoard(controller_);

        // The grid's corner in the controller's panel: script points count
        // from there.
        gridOrigin_ = BoardLayout(2, 2, view.x, view.y).GetGridRect(*controller_).position();
        MovePointer(ParkedPointer, ParkedPointer, false);
        controller_->SetPaused(false);
    }

    // The engine's pointer at a board point, as the play area's screen
    // point; the gesture source maps it back through the controller.
    void MovePointer(float x, float y, bool fromGrid) {
        engine::Vector2 board(x, y);
        if (fromGrid) board = board + gridOrigin_;
        engine::Vector2 screen;
        controller_->BoardToScreen(board, screen);
        engine::Input::SetMousePosition(screen);
    }

    void Play(const ScriptStep& step) {
        switch (step.kind) {
            case ScriptStepKind::Press:
                MovePointer(step.x, step.y, true);
                engine::Input::SetMouseButton(0, true);
                engine::Player::RunFrame();
                break;
            case ScriptStepKind::Move:
                MovePointer(step.x, step.y, true);
                engine::Player::RunFrame();
                break;
            case ScriptStepKind::Release:
                MovePointer(step.x, step.y, true);
                engine::Input::SetMouseButton(0, false);
                engine::Player::RunFrame();
                break;
            case ScriptStepKind::Wait: {
                const int frames = (step.milliseconds + HeadlessFrameMs - 1) / HeadlessFrameMs;
                engine::Player::RunFrames(frames);
                break;
            }
            case ScriptStepKind::Save:
                Save(step);
                break;
            case ScriptStepKind::Load:
                Load(step);
                break;
            case ScriptStepKind::Draw:
                // Takes no frame; the list is printed after the board.
                break;
        }
    }

    // A save takes no frame: it captures the scene as the last step left it.
    void Save(const ScriptStep& step) {
        const bool written = step.slot.empty() ? controller_->Autosave() : controller_->SaveAs(step.slot);
        if (written) return;
        err_ << "game: line " << step.line << ": nothing was saved";
        if (controller_->GetMode() == SceneMode::Ending) err_ << " (the ending is never saved)";
        err_ << "\n";
    }

    // As the shell's save menu does it: the load, then one scene tick.
    void Load(const ScriptStep& step) {
        const std::string_view name = step.slot.empty() ? SceneController::AutosaveName() : step.slot;
        if (!SceneController::SaveExists(name)) {
            err_ << "game: line " << step.line << ": there is no save \"" << name << "\"; the board stays\n";
            return;
        }
        const bool loaded =
            step.slot.empty() ? controller_->LoadAutosave() : controller_->LoadSnapshotFile(step.slot);
        if (!loaded) {
            err_ << "game: line " << step.line << ": the save \"" << name << "\" could not be loaded; the board stays\n";
            return;
        }
        controller_->Tick();
    }

    const HeadlessPlayerOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    int sheetCount_ = 0;
    int soundRuleCount_ = 0;
    std::shared_ptr<DocumentElement> document_;
    // Per step of the script, the panel a draw step names; null for others.
    std::vector<const NodeDefinition*> drawn_;
    GestureKindFilter filter_;
    engine::GameObject* loader_ = nullptr;
    engine::GameObject* shell_ = nullptr;
    GameManager* manager_ = nullptr;
    engine::GameObject* playArea_ = nullptr;
    BoardGestureSource* source_ = nullptr;
    SceneController* controller_ = nullptr;
    engine::Vector2 gridOrigin_{0.0f, 0.0f};
};

}  // namespace

int RunHeadlessPlayer(const HeadlessPlayerOptions& options, std::ostream& out, std::ostream& err) {
    Session session(options, out, err);
    return session.Run();
}

}  // namespace game
