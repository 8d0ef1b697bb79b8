// The data layer's hot paths: parsing a large catalogue, saving the whole player document, and
// looking up a text. Run build/bin/bench-data; set TMPDIR to measure the save on another disk.
#include "game/data/Csv.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"
#include "tests/data/GameTestEnvironment.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Has to stay above 1234, because lookUpText asks for TID_TEXT_1234 in a table built from this
// count.
constexpr int kTextRows = 2000;

std::string textTable() {
    std::string text = "TID,CN,EN\r\n";
    for (int row = 0; row < kTextRows; ++row) {
        const std::string n = std::to_string(row);
        // The doubled backslash writes a backslash and an n into the text, not a line break, so a
        // record stays on one physical line ended by \r\n.
        text += "TID_TEXT_" + n + ",第" + n + "条文字，带一些内容\\n和换行,The English text number " + n +
                " with a few words\\nand a line break\r\n";
    }
    // The one record with quoted fields: commas inside the quotes and doubled quotes, which the
    // plain rows above leave untested.
    text += "TID_QUOTED,\"引号, 逗号\",\"A \"\"quoted\"\", comma text\"\r\n";
    return text;
}

void parseTextTable(benchmark::State& state) {
    const std::string text = textTable();
    for (auto _ : state) {
        // A new table per iteration, so no parse builds on the rows of the one before.
        Csv table;
        table.parse(text);
        benchmark::DoNotOptimize(table.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    // The 2000 generated rows plus the header and the quoted row: 2002.
    state.counters["rows"] = kTextRows + 2;
}
BENCHMARK(parseTextTable)->Unit(benchmark::kMicrosecond);

// A document with every key of the player's progress set.
void fillDocument(UserData& data) {
    data.addMaxHPCap(2);
    data.setHP(7);
    data.setLastLostHPTime(1700000123.5);
    data.setCheckedPlayerID(1);
    for (int id = 1; id <= 6; ++id) {
        data.setPlayerWatchedVideos(id, id * 2);
        data.unlockPlayer(id);
    }
    data.setHighScore(1, 123456);
    data.setThemesColor(4);
    data.setReceiveScoreRewardsTag(3);
    data.setClearUpTwoTag(2);
    data.setClearUpThreeTag(2);
    data.setClearUpFourTag(2);
    data.setClearUpTwoNum(150);
    data.setClearUpThreeNum(60);
    data.setClearUpFourNum(12);
    data.setAccumulativeSynthesisTag(4);
    data.setAccumulativeSynthesisMax(2400);
    data.setUserUnlockThemesNum(6);
    data.setIsReceiveAllThemes();
    data.setIsConcernWechat();
    data.setUserAdsTime();
    data.setAccessGameTime();
}

void saveUserData(benchmark::State& state) {
    testsupport::GameTestEnvironment env;
    UserData& data = *UserData::getInstance();
    // Filled once, ahead of the loop, so the timing covers record() alone.
    fillDocument(data);
    for (auto _ : state) {
        data.record();
    }
    // Taken after the loop, so turning the document into text costs the measurement nothing.
    state.counters["document_bytes"] = static_cast<double>(data.document().toStyledString().size());
}
BENCHMARK(saveUserData)->Unit(benchmark::kMicrosecond);

void lookUpText(benchmark::State& state) {
    testsupport::GameTestEnvironment env;
    env.writeAsset("texts.csv", textTable());
    // The first lookup happens untimed, after the table is written, so one-time work it may
    // trigger stays out of the figure.
    benchmark::DoNotOptimize(TextMgr::VALUE("TID_TEXT_0"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextMgr::VALUE("TID_TEXT_1234"));
    }
}
BENCHMARK(lookUpText);

} // namespace
