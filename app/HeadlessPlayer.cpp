#include "app/HeadlessPlayer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/BoardTranscript.h"
#include "app/CloudSaveStatus.h"
#include "app/CreditsRoll.h"
#include "app/CreditsRollLayout.h"
#include "app/GameManager.h"
#include "app/GameInputModule.h"
#include "app/GameMenu.h"
#include "app/GameMenuLayout.h"
#include "app/GameScreenLayout.h"
#include "app/LanguageFonts.h"
#include "app/Localizer.h"
#include "app/PlayerScript.h"
#include "app/SlideShow.h"
#include "audio/RandomClipPlayer.h"
#include "content/ContentLoadJob.h"
#include "content/DocumentElement.h"
#include "content/FrameTable.h"
#include "content/NodeDefinition.h"
#include "engine/Application.h"
#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Color.h"
#include "engine/EventSystem.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/GlRenderer.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/RenderFrame.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/ScreenCapture.h"
#include "engine/Text.h"
#include "engine/TextAsset.h"
#include "engine/Time.h"
#include "engine/Window.h"
#include "platform/CloudFileStore.h"
#include "presentation/ScreenOverlayEffect.h"
#include "scene/BoardGestureSource.h"
#include "scene/BoardLayout.h"
#include "scene/ContentBehaviourRegistry.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace game {

namespace {

constexpr std::string_view MainContentPath = "content/main";
// The title pictures and their captions.
constexpr std::array<std::string_view, 3> TitlePictures = {"title/picture-1", "title/picture-2", "title/picture-3"};
constexpr std::array<std::string_view, 3> TitleCaptions = {"title.caption.1", "title.caption.2", "title.caption.3"};
// The pictures keep their 4:3 shape across the play area; the caption sits
// in the band below them, on the title's white.
constexpr float TitlePictureHeight = HeadlessPlayAreaSize * 3.0f / 4.0f;
constexpr float TitleCaptionHeight = 64.0f;
constexpr int TitleCaptionFontSize = 34;
constexpr std::string_view TitleMusicPath = "sounds/music/theme";
constexpr std::string_view MenuOpenClip = "sounds/interface/menu-open";
constexpr std::string_view MenuCloseClip = "sounds/interface/menu-close";
constexpr std::string_view StringTablePath = "text/strings";
constexpr std::string_view FontTablePath = "text/fonts";
// The title has this long at most to reach play: however slowly the
// worker reads, a hang shows as an error rather than a run that never ends.
constexpr int MaxTitleFrames = 60000 / HeadlessFrameMs;
// The title's screenshot: a second into its pictures.
constexpr int TitleShotFrame = 1000 / HeadlessFrameMs;
// Where the pointer rests before the script moves it: off the play area.
constexpr float ParkedPointer = -50.0f;
// How far the menu's snapshot lowers the music and the scene's sounds.
constexpr float MenuMusicDb = -12.0f;
constexpr float MenuSceneDb = -20.0f;
// The menu's page around its panel: a darker shade of the panel.
constexpr engine::Color MenuPageColour(0.17f, 0.13f, 0.1f, 1.0f);

// The window (or headless frame) and its renderer, kept for the process:
// the GL driver stays loaded with its memory reachable, and a later run in
// the same process draws into the same one.
struct Display {
    // Members go in reverse: the renderer before the context it lives in.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
};

Display& TheDisplay() {
    static Display* display = new Display();
    return *display;
}

}  // namespace

PlayerDisplay OpenPlayerDisplay(bool window, int width, int height) {
    Display& display = TheDisplay();
    if (display.window == nullptr || display.window->headless() == window) {
        display.renderer.reset();
        display.window.reset();
        engine::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.headless = !window;
        display.window = engine::Window::Open(settings);
        if (display.window != nullptr) display.renderer = engine::GlRenderer::Create();
    }
    if (display.renderer == nullptr) return {};
    return {display.window.get(), display.renderer.get()};
}

namespace {

class Session {
public:
    Session(const HeadlessPlayerOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err) {}
    ~Session() {
        if (renderCallback_ != 0) engine::Player::RemoveFrameCallback(renderCallback_);
        if (scaleCallback_ != 0) engine::Player::RemoveFrameCallback(scaleCallback_);
        // The scene goes before the content it shows (which the game manager
        // holds), the shell last.
        if (playArea_ != nullptr) engine::Object::DestroyImmediate(playArea_);
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
            if (*it) engine::Object::DestroyImmediate(it->Get());
        }
        if (mixer_) engine::Object::DestroyImmediate(mixer_.Get());
        engine::Input::SetMouseButton(0, false);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int Run() {
        if (!Start()) return 1;
        if (options_.window) PlayInWindow();
        return Finish();
    }

    // Up to play and through the script; false (the reason on err) when
    // the run ends there.
    bool Start() {
        PlayerScript script;
        if (!options_.script.empty() && !ReadScript(script)) return false;
        // The clock stands still while the worker reads the content, then the
        // title runs on the frame clock: play starts at the same time
        // however many frames the parse takes.
        UseFrameClock(0);
        if (!OpenDisplay(script)) return false;
        if (options_.window) {
            engine::Time::SetClock(std::make_unique<engine::RealClock>());
            nextFrame_ = std::chrono::steady_clock::now();
        }
        if (!Boot()) return false;
        if (!FindDrawnPanels(script)) return false;
        // From the start of play: the first frames already draw (and load
        // the pages and images they need).
        playLog_.emplace(true);
        EnterPlay();
        out_ << "start\n" << FormatBoard(*controller_);
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            const ScriptStep& step = script.steps[i];
            Play(step);
            out_ << "step " << step.line << ": " << EscapeControlBytes(step.text) << "\n" << FormatBoard(*controller_);
            // No frame runs between the build and the print: the records
            // are the pool's until the next scene tick rewinds it.
            if (step.kind == ScriptStepKind::Draw) out_ << Draw(*drawn_[i]);
        }
        return true;
    }

    int Finish() {
        // What loads lazily (a sheet page, a board image, a sound clip, a
        // reference resolved when first drawn) reports while playing: a
        // content author's check must fail on it as on a load error.
        const int errors = playLog_ ? playLog_->Count(engine::LogLevel::Error) : 0;
        playLog_.reset();
        if (errors > 0) {
            err_ << "game: the scene reported " << errors << " error(s) while playing, see above\n";
            return 1;
        }
        return 0;
    }

    // One frame as the window has it: its events, the frame, its showing;
    // unpaced.
    void DrawnFrame() {
        if (window_ != nullptr) window_->PumpEvents();
        engine::Player::RunFrame();
        if (window_ != nullptr) window_->Present();
    }

private:
    // A window, or the headless frame a screenshot step draws, with the
    // renderer that draws every frame into it.
    bool OpenDisplay(const PlayerScript& script) {
        bool screenshots = false;
        for (const ScriptStep& step : script.steps) screenshots = screenshots || step.kind == ScriptStepKind::Screenshot;
        if (!options_.window && !screenshots && options_.screenshots.empty()) return true;
        const PlayerDisplay display = OpenPlayerDisplay(options_.window, options_.width, options_.height);
        window_ = display.window;
        renderer_ = display.renderer;
        if (renderer_ == nullptr) {
            err_ << "game: no " << (options_.window ? "window" : "headless OpenGL frame")
                 << " could be opened (see above)\n";
            return false;
        }
        renderCallback_ = engine::Player::AddFrameCallback(engine::Player::Phase::Render, [this] {
            frame_.Build();
            renderer_->Render(frame_);
        });
        return true;
    }

    // Real time from here, the window's mouse driving the engine's input,
    // until the window's close (or the game's own quit) is accepted.
    void PlayInWindow() {
        while (!engine::Player::HasQuit()) Frame();
    }

    // One frame: in a window, with its events before and its showing after,
    // paced to the display's 60 frames a second.
    void Frame() {
        if (!options_.window) {
            engine::Player::RunFrame();
            return;
        }
        using Clock = std::chrono::steady_clock;
        const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
        DrawnFrame();
        nextFrame_ += frameTime;
        const auto now = Clock::now();
        if (nextFrame_ > now) {
            std::this_thread::sleep_until(nextFrame_);
        } else {
            nextFrame_ = now;  // running late: no catching up
        }
    }

    // The play area fits the screen whole, whatever its size and shape.
    void FitToScreen() {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        if (w <= 0.0f || h <= 0.0f) return;
        const float factor = std::min(w, h) / HeadlessPlayAreaSize;
        for (engine::Canvas* canvas : {canvas_, creditsCanvas_}) {
            if (canvas != nullptr && canvas->scaleFactor() != factor) canvas->set_scaleFactor(factor);
        }
    }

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
                err_ << "game: " << EscapeControlBytes(options_.script.string()) << ":" << step.line
                     << ": the level has no panel \"" << EscapeControlBytes(step.panel) << "\"\n";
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
        // Bindings name behaviours the game must know by the time their
        // document is read.
        RegisterContentBehaviours();
        auto* content = engine::Resources::Load<engine::TextAsset>(MainContentPath);
        if (content == nullptr) {
            err_ << "game: no main content document at " << MainContentPath << "\n";
            return false;
        }
        // The pointer rests off the play area while the title runs over it.
        engine::Input::SetMousePosition({ParkedPointer, ParkedPointer});
        // The start-up's errors and warnings are the player's own report.
        engine::LogCapture log(false);
        // The game's scene, then the title: the game manager's start-up reads
        // the sheets, the content and the sound rules under it.
        BuildGameScene(content);
        int frames = 0;
        bool clockRuns = false;
        int shownFrames = 0;
        while (manager_->GetTitleState() != GameManager::TitlePlay && frames < MaxTitleFrames &&
               !engine::Player::HasQuit()) {
            if (!clockRuns && (manager_->GetContentRoot() != nullptr || manager_->IsReady())) {
                if (!options_.window) UseFrameClock(HeadlessFrameMs);
                clockRuns = true;
            }
            // The title's picture once it has shown a while.
            if (manager_->GetTitleState() == GameManager::TitleWaitShow && ++shownFrames == TitleShotFrame &&
                renderer_ != nullptr && !options_.screenshots.empty()) {
                engine::ScreenCapture::CaptureScreenshot((options_.screenshots / "title.png").string());
            }
            // However long the document takes: a headless frame costs
            // nothing, so between frames the main thread waits on the worker
            // (a frame's length at most) instead of spinning on its CPU.
            if (const auto* job = shell_->GetComponent<ContentLoadJob>(); job != nullptr && job->IsBusy()) {
                job->WaitForWorker(std::chrono::milliseconds(HeadlessFrameMs));
            }
            Frame();
            if (clockRuns) ++frames;
        }
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level == engine::LogLevel::Error || line.level == engine::LogLevel::Warning) {
                err_ << "game: " << line.text << "\n";
            }
        }
        const int errors = log.Count(engine::LogLevel::Error);
        if (errors > 0) {
            err_ << "game: the content reported " << errors << " error(s)\n";
            return false;
        }
        if (engine::Player::HasQuit()) return false;
        if (manager_->GetTitleState() != GameManager::TitlePlay) {
            err_ << "game: the title did not reach play within " << MaxTitleFrames * HeadlessFrameMs / 1000
                 << " s\n";
            return false;
        }
        document_ = manager_->GetContentRoot();
        controller_ = manager_->GetSceneController();
        if (document_ == nullptr || controller_ == nullptr) {
            err_ << "game: " << engine::Resources::FileOf(content).string()
                 << ": the main content document could not be read\n";
            return false;
        }
        const FrameTable* frameTable = manager_->GetFrameTable();
        err_ << "game: " << (frameTable != nullptr ? frameTable->Count() : 0) << " sprite frame(s), "
             << document_->GetListA().size() << " panel(s); play begins after " << frames * HeadlessFrameMs
             << " ms of title\n";
        ReportAutosave(manager_->ResumedFromAutosave());
        return true;
    }

    // What became of the autosave at the start, said after the attempt: a
    // damaged or refused one has been logged with its reason by then, and
    // a backup copy used has been named.
    void ReportAutosave(bool resumed) {
        const std::string path = SceneController::SavePathOf(SceneController::AutosaveName());
        const std::string location = CloudSaveStatus::LocationOf(path);
        if (resumed) {
            err_ << "game: play resumes from the autosave\n";
        } else if (platform::CloudFileStore::Shared().IsNonFile(path)) {
            err_ << "game: " << location << " is not a file; play starts from the beginning\n";
        } else if (SceneController::AutosaveExists()) {
            err_ << "game: the autosave " << location
                 << " could not be loaded; play starts from the beginning\n";
        }
    }

    engine::GameObject* Keep(engine::GameObject* go) {
        objects_.emplace_back(go);
        return go;
    }

    engine::AudioClip* Clip(std::string_view path) {
        auto* clip = engine::Resources::Load<engine::AudioClip>(path);
        if (clip == nullptr) err_ << "game: no sound at " << path << "\n";
        return clip;
    }

    // What the game's scene holds, made as its set-up would: the localizer,
    // the play area, the title's fade image and pictures, the two credits
    // rolls, the menu, the mixer with its groups and snapshots, the title
    // music, and the game manager with its interface sound sources.
    void BuildGameScene(engine::TextAsset* content) {
        engine::GameObject* localizerObject = Keep(engine::GameObject::Create("Localizer"));
        auto* localizer = localizerObject->AddComponent<Localizer>();
        localizer->set_stringTable(engine::Resources::Load<engine::TextAsset>(StringTablePath));
        // Each language's font, so labels keep a face when the language changes.
        if (auto* fonts = engine::Resources::Load<engine::TextAsset>(FontTablePath)) localizer->set_fonts(ReadLanguageFonts(*fonts));

        // Clears the screen every frame to the level's background before
        // the canvases draw: without it, whatever a frame leaves
        // transparent (beside the board, the ending's iris) would keep the
        // pixels of earlier frames.
        auto* camera = Keep(engine::GameObject::Create("ScreenCamera"))->AddComponent<engine::Camera>();
        camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(engine::Color(DocumentElement::BackgroundColor));
        camera->set_depth(-100.0f);

        // The screen's canvas holds everything the player sees.
        engine::GameObject* screen = Keep(engine::GameObject::CreateWithRect("GameCanvas"));
        canvas_ = screen->AddComponent<engine::Canvas>();
        FitToScreen();
        scaleCallback_ = engine::Player::AddFrameCallback(engine::Player::Phase::CanvasUpdate, [this] { FitToScreen(); }, -100);

        // The scene and the menu drawn by their cameras, shown on the book's
        // pages beneath this canvas.
        const GameScreenParts screenParts =
            BuildGameScreen(HeadlessPlayAreaSize, {DocumentElement::BackgroundColor, MenuPageColour});
        Keep(screenParts.root);
        playArea_ = Keep(engine::GameObject::CreateWithRect("PlayArea", screenParts.sceneParent));
        auto* area = static_cast<engine::RectTransform*>(playArea_->transform());
        area->set_sizeDelta({HeadlessPlayAreaSize, HeadlessPlayAreaSize});

        engine::GameObject* fade = Keep(engine::GameObject::CreateWithRect("Fade", screen->transform()));
        auto* fadeRect = static_cast<engine::RectTransform*>(fade->transform());
        fadeRect->set_anchorMin({0.0f, 0.0f});
        fadeRect->set_anchorMax({1.0f, 1.0f});
        fadeRect->set_sizeDelta({0.0f, 0.0f});
        auto* fadeImage = fade->AddComponent<engine::Image>();
        engine::GameObject* title = Keep(engine::GameObject::CreateWithRect("Title", screen->transform()));
        static_cast<engine::RectTransform*>(title->transform())->set_sizeDelta({HeadlessPlayAreaSize, TitlePictureHeight});
        title->SetActive(false);
        auto* titleImage = title->AddComponent<engine::Image>();
        engine::GameObject* caption = engine::GameObject::CreateWithRect("Caption", title->transform());
        auto* captionRect = static_cast<engine::RectTransform*>(caption->transform());
        captionRect->set_anchorMin({0.0f, 0.0f});
        captionRect->set_anchorMax({1.0f, 0.0f});
        captionRect->set_sizeDelta({0.0f, TitleCaptionHeight});
        captionRect->set_anchoredPosition({0.0f, -0.25f * (HeadlessPlayAreaSize - TitlePictureHeight)});
        auto* captionText = caption->AddComponent<engine::Text>();
        captionText->set_fontSize(TitleCaptionFontSize);
        captionText->set_color(engine::Color(0.16f, 0.13f, 0.1f, 0.0f));
        captionText->set_alignment(engine::TextAnchor::MiddleCenter);
        captionText->set_raycastTarget(false);
        auto* show = title->AddComponent<SlideShowTrigger>();
        show->SetLists({TitlePictures.begin(), TitlePictures.end()}, {});
        show->SetFirstCaptions({TitleCaptions.begin(), TitleCaptions.end()});

        // The credits have a canvas of their own above the game's, so that
        // nothing on the game's canvas covers the roll's lines.
        engine::GameObject* creditsScreen = Keep(engine::GameObject::CreateWithRect("CreditsCanvas"));
        creditsCanvas_ = creditsScreen->AddComponent<engine::Canvas>();
        creditsCanvas_->set_sortingOrder(1);
        creditsScreen->AddComponent<engine::GraphicRaycaster>();
        FitToScreen();
        endingCredits_ = BuildCreditsRoll("EndingCredits", creditsScreen->transform());
        CreditsRoll* menuCredits = BuildCreditsRoll("MenuCredits", creditsScreen->transform());
        engine::GameObject* menuObject = Keep(engine::GameObject::CreateWithRect("GameMenu", screenParts.menuParent));
        static_cast<engine::RectTransform*>(menuObject->transform())->set_sizeDelta({HeadlessPlayAreaSize, HeadlessPlayAreaSize});
        auto* menu = menuObject->AddComponent<GameMenu>();
        // The menu's buttons and toggles take the pointer through the UI
        // event system: its input module, and a raycaster on the screen.
        engine::GameObject* events = Keep(engine::GameObject::Create("EventSystem"));
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<GameInputModule>();
        screen->AddComponent<engine::GraphicRaycaster>();

        engine::AudioMixer* mixer = engine::AudioMixer::Create("mixer");
        mixer_ = mixer;
        // The settings' volumes set the exposed groups; the menu's snapshot
        // lowers the groups below them, which the volumes leave to it.
        engine::AudioMixerGroup* music = mixer->AddGroup("Music");
        engine::AudioMixerGroup* tracks = mixer->AddGroup("Tracks", music);
        engine::AudioMixerGroup* effects = mixer->AddGroup("Effects");
        engine::AudioMixerGroup* interface = mixer->AddGroup("Interface");
        engine::AudioMixerGroup* scene = mixer->AddGroup("Scene", effects);
        engine::AudioMixerGroup* ui = mixer->AddGroup("UI", interface);
        mixer->ExposeParameter(std::string(GameSettings::VolumeParameterNames[0]), music);
        mixer->ExposeParameter(std::string(GameSettings::VolumeParameterNames[1]), effects);
        mixer->ExposeParameter(std::string(GameManager::InterfaceVolumeParameter), interface);
        engine::AudioMixerSnapshot* closed = mixer->AddSnapshot("MenuClosed");
        engine::AudioMixerSnapshot* open = mixer->AddSnapshot("MenuOpen");
        open->SetGroupVolume(tracks, MenuMusicDb);
        open->SetGroupVolume(scene, MenuSceneDb);

        engine::GameObject* musicObject = Keep(engine::GameObject::Create("TitleMusic"));
        auto* titleMusic = musicObject->AddComponent<engine::AudioSource>();
        titleMusic->set_clip(Clip(TitleMusicPath));
        titleMusic->set_loop(true);
        titleMusic->set_outputAudioMixerGroup(tracks);

        // Made inactive so that its Awake, which takes the audio sources of
        // its object, runs once the scene's references are set.
        shell_ = Keep(engine::GameObject::Create("GameManager"));
        shell_->SetActive(false);
        shell_->AddComponent<engine::AudioSource>();
        shell_->AddComponent<engine::AudioSource>();
        manager_ = shell_->AddComponent<GameManager>();
        manager_->SetMixerGroups({{"Scene", scene, true, true}, {"UI", ui, true, false}});
        manager_->SetMixer(music, open, closed);
        manager_->SetSceneRoot(playArea_);
        manager_->SetContentText(content);
        manager_->SetTitleMusic(titleMusic);
        manager_->SetFadeImage(fadeImage);
        manager_->SetSlideShowGraphic(titleImage);
        manager_->SetGameMenu(menu);
        ConnectGameScreen(screenParts, manager_, menu);
        manager_->SetCredits(endingCredits_, menuCredits);
        auto* openSound = shell_->AddComponent<RandomClipPlayer>();
        openSound->SetClips({Clip(MenuOpenClip)});
        auto* closeSound = shell_->AddComponent<RandomClipPlayer>();
        closeSound->SetClips({Clip(MenuCloseClip)});
        manager_->SetMenuSounds(openSound, closeSound);
        // The ending's screen overlay, hidden until the scene gives it a
        // strength.
        // It covers the whole screen, above everything else on the canvas.
        engine::GameObject* overlay = engine::GameObject::CreateWithRect("ScreenOverlay", screen->transform());
        auto* overlayRect = static_cast<engine::RectTransform*>(overlay->transform());
        overlayRect->set_anchorMin({0.0f, 0.0f});
        overlayRect->set_anchorMax({1.0f, 1.0f});
        overlayRect->set_sizeDelta({0.0f, 0.0f});
        overlay->AddComponent<engine::Image>()->set_raycastTarget(false);
        manager_->SetOverlayEffect(overlay->AddComponent<ScreenOverlayEffect>());
        overlay->SetActive(false);
        shell_->SetActive(true);
        // After the game manager's Awake has loaded the string table, so the
        // menu's labels find their texts.
        BuildGameMenuScreen(menu, {HeadlessPlayAreaSize, HeadlessPlayAreaSize});
    }

    // Play entered: the pointer rests off the board, and script points count
    // from the grid's corner in the controller's panel.
    void EnterPlay() {
        source_ = playArea_->GetComponent<BoardGestureSource>();
        const engine::Vector2 view = DocumentElement::ViewSizeVector;
        gridOrigin_ = BoardLayout(2, 2, view.x, view.y).GetGridRect(*controller_).position();
        MovePointer(ParkedPointer, ParkedPointer, false);
        // The first playable frame is the one after the title's last.
        engine::Player::RunFrame();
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
                // The script reader keeps waits far below the int range;
                // the sum is taken wide all the same.
                const auto frames = (static_cast<long long>(step.milliseconds) + HeadlessFrameMs - 1) / HeadlessFrameMs;
                engine::Player::RunFrames(static_cast<int>(frames));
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
            case ScriptStepKind::Screenshot:
                // One frame, drawn and written as it ends.
                engine::ScreenCapture::CaptureScreenshot((options_.screenshots / step.file).string());
                engine::Player::RunFrame();
                break;
            case ScriptStepKind::Key:
                // Down for one frame, as the window's key would be; the
                // release reaches the game with the next step's frame.
                engine::Input::SetKey(static_cast<engine::KeyCode>(step.key), true);
                engine::Player::RunFrame();
                engine::Input::SetKey(static_cast<engine::KeyCode>(step.key), false);
                break;
            case ScriptStepKind::Chapter:
                // As the menu's chapter row does it.
                if (step.chapter < 0) {
                    manager_->JumpToFinale();
                } else {
                    manager_->JumpToChapter(step.chapter);
                }
                break;
        }
    }

    // A save takes no frame: it captures the scene as the last step left it.
    // A named one goes through the menu's save.
    void Save(const ScriptStep& step) {
        bool written = false;
        if (step.slot.empty()) {
            written = controller_->Autosave();
        } else if (controller_->GetMode() != SceneMode::Ending) {
            GameManager::SaveByName(step.slot);
            written = SceneController::SaveExists(step.slot);
        }
        if (written) return;
        err_ << "game: line " << step.line << ": nothing was saved";
        if (controller_->GetMode() == SceneMode::Ending) err_ << " (the ending is never saved)";
        err_ << "\n";
    }

    // A named save loads as the menu's load does it (the load, one scene
    // tick, the menu closed); the autosave as the start-up does.
    void Load(const ScriptStep& step) {
        const std::string_view name = step.slot.empty() ? SceneController::AutosaveName() : step.slot;
        if (!SceneController::SaveExists(name)) {
            err_ << "game: line " << step.line << ": there is no save \"" << name << "\"; the board stays\n";
            return;
        }
        if (!step.slot.empty()) {
            GameManager::LoadSaveByName(step.slot);
            return;
        }
        const bool loaded = controller_->LoadAutosave();
        if (!loaded) {
            err_ << "game: line " << step.line << ": the save \"" << name << "\" could not be loaded; the board stays\n";
            return;
        }
        controller_->Tick();
    }

    const HeadlessPlayerOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    DocumentElement* document_ = nullptr;
    // Per step of the script, the panel a draw step names; null for others.
    std::vector<const NodeDefinition*> drawn_;
    std::vector<engine::Ref<engine::GameObject>> objects_;
    engine::Ref<engine::AudioMixer> mixer_;
    engine::GameObject* shell_ = nullptr;
    CreditsRoll* endingCredits_ = nullptr;
    GameManager* manager_ = nullptr;
    engine::GameObject* playArea_ = nullptr;
    BoardGestureSource* source_ = nullptr;
    SceneController* controller_ = nullptr;
    engine::Vector2 gridOrigin_{0.0f, 0.0f};
    engine::Canvas* canvas_ = nullptr;
    engine::Canvas* creditsCanvas_ = nullptr;
    int scaleCallback_ = 0;
    int renderCallback_ = 0;
    engine::Window* window_ = nullptr;
    engine::GlRenderer* renderer_ = nullptr;
    engine::RenderFrame frame_;
    std::chrono::steady_clock::time_point nextFrame_;
    // Errors logged from the start of play on.
    std::optional<engine::LogCapture> playLog_;
};

}  // namespace

int RunHeadlessPlayer(const HeadlessPlayerOptions& options, std::ostream& out, std::ostream& err) {
    Session session(options, out, err);
    return session.Run();
}

struct HeadlessGame::Impl {
    Impl(const HeadlessPlayerOptions& options, std::ostream& out, std::ostream& err) : session(options, out, err) {}
    Session session;
};

HeadlessGame::HeadlessGame(const HeadlessPlayerOptions& options, std::ostream& out, std::ostream& err)
    : options_(options), impl_(std::make_unique<Impl>(options_, out, err)) {}

HeadlessGame::~HeadlessGame() = default;

bool HeadlessGame::Start() { return impl_->session.Start(); }

void HeadlessGame::RunFrame() { impl_->session.DrawnFrame(); }

int HeadlessGame::Finish() { return impl_->session.Finish(); }

}  // namespace game
