// Reading speed of the XML pull reader over a generated content-like document
// of about 1 MB: nested elements with several attributes, comments, text and
// white space, read node by node with every attribute taken.
#include "engine/XmlReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds the text on the first call and returns the same static string afterwards, so the
// reference stays valid for the rest of the run.
const std::string& Document() {
    static const std::string text = [] {
        std::string t = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Document id=\"root\">\n";
        int n = 0;
        // The size is tested only between panels, so the text ends slightly above 1,000,000 bytes
        // and no Node is cut short.
        while (t.size() < 1'000'000) {
            t += "  <!-- panel " + std::to_string(n) + " -->\n";
            t += "  <Node id=\"node" + std::to_string(n) +
                 "\" name=\"Panel &amp; frame\" rect=\"0;0;350.5;350.25\" flag=\"true\">\n";
            for (int k = 0; k < 4; ++k) {
                t += "    <Sprite id=\"s" + std::to_string(n) + "_" + std::to_string(k) +
                     "\" frame=\"frames/panel_" + std::to_string(k) +
                     "\" color=\"-2130771904\" ease=\"SineInOut\"/>\n";
            }
            t += "    <Text>Some text for panel " + std::to_string(n) + "</Text>\n";
            t += "  </Node>\n";
            ++n;
        }
        t += "</Document>\n";
        return t;
    }();
    return text;
}

void BM_ReadDocument(benchmark::State& state) {
    // Fetched before the timed loop, which keeps the generation of the text out of the
    // measurement.
    const std::string& text = Document();
    for (auto _ : state) {
        // The inner loop runs a reader to its end, so each pass needs a fresh one and its
        // construction is timed too.
        engine::XmlReader reader = engine::XmlReader::FromString(text, "bench.xml");
        std::size_t attributeBytes = 0;
        int nodes = 0;
        while (reader.Read()) {
            ++nodes;
            if (reader.NodeType() == engine::XmlNodeType::Element) {
                while (reader.MoveToNextAttribute()) attributeBytes += reader.Value().size();
                // Returns from the last attribute to its element before the next Read.
                reader.MoveToElement();
            }
            benchmark::DoNotOptimize(reader.LineNumber());
        }
        benchmark::DoNotOptimize(attributeBytes);
        benchmark::DoNotOptimize(nodes);
    }
    // Turns the time into throughput: 50 passes over 1,000,000 bytes count as 50,000,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

}  // namespace
