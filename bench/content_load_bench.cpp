// The main content load (parse, validate, register, build the model) of a
// generated 1 MB and 10 MB document beside a bare libxml2 text-reader walk of
// the same bytes, the two taking turns in every iteration so that both see the
// same machine. Counters: each one's MB/s, their ratio (load / walk; 1 or more
// means the load keeps up with the bare walk), and from one separate load with
// every allocation counted, the most heap the load held at once above where it
// started as a multiple of the document's size (libxml2's allocations
// included, the model too) and the allocations per registered element.
//
// The document is the demo level's panels, variants and board images copied
// with their own ids until the size is reached; the game's behaviour classes
// are registered first, as start-up registers them.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/HeapHighWater.h"
#include "content/ContentElement.h"
#include "content/ContentLoadJob.h"
#include "content/DocumentElement.h"
#include "content/tests/support/ReplicatedContent.h"
#include "engine/Debug.h"
#include "scene/ContentBehaviourRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string& Document(std::size_t bytes) {
    static std::map<std::size_t, std::string> made;
    auto found = made.find(bytes);
    if (found != made.end()) return found->second;
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/data/resources/content/main.xml", std::ios::binary);
    std::ostringstream demo;
    demo << in.rdbuf();
    return made.emplace(bytes, game::testing::ReplicateContent(demo.str(), bytes)).first->second;
}

// Every node read, its kind asked for: the least any reader of the document
// does.
int WalkWithTextReader(const std::string& text) {
    xmlTextReaderPtr reader =
        xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    int nodes = 0;
    while (xmlTextReaderRead(reader) == 1) {
        nodes += xmlTextReaderNodeType(reader) != 0;
    }
    xmlFreeTextReader(reader);
    return nodes;
}

// The load's information lines would be timed too; problems still show.
class QuietLog {
public:
    QuietLog()
        : previous_(engine::Debug::SetSink([](engine::LogLevel level, std::string_view line) {
              if (level != engine::LogLevel::Info) {
                  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
              }
          })) {}
    ~QuietLog() { engine::Debug::SetSink(std::move(previous_)); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    engine::Debug::Sink previous_;
};

struct LoadFigures {
    bool loaded = false;
    std::size_t panels = 0;
    long elements = 0;
    long peakBytes = 0;
    long allocations = 0;
};

// One load with every allocation counted (which slows it: the timed loads
// count nothing), the tree and the registry let go afterwards.
LoadFigures MeasureLoad(const std::string& text) {
    LoadFigures figures;
    const long registeredBefore = game::ContentElement::RegisteredCount();
    HeapHighWater::Start();
    std::shared_ptr<game::DocumentElement> root = game::ContentLoadJob::LoadNow(text, "main.xml");
    figures.peakBytes = HeapHighWater::Peak();
    figures.allocations = HeapHighWater::Allocations();
    HeapHighWater::Stop();
    figures.elements = game::ContentElement::RegisteredCount() - registeredBefore;
    if (root != nullptr) {
        figures.loaded = true;
        figures.panels = root->GetListA().size();
    }
    root.reset();
    game::ContentElement::ClearRegistry();
    return figures;
}

void BM_ContentLoadBesideTextReaderWalk(benchmark::State& state) {
    const std::string& text = Document(static_cast<std::size_t>(state.range(0)) * 1'000'000);
    // As start-up does before the first document: the bindings' classes are
    // known, so the load warns of none.
    game::RegisterContentBehaviours();
    QuietLog quiet;
    const LoadFigures figures = MeasureLoad(text);
    if (!figures.loaded) {
        state.SkipWithError("the generated document did not load");
        return;
    }
    double loadSeconds = 0;
    double walkSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(WalkWithTextReader(text));
        const Clock::time_point t1 = Clock::now();
        std::shared_ptr<game::DocumentElement> root = game::ContentLoadJob::LoadNow(text, "main.xml");
        const Clock::time_point t2 = Clock::now();
        benchmark::DoNotOptimize(root.get());
        root.reset();
        game::ContentElement::ClearRegistry();
        walkSeconds += std::chrono::duration<double>(t1 - t0).count();
        loadSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double megabytes = static_cast<double>(text.size()) / 1e6 * static_cast<double>(state.iterations());
    state.counters["load_MB/s"] = megabytes / loadSeconds;
    state.counters["walk_MB/s"] = megabytes / walkSeconds;
    state.counters["load/walk"] = walkSeconds / loadSeconds;
    state.counters["peak/doc"] = static_cast<double>(figures.peakBytes) / static_cast<double>(text.size());
    state.counters["panels"] = static_cast<double>(figures.panels);
    state.counters["elements"] = static_cast<double>(figures.elements);
    state.counters["allocs/element"] =
        static_cast<double>(figures.allocations) / static_cast<double>(std::max(1L, figures.elements));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ContentLoadBesideTextReaderWalk)
    ->Arg(1)
    ->Arg(10)
    ->ArgName("MB")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Counting libxml2's allocations must be set up before its first use.
const bool kCountingLibxml = [] {
    HeapHighWater::CountLibxml();
    return true;
}();

}  // namespace
