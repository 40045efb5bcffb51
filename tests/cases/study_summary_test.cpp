// The summary of a study against values worked out by hand; the same
// summary whatever the order the cases arrive in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>

#include "cases/study_summary.h"

namespace velmora::cases {
namespace {

Json Line(double speed, double flow, std::vector<std::string> warnings = {}) {
    return Json{{"inputs", {{"blade", {{"shape", "plane"}}}, {"process", {{"speed", speed}}}}},
                {"flow_rate", flow},
                {"wet_coat_weight", nullptr},
                {"warnings", warnings}};
}

TEST(StudySummary, StatisticsOfFiveCasesByHand) {
    const Json inputs = Line(0, 0)["inputs"];
    StudySummary s(inputs, 6);
    // Flow 1..5 and a sixth case that failed.
    s.Add(0, Line(0.1, 3, {"The gap slope is 0.2, above 0.1: ..."}));
    s.Add(1, Line(0.2, 1));
    s.Add(2, Line(0.3, 5, {"The gap slope is 0.3, above 0.1: ...", "The lowest pressure is -2e5 Pa, below"}));
    s.Add(3, Line(0.4, 2));
    s.Add(4, Line(0.5, 4));
    s.Add(5, Json{{"inputs", {{"process", {{"speed", 0.6}}}}}, {"error", "The gap closes."}});
    const Json j = s.ToJson();
    EXPECT_EQ(j["cases"], 6);
    EXPECT_DOUBLE_EQ(j["failed"].get<double>(), 1.0 / 6);
    EXPECT_DOUBLE_EQ(j["warnings"]["The gap slope"].get<double>(), 2.0 / 6);
    EXPECT_DOUBLE_EQ(j["warnings"]["The lowest pressure"].get<double>(), 1.0 / 6);
    const Json& flow = j["figures"]["flow_rate"];
    EXPECT_EQ(flow["count"], 5);
    EXPECT_DOUBLE_EQ(flow["mean"].get<double>(), 3.0);
    EXPECT_DOUBLE_EQ(flow["sd"].get<double>(), std::sqrt(2.5));
    // h = 4 p between the sorted 1, 2, 3, 4, 5.
    EXPECT_DOUBLE_EQ(flow["p1"].get<double>(), 1.04);
    EXPECT_DOUBLE_EQ(flow["p5"].get<double>(), 1.2);
    EXPECT_DOUBLE_EQ(flow["p50"].get<double>(), 3.0);
    EXPECT_DOUBLE_EQ(flow["p95"].get<double>(), 4.8);
    EXPECT_DOUBLE_EQ(flow["p99"].get<double>(), 4.96);
    EXPECT_EQ(flow["min"], 1.0);
    EXPECT_EQ(flow["max"], 5.0);
    // The inputs count every case, the failed one too.
    const Json& speed = j["figures"]["process.speed"];
    EXPECT_EQ(speed["count"], 6);
    EXPECT_DOUBLE_EQ(speed["mean"].get<double>(), 0.35);
    EXPECT_FALSE(j["figures"].contains("blade.shape"));
    // No case with a value: counts 0 and no statistics.
    EXPECT_EQ(j["figures"]["wet_coat_weight"]["count"], 0);
    EXPECT_TRUE(j["figures"]["wet_coat_weight"]["mean"].is_null());
    // One value: no standard deviation, every percentile the value.
    StudySummary one(inputs, 1);
    one.Add(0, Line(1, 7));
    EXPECT_TRUE(one.ToJson()["figures"]["flow_rate"]["sd"].is_null());
    EXPECT_EQ(one.ToJson()["figures"]["flow_rate"]["p1"], 7.0);
}

TEST(StudySummary, TheSameBitsWhateverTheOrderOfArrival) {
    const std::size_t n = 5000;
    std::vector<Json> lines;
    std::mt19937_64 random(3);
    std::lognormal_distribution<double> draw(0.0, 2.0);
    for (std::size_t i = 0; i < n; ++i) lines.push_back(Line(draw(random), draw(random)));
    StudySummary inOrder(lines[0]["inputs"], n), shuffled(lines[0]["inputs"], n);
    for (std::size_t i = 0; i < n; ++i) inOrder.Add(i, lines[i]);
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    for (const std::size_t i : order) shuffled.Add(i, lines[i]);
    EXPECT_EQ(inOrder.ToJson().dump(), shuffled.ToJson().dump());
}

// A sweep's workers record their cases' numbers side by side and the sink
// counts each case's failure and warnings one at a time: the summary is
// that of the cases added one by one, in order.
TEST(StudySummary, RecordedFromSeveralThreadsAndCountedEqualsAdded) {
    const std::size_t n = 4000;
    std::vector<Json> lines;
    std::mt19937_64 random(11);
    std::lognormal_distribution<double> draw(0.0, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 7 == 3) {
            lines.push_back(Json{{"inputs", {{"process", {{"speed", draw(random)}}}}}, {"error", "No exit gap"}});
        } else {
            std::vector<std::string> w;
            if (i % 5 == 0) w.push_back("The gap slope is " + std::to_string(i) + ", above 0.1: ...");
            lines.push_back(Line(draw(random), draw(random), w));
        }
    }
    StudySummary added(lines[0]["inputs"], n), parallel(lines[0]["inputs"], n);
    for (std::size_t i = 0; i < n; ++i) added.Add(i, lines[i]);
    std::mutex lock;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = t; i < n; i += 4) {
                parallel.Record(i, lines[i]);
                std::vector<std::string> w;
                if (lines[i].contains("warnings"))
                    for (const Json& x : lines[i]["warnings"]) w.push_back(x.get<std::string>());
                const std::lock_guard<std::mutex> held(lock);
                parallel.Count(lines[i].contains("error"), w);
            }
        });
    for (std::thread& t : threads) t.join();
    const Json j = parallel.ToJson();
    EXPECT_EQ(j.dump(), added.ToJson().dump());
    EXPECT_EQ(j["failed"], Json(static_cast<double>((n + 3) / 7) / n)) << j.dump().substr(0, 400);
}

TEST(StudySummary, WarningKindIsTheTextBeforeItsNumber) {
    EXPECT_EQ(StudySummary::WarningKind("The reduced Reynolds number is 0.3, above 0.1: ..."), "The reduced Reynolds number");
    EXPECT_EQ(StudySummary::WarningKind("No number here."), "No number here.");
}

}  // namespace
}  // namespace velmora::cases
