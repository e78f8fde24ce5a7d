#include "content/ContentLoadJob.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/ChildListReader.h"
#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using List = DocumentElement::List;

// Stands in for the item kinds of the level's lists; a count, when given,
// must be a number.
class Item : public ContentElement {
public:
    std::string_view GetElementName() const override { return "item"; }
    bool ParseAttributes(Attributes& attributes) override {
        const bool ok = ContentElement::ParseAttributes(attributes);
        TryGetInt(attributes, "count", count_);
        return ok;
    }

private:
    std::int32_t count_ = 0;
};

std::string ItemXml(const char* name) {
    return std::string("<item name=\"") + name + "\" id=\"" + name + "\" format=\"1\"/>";
}

std::string PanelXml(const std::string& name) {
    return "<panel name=\"" + name + "\" id=\"" + name +
           "\" format=\"1\" content=\"c\" animated=\"true\" flag-b=\"false\"/>";
}

// A root element with every required attribute, around the given children.
std::string Level(const std::string& children, const std::string& attributes = {}) {
    return "<level id=\"level\" name=\"level\" format=\"1\" text-a=\"Title\" text-b=\"Subtitle\"\n"
           "       start=\"p1\" prologue-goal=\"g0\" board-goal=\"g1\"" +
           attributes + ">\n" + children + "</level>";
}

const std::string kGoodLevel = Level("  <panels>" + PanelXml("p1") + PanelXml("p2") +
                                     "</panels>\n"
                                     "  <list-b>" + ItemXml("g0") + "</list-b>\n"
                                     "  <list-c>" + ItemXml("g1") + "</list-c>\n");

// A host object for the job on a fresh engine, with the level's item kinds
// installed; runs the job's routine frame by frame.
class ContentLoadJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        for (List list : {List::ListB, List::ListC, List::BoardImages, List::Variants}) {
            DocumentElement::SetItemFactory(list, &ChildListReader::CreateAndRead<Item>);
        }
        host_ = engine::GameObject::Create("GameManager");
        job_ = host_->AddComponent<ContentLoadJob>();
    }
    void TearDown() override {
        engine::Player::Reset();
        for (List list : {List::ListB, List::ListC, List::BoardImages, List::Variants}) {
            DocumentElement::SetItemFactory(list, {});
        }
        ContentElement::ClearRegistry();
    }

    // Runs the routine to its end (frames in which the worker parses
    // included); false when it has not ended after many frames.
    bool Load(const std::string& text, int maxFrames = 100000) {
        engine::Coroutine routine = job_->StartCoroutine(job_->LoadRoutine(text, "level.xml"));
        frames_ = 0;
        while (routine.IsRunning() && frames_ < maxFrames) {
            engine::Player::RunFrame();
            ++frames_;
        }
        return !routine.IsRunning();
    }

    engine::GameObject* host_ = nullptr;
    ContentLoadJob* job_ = nullptr;
    int frames_ = 0;
};

TEST_F(ContentLoadJobTest, AGoodDocumentGivesItsValidatedRegisteredRoot) {
    LogCapture log;
    ASSERT_TRUE(Load("<?xml version=\"1.0\"?>\n<!-- before -->\n" + kGoodLevel + "\n<!-- after -->\n"));
    EXPECT_FALSE(job_->IsBusy());
    std::shared_ptr<DocumentElement> root = job_->GetResult();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetListA().size(), 2u);
    EXPECT_EQ(root->GetRefA(), root->GetListA()[0].get());
    EXPECT_EQ(ContentElement::FindById("p2"), root->GetListA()[1].get());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // One line announcing the root, one for the comment after it (the
    // declaration and the comment before the root are passed over).
    EXPECT_TRUE(log.Contains("level.xml, line 3: reading the document root: level", LogLevel::Info));
    EXPECT_TRUE(log.Contains("level.xml, line 9: node outside the document root ignored: Comment",
                             LogLevel::Info));
    EXPECT_EQ(log.Count(), 2);
}

TEST_F(ContentLoadJobTest, TheBundledDemoLevelLoads) {
    std::ifstream file(std::string(GAME_SOURCE_DIR) + "/data/resources/content/main.xml");
    ASSERT_TRUE(file) << "the demo level is missing";
    std::stringstream text;
    text << file.rdbuf();
    // The demo's own item kinds, not the probe items of the other tests.
    for (List list : {List::ListB, List::ListC, List::BoardImages, List::Variants}) {
        DocumentElement::SetItemFactory(list, {});
    }
    LogCapture log;
    ASSERT_TRUE(Load(text.str()));
    ASSERT_NE(job_->GetResult(), nullptr);
    EXPECT_EQ(job_->GetResult()->GetName(), "demo-level");
    // Without the game's behaviours registered (the scene's start-up does
    // that) its bindings have none; nothing else is reported.
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level == LogLevel::Info) continue;
        EXPECT_EQ(line.level, LogLevel::Warning) << line.text;
        EXPECT_NE(line.text.find("no behaviour class named"), std::string::npos) << line.text;
    }
}

TEST_F(ContentLoadJobTest, AContentErrorOnTheWorkerEndsTheLoadWithoutAResult) {
    LogCapture log;
    const std::string text = Level("  <panels>" + PanelXml("p1") +
                                   "</panels>\n"
                                   "  <list-b><item id=\"g0\" format=\"1\" count=\"twelve\"/></list-b>\n");
    ASSERT_TRUE(Load(text)) << "the routine must end: start-up waits for it";
    EXPECT_FALSE(job_->IsBusy());
    EXPECT_EQ(job_->GetResult(), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("level.xml, line 4", LogLevel::Error)) << "the line of the bad value";
    EXPECT_EQ(ContentElement::FindById("p1"), nullptr) << "the partial tree is gone";
}

TEST_F(ContentLoadJobTest, DocumentsWithoutAUsableRootGiveNoResultAndOneErrorLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* errorFragment;
    };
    const Case cases[] = {
        {"empty text", "", "level.xml"},
        {"white space only", "  \n ", "level.xml"},
        {"broken XML", Level("  <panels>" + PanelXml("p1") + "\n"), "level.xml, line"},
        {"root without its required attributes",
         "<level id=\"level\" format=\"1\">\n  <panels>" + PanelXml("p1") + "</panels>\n</level>",
         "level.xml, line 1: the document root could not be read: level"},
        {"wrong root name", "<chapter id=\"c\" format=\"1\"/>",
         "level.xml, line 1: the document root could not be read: chapter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentElement::ClearRegistry();
        job_ = host_->AddComponent<ContentLoadJob>();
        LogCapture log;
        ASSERT_TRUE(Load(c.text));
        EXPECT_FALSE(job_->IsBusy());
        EXPECT_EQ(job_->GetResult(), nullptr);
        // The loader's one line, after whatever the reader said of the cause.
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(c.errorFragment, LogLevel::Error));
    }
}

TEST_F(ContentLoadJobTest, AfterAFailedRootNoNestedElementIsTakenForTheRoot) {
    LogCapture log;
    // The outer root lacks its texts; the nested element of the root's name
    // is complete, but it lies inside the failed root.
    const std::string text =
        "<level id=\"outer\" format=\"1\" start=\"p1\" prologue-goal=\"g0\" board-goal=\"g1\">\n"
        "  <panels>\n" +
        Level("") + "\n  </panels>\n</level>\n";
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(job_->GetResult(), nullptr);
    EXPECT_TRUE(log.Contains("level.xml, line 1: the document root could not be read: level", LogLevel::Error));
    EXPECT_FALSE(log.Contains("line 3: reading the document root"));
}

TEST_F(ContentLoadJobTest, ElementsAfterTheRootAreLoggedAndTheFirstRootKept) {
    LogCapture log;
    // The worker reads on past the root; a second top-level element is not
    // well-formed XML, so the lines that follow the root are comments and
    // processing instructions.
    ASSERT_TRUE(Load(kGoodLevel + "\n<?editor keep?>\n<!-- a -->\n"));
    ASSERT_NE(job_->GetResult(), nullptr);
    EXPECT_EQ(job_->GetResult()->GetName(), "level");
    EXPECT_TRUE(log.Contains("node outside the document root ignored: ProcessingInstruction editor"));
    EXPECT_TRUE(log.Contains("node outside the document root ignored: Comment"));
}

TEST_F(ContentLoadJobTest, TheRoutineEndsTheFrameAfterTheWorkerAndOnlyOnce) {
    ASSERT_TRUE(Load(kGoodLevel));
    EXPECT_GE(frames_, 1);
    LogCapture log;
    ASSERT_TRUE(Load(kGoodLevel));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one load per job";
    EXPECT_NE(job_->GetResult(), nullptr) << "the first result stays";
}

TEST_F(ContentLoadJobTest, AJobDestroyedWhileItsWorkerReadsWaitsForIt) {
    std::string panels;
    for (int i = 0; i < 2000; ++i) panels += PanelXml("p" + std::to_string(i));
    engine::Coroutine routine =
        job_->StartCoroutine(job_->LoadRoutine(Level("<panels>" + panels + "</panels>"), "big.xml"));
    engine::Player::RunFrame();  // the worker starts at the end of this frame
    engine::Object::DestroyImmediate(host_);
    EXPECT_FALSE(routine.IsRunning());
}

TEST_F(ContentLoadJobTest, LoadNowReadsOnTheCallingThread) {
    LogCapture log;
    std::shared_ptr<DocumentElement> root = ContentLoadJob::LoadNow(kGoodLevel, "level.xml");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ContentElement::FindById("g1"), root->GetListC()[0].get());
    EXPECT_EQ(ContentLoadJob::LoadNow("<level id=\"l\" format=\"1\"/>", "bad.xml"), nullptr);
    // The loader's own line stays at information level there; the reader's
    // reason is an error like any content error.
    EXPECT_TRUE(log.Contains("bad.xml, line 1: the document root could not be read: level", LogLevel::Info));
    EXPECT_TRUE(log.Contains("bad.xml, line 1: Missing or invalid attributes", LogLevel::Error));
}

}  // namespace
}  // namespace game
