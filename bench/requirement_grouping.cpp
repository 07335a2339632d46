// How long the requirement section takes to group 300 candidates, the
// figure that decides whether building the section once per published
// document is enough. The grouping compares every new item with every
// member of every group and checks merged groups pair by pair, so its worst
// case is cubic; the cases below time a typical course list and that worst
// case.
//
//   DistinctItems   300 items of ten courses that share no passage: every
//                   item is judged against every group, none join
//   OneObligation   300 items of one course naming one obligation: each
//                   joins the one growing group, checked against every
//                   member (the cubic case)
//   SectionModel    the whole section model for the 300 distinct items
//
// Build: target requirement_grouping_bench (not part of the normal build);
// not a test.
// Run:   build/bench/requirement_grouping_bench --benchmark_repetitions=5
//        --benchmark_report_aggregates_only=true    (quote the medians)
#include "core/ui_language_preference.h"
#include "requirements/views/display_grouping.h"
#include "requirements/views/requirement_section_model.h"

#include <benchmark/benchmark.h>

#include <string>

namespace fw::bench {
namespace {

Json candidate(int index, int courses, const std::string& passage)
{
    const std::string id = "item-" + std::to_string(index);
    const std::string course = "course-" + std::to_string(index % courses);
    const Json place = {{"source_id", "src-" + course}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"}};
    Json requirement = place;
    requirement.update({{"relation_type", "DIRECT"}, {"field", "requirement"}, {"excerpt", passage},
                        {"located_block_text", "Week notes. " + passage + ". Late work loses points."}});
    Json name = place;
    name.update({{"relation_type", "DIRECT"}, {"field", "name"}, {"excerpt", "Lab Report"}});
    return {{"id", id}, {"course_id", course}, {"kind_candidate", "SUBMISSION"}, {"name", "Lab Report"},
            {"evidence", {requirement, name}}, {"student_presentation", {{"provenance", {{"evidence", {place}}}}}}};
}

JsonList distinctItems()
{
    JsonList items;
    for (int i = 0; i < 300; ++i)
        items.push_back(candidate(i, 10, "Submit lab report " + std::to_string(i)));
    return items;
}

JsonList oneObligation()
{
    JsonList items;
    for (int i = 0; i < 300; ++i)
        items.push_back(candidate(i, 1, "Submit the lab report"));
    return items;
}

void DistinctItems(benchmark::State& state)
{
    const JsonList items = distinctItems();
    for (auto _ : state)
        benchmark::DoNotOptimize(RequirementDisplayGrouping::groups(items));
}

void OneObligation(benchmark::State& state)
{
    const JsonList items = oneObligation();
    for (auto _ : state)
        benchmark::DoNotOptimize(RequirementDisplayGrouping::groups(items));
}

void SectionModel(benchmark::State& state)
{
    const Json document = {{"items", distinctItems()}, {"display_timezone", "Asia/Shanghai"},
                           {"display_reference_time", "2026-03-01T00:00:00Z"}};
    UILanguagePreference chinese(nullptr);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildRequirementSectionModel(document, false, chinese, now));
}

} // namespace

BENCHMARK(DistinctItems)->Unit(benchmark::kMillisecond);
BENCHMARK(OneObligation)->Unit(benchmark::kMillisecond);
BENCHMARK(SectionModel)->Unit(benchmark::kMillisecond);

} // namespace fw::bench

BENCHMARK_MAIN();
