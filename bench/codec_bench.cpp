// The record codec on the paths every command takes: arguments decoded from a parsed value,
// bridge bodies decoded from text, results encoded and written.
#include <benchmark/benchmark.h>

#include "core/codec.hpp"

namespace {

struct Entry {
    std::string oid, summary, author_name;
    std::vector<std::string> parents;
    std::int64_t timestamp = 0;
    std::optional<std::string> note;
};
ORV_RECORD(Entry, field("oid", &Entry::oid), field("summary", &Entry::summary),
           field("author_name", &Entry::author_name), field("parents", &Entry::parents),
           field("timestamp", &Entry::timestamp), field("note", &Entry::note))

std::vector<Entry> sample(std::size_t n) {
    std::vector<Entry> v;
    for (std::size_t i = 0; i < n; ++i)
        v.push_back({std::string(40, 'a'),
                     "Fix the thing in module " + std::to_string(i),
                     "Some Author",
                     {std::string(40, 'b')},
                     1700000000 + static_cast<std::int64_t>(i),
                     std::nullopt});
    return v;
}

void EncodeAndWrite(benchmark::State& state) {
    auto entries = sample(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto text = orv::json::to_text(orv::codec::encode(entries));
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EncodeAndWrite)->Arg(1000)->Arg(10000);

void DecodeText(benchmark::State& state) {
    auto text = orv::json::to_text(orv::codec::encode(sample(static_cast<std::size_t>(state.range(0)))));
    for (auto _ : state) {
        auto v = orv::codec::decode_text<std::vector<Entry>>(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(DecodeText)->Arg(1000)->Arg(10000);

void ParseThenDecodeValue(benchmark::State& state) {
    auto text = orv::json::to_text(orv::codec::encode(sample(static_cast<std::size_t>(state.range(0)))));
    for (auto _ : state) {
        auto v = orv::codec::parse(text);
        auto d = orv::codec::decode_value<std::vector<Entry>>(*v);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ParseThenDecodeValue)->Arg(1000)->Arg(10000);

} // namespace
