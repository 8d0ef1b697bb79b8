// Damaged, hostile or missing input given to the real binary, one row each, every row with the
// outcome the player gets: a message, a fallback, and nothing lost.
#include "engine/platform/FileUtils.h"
#include "game/data/EncryptUtil.h"
#include "tests/reliability/GameProcess.h"
#include "tests/support/LogFaults.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reliability {
namespace {

// One row's private files and the run to be started on them. root must stay declared before data,
// because data's initialiser is built from it.
struct Sandbox {
    testsupport::TempDir root;
    std::filesystem::path data = root / "data";
    GameRun run;

    // Follows run.binary, so the answer changes once ownAssets() has pointed that at the installed
    // copy.
    std::filesystem::path assets() const { return run.binary.parent_path() / "assets"; }
    // Must come before any change to a file under assets(): until then that path lies beside the
    // original binary, not in this folder.
    void ownAssets() { run.binary = installWithOwnAssets(root / "install"); }
    // Goes through replaceFile, which removes the old entry first. In an installed asset tree that
    // entry is a link, so the shipped file behind it keeps its contents.
    void write(const std::filesystem::path& file, const std::string& contents) const {
        std::filesystem::create_directories(file.parent_path());
        replaceFile(file, contents);
    }
    // Encrypted as savedDocument() decrypts it, so the game gets a file it can decode and the row
    // tests the values inside.
    void writeDocument(const std::string& json) const {
        write(data / "userdata.dt", EncryptUtil::encrypt(json));
    }
    // A run before the one under test, on the same folder.
    void runOnce() const { runGame(run, root / "first-log.txt"); }
    // The peak memory of the same run on an empty folder: the floor the row is compared with.
    void measureFloor() {
        // A copy, so the row's own run keeps its data folder. The last argument is taken to be the
        // value of --data-dir, so a row has to call this before it appends arguments of its own.
        GameRun plain = run;
        plain.args.back() = (root / "plain-data").string();
        floorMegabytes = runGame(plain, root / "plain-log.txt").peakMegabytes();
    }
    // Negative until measured, and also when the plain run printed no peak figure. Rows that use
    // it check for a value above zero first.
    double floorMegabytes = -1.0;
    // The bot plays until `screen` shows, then the run is ended with SIGTERM.
    void playUntil(const std::string& screen) {
        // Appended rather than assigned, so the language, seed and data folder set by the test
        // body stay in force.
        run.args.insert(run.args.end(), {"--autoplay", "1"});
        // runGame looks for this text in the output and sends its signal once, when it first
        // appears. A screen that never comes leaves result.terminated false.
        run.terminateWhen = "autoplay: screen " + screen;
    }
    // The players' first game plays the tutorial: the bot reaching it shows that Start works.
    void playUntilTheTutorial() { playUntil("GameGuideUI"); }
    void playUntilTheMenu() { playUntil("GameStart"); }
    // A player past the tutorial, so that Start opens the game screen at once.
    void pastTheTutorial() const { write(data / "settings.json", R"({"IS_ONEGAME": false})"); }
};

// One case of the table. prepare changes the sandbox before the process starts, and check sees the
// folder and the log after it has ended. exitCode stays 0 unless the row names another.
struct Row {
    const char* name;
    const char* outcome;
    std::function<void(Sandbox&)> prepare;
    std::function<void(const Sandbox&, const GameResult&)> check;
    int exitCode = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Row's namespace.
// Without it a failure would print the row as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

std::string text(const std::filesystem::path& file) {
    return engine::readWholeFile(file).value_or("<none>");
}

// Reads the launch counter the game saved. A missing or undecodable document gives -1, and an
// object without the counter gives 0, so an expected 1 or 2 also proves that a readable file was
// written.
int launches(const std::filesystem::path& dataDir) {
    const auto document = savedDocument(dataDir);
    return document && document->isObject() ? (*document).get("accessGameTime", 0).asInt() : -1;
}

// Gives a process id that belonged to a real process which is now gone. The child leaves through
// _exit, so it neither runs the test program's exit handlers nor flushes output buffers copied
// from it. Waiting for it matters too: an unreaped child would still hold its id.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

// A table with an empty line after its second line: a parse that stops at line 3. The bot plays
// until the table is read (the first screen that reads it logs the fault), or to its end when the
// fault goes unsaid. ("player.csv" is read by the themes screen and by an unlock; the loader's log is
// tested on it in the data tests.)
Row damagedTable(const char* name, const char* file) {
    return {name, "the rows before the fault are used, and the fault is logged with the file and line",
            [file](Sandbox& box) {
                // Has to precede the reads and writes below, which go through assets().
                box.ownAssets();
                box.pastTheTutorial();
                box.run.args.insert(box.run.args.end(), {"--autoplay", "1"});
                box.run.terminateWhen = std::string("csv: ") + file + " line 3: ";
                // Longer than the common limit, since the bot may have to play for a while before
                // a screen reads the table.
                box.run.deadline = std::chrono::seconds(300);
                const std::string shipped = text(box.assets() / file);
                const size_t secondLineEnd = shipped.find("\r\n", shipped.find("\r\n") + 2) + 2;
                box.write(box.assets() / file,
                          shipped.substr(0, secondLineEnd) + "\r\n" + shipped.substr(secondLineEnd));
            },
            [](const Sandbox&, const GameResult& result) {
                // The flag is set only when the awaited text was seen, and here that text is the
                // fault message itself.
                EXPECT_TRUE(result.terminated) << "the fault was logged";
            }};
}

// A row for a saved theme choice. Reaching the tutorial is not enough: the log must also be free
// of fault lines, which is how a theme with missing pieces would show.
Row themeRow(const char* name, const char* document) {
    return {name, "the default theme is shown: nothing the game asks for is missing",
            [document](Sandbox& box) {
                box.writeDocument(document);
                box.playUntilTheTutorial();
            },
            [](const Sandbox&, const GameResult& result) {
                EXPECT_TRUE(result.terminated);
                EXPECT_THAT(testsupport::faultLines(result.lines), ::testing::IsEmpty());
            }};
}

// A row for a signal that asks the game to end. The exit code of 0 is checked by the test body,
// which also requires that the process was not killed by the signal, so the game has to catch it
// and leave by itself.
Row signalRow(const char* name, int signal) {
    return {name, "the run ends as a quit does: progress saved, the run's figures printed, exit 0",
            [signal](Sandbox& box) {
                // Set here instead of through playUntil, which would ask for a single round of
                // autoplay. The large figure leaves the bot with play ahead of it when the signal
                // comes.
                box.run.args.insert(box.run.args.end(), {"--autoplay", "100000"});
                box.run.terminateWhen = "autoplay: screen GameStart";
                box.run.terminateSignal = signal;
                box.run.deadline = std::chrono::seconds(60);
            },
            [signal](const Sandbox& box, const GameResult& result) {
                EXPECT_TRUE(result.terminated);
                EXPECT_TRUE(result.logHas("sixfold: ended by signal " + std::to_string(signal)));
                // The figures must be the very last line, so nothing may be logged after them. The
                // test body has already made sure that there is a last line.
                EXPECT_THAT(result.lines.back(), ::testing::StartsWith("autoplay: taps "));
                // The folder was empty before, so a count of 1 shows that this run's document
                // reached the disk.
                EXPECT_EQ(launches(box.data), 1);
            }};
}

// Builds the table only. The lambdas touch no files until the test body calls them, each with a
// fresh sandbox.
std::vector<Row> rows() {
    return {
        {"RelativeDataFolder", "progress made in a relative folder is found by the next start",
         [](Sandbox& box) {
             box.run.workingDir = box.root.path();
             // Replaces the whole list, because the default one carries an absolute data folder.
             // "rel" is resolved against the working directory set above.
             box.run.args = {"--headless", "--lang", "en", "--data-dir", "rel"};
             // Runs with the settings as they stand at this moment, so it must follow them. It
             // makes the tested run the second start, hence the expected count of 2.
             box.runOnce();
         },
         [](const Sandbox& box, const GameResult& result) {
             EXPECT_EQ(launches(box.root / "rel"), 2);
             EXPECT_THAT(filesNamed(box.root / "rel", ".damaged"), ::testing::IsEmpty());
             EXPECT_FALSE(result.logHas("cannot be read"));
         }},
        {"NoPerUserFolder", "without HOME the fallback folder keeps the progress from one start to the next",
         [](Sandbox& box) {
             box.run.workingDir = box.root.path();
             box.run.args = {"--headless", "--lang", "en"};
             // With these variables given no value and no --data-dir argument, nothing names a
             // folder for the game. The check then looks for its fallback under the working
             // directory.
             box.run.environment = {
                 {"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"SIXFOLD_DATA_DIR", std::nullopt}};
             box.runOnce();
         },
         [](const Sandbox& box, const GameResult&) {
             EXPECT_EQ(launches(box.root / "sixfold-data"), 2);
             EXPECT_THAT(filesNamed(box.root / "sixfold-data", ".damaged"), ::testing::IsEmpty());
         }},
        {"MissingLogo", "the logo screen stays blank for its time, then the menu",
         [](Sandbox& box) {
             box.ownAssets();
             // No contents means remove only: the link in the installed tree goes and the shipped
             // picture stays.
             replaceFile(box.assets() / "res/common/logo.png", std::nullopt);
             box.playUntilTheMenu();
         },
         [](const Sandbox&, const GameResult& result) {
             EXPECT_TRUE(result.terminated) << "the menu came";
             EXPECT_TRUE(result.logHas("missing picture \"res/common/logo.png\""));
         }},
        {"DamagedLogo", "the logo screen stays blank for its time, then the menu",
         [](Sandbox& box) {
             box.ownAssets();
             // Starts like a PNG signature but holds no picture, so the file is found and the
             // decoding has to fail.
             box.write(box.assets() / "res/common/logo.png", "\x89PNG not really");
             box.playUntilTheMenu();
         },
         [](const Sandbox&, const GameResult& result) {
             EXPECT_TRUE(result.terminated) << "the menu came";
         }},
        {"SecondDamagedProgressFile", "each damaged file is kept apart; none replaces an older copy",
         [](Sandbox& box) {
             // Takes the plain ".damaged" name in advance, so the game must find another one for
             // the second file.
             box.write(box.data / "userdata.dt.damaged", "first damage");
             box.write(box.data / "userdata.dt", "second damage");
         },
         [](const Sandbox& box, const GameResult& result) {
             std::vector<std::string> kept;
             for (const auto& file : filesNamed(box.data, ".damaged")) {
                 kept.push_back(text(file));
             }
             // Compares contents in any order, because the new copy's name has a suffix that the
             // row does not know in full.
             EXPECT_THAT(kept, ::testing::UnorderedElementsAre("first damage", "second damage"));
             EXPECT_TRUE(result.logHas("userdata.dt cannot be read: moved aside as userdata.dt.damaged-"));
             EXPECT_EQ(launches(box.data), 1) << "a fresh start is saved";
         }},
        {"LongNoticeList", "400,000 notice ids: the menu comes at once",
         [](Sandbox& box) {
             std::string list = "[";
             for (int id = 0; id < 400000; ++id) {
                 // The list is JSON text inside a JSON string, so its quotes need a backslash in
                 // the file. The first ids are written as \"0\",\"1\" and become "0","1" once the
                 // outer document is parsed.
                 list += (id == 0 ? "\\\"" : ",\\\"") + std::to_string(id) + "\\\"";
             }
             box.write(box.data / "online_config.json",
                       R"({"parameters": {"KT_INTERSTITIAL_LIST": ")" + list + R"(]"}})");
             box.playUntilTheMenu();
             // Half the common limit, so that a list handled slowly enough fails as a hang.
             box.run.deadline = std::chrono::seconds(60);
         },
         [](const Sandbox&, const GameResult& result) {
             EXPECT_TRUE(result.terminated) << "the menu came";
             EXPECT_FALSE(result.hung);
         }},
        {"NegativeLivesAndCap", "lives read as 0 and the cap as 5: lives come back and Start starts a game",
         [](Sandbox& box) {
             box.writeDocument(R"({"hp": -3, "max_hp": -2})");
             box.playUntilTheTutorial();
         },
         [](const Sandbox&, const GameResult& result) {
             EXPECT_TRUE(result.terminated) << "a game started";
         }},
        themeRow("ThemeIndexOutOfRange", R"({"color": 99, "player": {"selected_id": 0}})"),
        themeRow("ThemeIndexZero", R"({"color": 0, "player": {"selected_id": 7}})"),
        {"TemporariesOfAKilledRun", "temporary files of ended runs are removed at start",
         [](Sandbox& box) {
             // The id of a finished process, so the file names below belong to a run that can no
             // longer be writing them.
             const std::string pid = std::to_string(endedProcess());
             box.write(box.data / ("userdata.dt.tmp." + pid + ".0"), "half a document");
             box.write(box.data / ("settings.json.tmp." + pid + ".1"), "{\"IS_");
         },
         [](const Sandbox& box, const GameResult& result) {
             EXPECT_THAT(filesNamed(box.data, ".tmp."), ::testing::IsEmpty());
             // Matches the two files written above, one for each document.
             EXPECT_TRUE(result.logHas("removed 2 unfinished temporary file(s)"));
         }},
        {"ProgressCannotBeSaved", "the run goes on, the failure is logged (the menu tells the player)",
         [](Sandbox& box) { std::filesystem::create_directories(box.data / "userdata.dt"); },
         [](const Sandbox&, const GameResult& result) {
             // The row puts a directory where the file belongs, so no file can take that name. The
             // test body still expects a normal exit.
             EXPECT_TRUE(result.logHas("userdata.dt could not be saved"));
         }},
        damagedTable("DamagedAchievementTable", "Achievement.csv"),
        damagedTable("DamagedChannelTable", "channel.csv"),
        damagedTable("DamagedLeaderboardTable", "csv/lb.csv"),
        damagedTable("DamagedSoundTable", "sound.csv"),
        damagedTable("DamagedTexturesTable", "textures.csv"),
        {"NoContentBesideTheBinary", "the source tree's content is used, and the log says so",
         [](Sandbox& box) {
             box.ownAssets();
             // Deletes the links and folders of the installed tree; remove_all does not follow
             // symbolic links. Without ownAssets() first, this path would be the content beside
             // the original binary.
             std::filesystem::remove_all(box.assets());
         },
         [](const Sandbox&, const GameResult& result) {
             EXPECT_TRUE(result.logHas("no content beside the binary; using the source tree's"));
         }},
        {"HugeProgressFile", "a 300 MB file is kept aside unread; the game starts afresh",
         [](Sandbox& box) {
             box.measureFloor();
             // resize_file needs an existing file, so an empty one is made first and then grown to
             // its size without 300 MB being written here.
             box.write(box.data / "userdata.dt", "");
             std::filesystem::resize_file(box.data / "userdata.dt", 300u * 1024 * 1024);
         },
         [](const Sandbox& box, const GameResult& result) {
             EXPECT_THAT(filesNamed(box.data, ".damaged"), ::testing::SizeIs(1));
             // Without a measured floor the limit below would be -1 + 100 = 99 MB, which says
             // nothing about this file.
             ASSERT_GT(box.floorMegabytes, 0.0);
             // The margin leaves room for ordinary variation between runs, yet is well under the
             // 300 MB that reading the file would add.
             EXPECT_LT(result.peakMegabytes(), box.floorMegabytes + 100.0)
                 << "the file was taken into memory";
             EXPECT_EQ(launches(box.data), 1);
         }},
        {"HugeOnlineConfig", "a 100 MB configuration is not read; nothing is configured",
         [](Sandbox& box) {
             box.measureFloor();
             box.write(box.data / "online_config.json", "");
             std::filesystem::resize_file(box.data / "online_config.json", 100u * 1024 * 1024);
         },
         [](const Sandbox& box, const GameResult& result) {
             EXPECT_TRUE(result.logHas("online_config.json is larger than"));
             ASSERT_GT(box.floorMegabytes, 0.0);
             // Half the file's size, so even one copy of it in memory goes over the limit.
             EXPECT_LT(result.peakMegabytes(), box.floorMegabytes + 50.0) << "the file was taken into memory";
         }},
        {"HugeHeadlessFrame", "refused at once with a message",
         [](Sandbox& box) {
             // Four times the accepted size in each direction. The row ends with exit code 2, so
             // the refusal must be an orderly exit.
             box.run.args.insert(box.run.args.end(), {"--size", "16384x16384"});
         },
         [](const Sandbox&, const GameResult& result) {
             EXPECT_TRUE(result.logHas("--size takes at most 4096x4096 with --headless"));
         },
         2},
        signalRow("Sigterm", SIGTERM),
        signalRow("Sigint", SIGINT),
    };
}

// Holds no state: the sandbox is made in the test body, so rows share no files.
class BadInputTest : public ::testing::TestWithParam<Row> {};

TEST_P(BadInputTest, GivesItsOutcomeWithoutACrash) {
    const Row& row = GetParam();
    // Adds the promised outcome to each failure message, those from the row's check included.
    SCOPED_TRACE(row.outcome);
    Sandbox box;
    // The data folder stays last because measureFloor() replaces the final argument.
    box.run.args = {"--headless", "--lang", "en", "--seed", "5", "--data-dir", box.data.string()};
    box.run.deadline = std::chrono::seconds(120);
    // Comes after the defaults above, so a row can override the arguments, the deadline or the
    // binary.
    row.prepare(box);
    const GameResult result = runGame(box.run, box.root / "log.txt");
    // Stops here when there is no output, since the lines below and some checks use lines.back().
    ASSERT_FALSE(result.lines.empty());
    EXPECT_FALSE(result.hung) << result.lines.back();
    // A run ended by SIGTERM or SIGINT must also show 0 here: the game handles the signal and
    // exits, instead of dying from it.
    EXPECT_EQ(result.signal, 0) << result.lines.back();
    EXPECT_EQ(result.exitCode, row.exitCode) << result.lines.back();
    EXPECT_THAT(result.crashLines(), ::testing::IsEmpty());
    row.check(box, result);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique.
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace reliability
