/*
 * Sets up and drives the game that the ads tests share. The constructor gives the run its own
 * asset folder, loads a small console scene, records the facade's notices and plays one frame.
 * Tests then call StartAds to load adverts and use Run or RunUntil to move time on in fixed steps.
 * Results are read back from the console text, the recorded engine events and the event file in
 * the save folder.
 */
#include "AdsFixture.h"

#include <fstream>

#include "assets/AssetStore.h"
#include "game/GameFlowComponents.h"
#include "game/Stats.h"
#include "scenefile/SceneFile.h"
#include "services/AnalyticsSdks.h"
#include "services/CoreConfig.h"
#include "services/OutTo.h"

namespace vb::test {
namespace {

// The console with its panel, label and one channel button.
constexpr const char* kScene = R"({ "objects": [
  { "name": "services", "components": [ { "type": "TimerCall" } ] },
  { "name": "console", "components": [ { "type": "Canvas" },
      { "type": "OutTo", "m_buttons": "#console/buttons", "m_core": "#console/core", "m_text": "#console/core/text" } ],
    "children": [
      { "name": "core", "children": [ { "name": "text", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] },
      { "name": "buttons", "components": [ { "type": "RectTransform" } ],
        "children": [ { "name": "btn", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ] } ] } ] } ] })";

}  // namespace

AdsTest::AdsTest() {
    RegisterAllGameComponents();
    // The rules with their built-in defaults: the SDK settings of the assets, but not the shipped tuning
    // under the settings these tests download.
    AssetStore& assets = run.world().Service<AssetStore>();
    // The current root is the source of the copy, so the store may be pointed at the new folder
    // only after the file is there.
    const std::filesystem::path own = folder / "assets";
    std::filesystem::create_directories(own / "config");
    std::filesystem::copy_file(assets.Root() / CoreConfig::kAssetPath, own / CoreConfig::kAssetPath);
    assets.SetRoot(own);
    Stats::Instance();  // the first start is now: the day count starts here
    const LoadResult loaded = LoadSceneText(run.world(), kScene, "ads-test.json");
    // ASSERT macros return from the function and cannot be used in a constructor, hence EXPECT
    // with the first load error as its message.
    EXPECT_TRUE(loaded.ok) << (loaded.errors.empty() ? std::string() : loaded.errors.front());
    ADs::SetDevelopmentMode(false);
    // Subscribing here, before a test can start the facade, puts even the first notice into the
    // vectors.
    ADs::AdShown().Subscribe([this](bool rewarded) { shownNotices.push_back(rewarded); });
    ADs::AdHidden().Subscribe([this](bool rewarded) { hiddenNotices.push_back(rewarded); });
    run.world().Frame(kStep);
}

void AdsTest::StartAds(ADType adType, bool showBannerAuto) {
    ADs::Init(adType, showBannerAuto);
    // A timeout prints the console text. The assertion leaves only this helper, not the test that
    // called it.
    ASSERT_TRUE(RunUntil(10, [] { return ADs::HasRewardedVideo() && ADs::HasInterstitial(); }))
        << "the network did not load its adverts:\n"
        << Console();
}

void AdsTest::Run(double seconds) {
    // The small margin stops a rounded sum just below the limit from adding a frame: Run(0.2)
    // plays four frames, at t = 0, 0.05, 0.1 and 0.15.
    for (double t = 0; t < seconds - 1e-6; t += kStep) run.world().Frame(kStep);
}

// The condition is tested before each frame and once more after the last one, so a condition that
// already holds costs no frame.
bool AdsTest::RunUntil(double seconds, const std::function<bool()>& done) {
    for (double t = 0; t < seconds; t += kStep) {
        if (done()) return true;
        run.world().Frame(kStep);
    }
    return done();
}

std::string AdsTest::Console() const {
    const OutTo* console = OutTo::Instance();
    return console ? console->GetStr(0) : std::string();
}

int AdsTest::ConsoleCount(std::string_view line) const {
    int count = 0;
    const std::string text = Console();
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        // On a last line without a newline, end is npos and substr clamps the length to the rest
        // of the text.
        if (std::string_view(text).substr(start, end - start) == line) ++count;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return count;
}

std::vector<EventParams> AdsTest::Events(std::string_view name) const {
    std::vector<EventParams> out;
    for (const auto& e : AnalyticsSdks::Instance().EngineEvents())
        if (e.name == name) out.push_back(e.params);
    return out;
}

std::vector<nlohmann::json> AdsTest::FunnelEvents(std::string_view name) const {
    std::vector<nlohmann::json> out;
    // If the file cannot be opened, the loop does not run and the result is empty. A line that is
    // not valid JSON throws and fails the test.
    std::ifstream in(folder / AnalyticsSdks::kEventFile);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line);
        if (j["channel"] == AnalyticsSdks::kFunnelChannel && j["event"] == name) out.push_back(j);
    }
    return out;
}

int AdsTest::IntParam(const EventParams& params, std::string_view name) {
    const EventValue* v = FindEventParam(params, name);
    // The odd default keeps a missing parameter apart from a real 0, such as "has" = 0.
    return v ? v->AsInt() : -999;
}

}  // namespace vb::test
