/*
 * Checks the protected file format from three sides: round trips through EncryptUtil, a stored
 * file that must be rewritten to the same bytes, and files exchanged with the openssl tool.
 * Writing pads the text with zero bytes to whole 16-byte blocks, encrypts it with AES-128 in CBC
 * mode and encodes the result as Base64. Reading undoes the encoding and the cipher but leaves the
 * zeros, which dataToString then cuts off. The remaining tests cover plain files, tables that fail
 * to parse, missing or damaged input and a write that is made to fail.
 */
#include "game/data/EncryptUtil.h"

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "game/data/ProtectedFileKey.h"
#include "game/data/StringUtil.h"
#include "tests/data/GameTestEnvironment.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::GameTestEnvironment;
using testsupport::writeFile;

class EncryptUtilTest : public ::testing::Test {
protected:
    // The write fault is set through a free function and not held by the fixture, so it has to be
    // cleared here or it could reach the writes of later tests.
    void TearDown() override { engine::setAtomicWriteFaultForTesting(std::nullopt); }

    GameTestEnvironment env;
};

// For texts written in the tests themselves: the reader's result is not checked, so the text must
// be valid JSON.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

TEST_F(EncryptUtilTest, ProtectedSizesFollowTheBlockRounding) {
    struct Case {
        size_t plainLength;
        size_t fileLength;
    };
    // The lengths sit on both sides of the block edges. 17 bytes are padded to 32, and Base64
    // writes four characters for each started group of three bytes: 11 groups, 44 characters. 16
    // bytes are a whole block already and get no extra one, so they take 6 groups, 24 characters.
    // An empty text gives an empty file.
    for (const Case& c :
         {Case{0, 0}, Case{1, 24}, Case{15, 24}, Case{16, 24}, Case{17, 44}, Case{32, 44}, Case{33, 64}}) {
        const std::string plain(c.plainLength, 'p');
        const std::string path = EncryptUtil::fullPathForFilename("sized.dt", false);
        ASSERT_TRUE(EncryptUtil::writeToFile(plain, path, true));
        const auto file = engine::readWholeFile(path);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->size(), c.fileLength) << c.plainLength << " plain bytes";
        if (c.plainLength == 16) {
            EXPECT_TRUE(file->ends_with("==")) << "16 cipher bytes leave one byte over in Base64";
        }
        const std::string back = EncryptUtil::getFileData(path, true);
        // getFileData returns whole blocks with the zero padding still on them, so the text can be
        // compared only after dataToString.
        EXPECT_EQ(back.size() % 16, 0u);
        EXPECT_EQ(StringUtil::dataToString(back), plain);
    }
}

TEST_F(EncryptUtilTest, AProtectedDocumentReadsBackAsItsStyledText) {
    const Json::Value document =
        parse(R"({"hp": 3, "last_lost_hp_time": 1700000000.5, "player": {"3": {"is_unlocked": true}}})");
    ASSERT_TRUE(EncryptUtil::writeJsonToFile(document, "doc.dt", true));

    const std::string data =
        EncryptUtil::getFileData(EncryptUtil::fullPathForFilename("doc.dt", false), true);
    EXPECT_EQ(StringUtil::dataToString(data), document.toStyledString());
    EXPECT_NE(engine::readWholeFile(env.writablePath("doc.dt"))->find('{'), 0u)
        << "the file is not plain text";
    EXPECT_EQ(EncryptUtil::loadJson("doc.dt", false, true), document);
}

TEST_F(EncryptUtilTest, PlainFilesPassUnchanged) {
    // The length is passed explicitly because a plain literal would end at its zero byte; the test
    // needs that byte to show that unprotected data is neither cut nor padded.
    ASSERT_TRUE(
        EncryptUtil::writeToFile(std::string("a\0b", 3), env.writablePath("plain.bin").string(), false));
    EXPECT_EQ(EncryptUtil::getFileData(env.writablePath("plain.bin").string(), false),
              std::string("a\0b", 3));
    env.writeAsset("csv/table.csv", "a,b\r\n1,2\r\n");
    env.files().setSearchPaths({"csv"});
    const Csv table = EncryptUtil::loadCsv("table.csv", true, false);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1]["b"], "2");
}

// A damaged catalogue keeps the rows before its fault, and says where the fault is: file and line.
TEST_F(EncryptUtilTest, ATableThatFailsToParseIsLoggedWithItsFileAndLine) {
    // rows counts the records kept, header included; line is the start of the log message after
    // "csv: ".
    struct Case {
        const char* text;
        size_t rows;
        const char* line;
    };
    for (const Case& c : {Case{"ID,Name\r\n1,a\r\n\r\n3,c\r\n", 2, "player.csv line 3: "},
                          Case{"ID,Name\r\n1,\"a\"x\r\n", 1, "player.csv line 2: "},
                          Case{"ID,Name\r\n1,a\r\n2,b\rc\r\n", 2, "player.csv line 3: "},
                          Case{"ID,Name\r\n1,a\r\n2,\"b\r\n\r\nc\r\n", 2, "player.csv line 3: "}}) {
        env.writeAsset("player.csv", c.text);
        // The environment gathers log lines across the cases, so they are cleared before each load
        // to let the count of one hold.
        env.logLines.clear();
        const Csv table = EncryptUtil::loadCsv("player.csv", true, false);
        EXPECT_EQ(table.size(), c.rows) << c.text;
        ASSERT_EQ(env.logLines.size(), 1u) << c.text;
        // rfind with position 0 looks at the start of the string alone, which makes this a prefix
        // test.
        EXPECT_EQ(env.logLines[0].rfind(std::string("csv: ") + c.line, 0), 0u) << env.logLines[0];
        EXPECT_NE(env.logLines[0].find(table.errorText()), std::string::npos);
    }
    env.writeAsset("player.csv", "ID,Name\r\n1,a\r\n");
    env.logLines.clear();
    EncryptUtil::loadCsv("player.csv", true, false);
    EXPECT_TRUE(env.logLines.empty()) << "a sound table says nothing";
}

TEST_F(EncryptUtilTest, MissingFilesGiveNoData) {
    EXPECT_EQ(EncryptUtil::fullPathForFilename("nothing.csv", true), "");
    EXPECT_EQ(EncryptUtil::getFileData(EncryptUtil::fullPathForFilename("nothing.csv", true), false), "");
    EXPECT_EQ(EncryptUtil::loadCsv("nothing.csv", true, false).size(), 0u);
    EXPECT_EQ(EncryptUtil::loadJson("nothing.json", false, true), Json::Value(0));
    EXPECT_FALSE(EncryptUtil::isFileExistWritablePath("nothing.json"));
    writeFile(env.writablePath("empty.dt"), "");
    EXPECT_TRUE(EncryptUtil::isFileExistWritablePath("empty.dt"));
    // A missing file and an empty one both load as Json::Value(0); isFileExistWritablePath is what
    // tells them apart.
    EXPECT_EQ(EncryptUtil::loadJson("empty.dt", false, true), Json::Value(0));
}

TEST_F(EncryptUtilTest, TheWritablePathIsTheDirectoryWithTheNameAppended) {
    EXPECT_EQ(EncryptUtil::fullPathForFilename("userdata.dt", false),
              (env.files().writablePath() / "userdata.dt").string());
}

TEST_F(EncryptUtilTest, DamagedProtectedTextsReadAsNoData) {
    const std::string sound = EncryptUtil::encrypt("{\"hp\": 1}");
    // The 9 plain bytes fill one block, so sound is 24 characters long. The first entry is cut to
    // 23, which is no multiple of four, and the second to 20, which is whole quartets but only 15
    // bytes. The last entry has the right length, yet a zero byte is not in the Base64 alphabet.
    const std::vector<std::string> damaged = {
        sound.substr(0, sound.size() - 1),  // not whole quartets
        sound.substr(0, 20),                // decodes to 15 bytes: not whole cipher blocks
        "AAAAAAAAAAAAAAAAAAAAAA==" + sound, // padding in the middle
        "!!!!" + sound.substr(4),           // outside the alphabet
        "====",
        "A===",
        std::string(24, '\0'),
    };
    for (const std::string& text : damaged) {
        EXPECT_EQ(EncryptUtil::decrypt(text), "") << text;
        writeFile(env.writablePath("damaged.dt"), text);
        // Starts as true, so the false expected below must have been written by loadJson.
        bool wellFormed = true;
        EXPECT_EQ(EncryptUtil::loadJson("damaged.dt", false, true, &wellFormed), Json::Value(0)) << text;
        EXPECT_FALSE(wellFormed);
    }
    // A line end after the last quartet is accepted, unlike the damage above.
    EXPECT_EQ(StringUtil::dataToString(EncryptUtil::decrypt(sound + "\n")), "{\"hp\": 1}");
}

// A progress file as the game has written it since its first release, under the default key.
TEST_F(EncryptUtilTest, AStoredProgressFileReadsAndIsWrittenAgainByteForByte) {
    // With another key the stored text would not decrypt to this document, so such a build skips
    // the test.
    if (std::string_view(SIXFOLD_PROTECTED_FILE_KEY) != "sixfold-aes-key!sixfold-aes-iv!!") {
        GTEST_SKIP() << "the stored file is under the default key";
    }
    const std::string stored =
        "l6bDO1yBD4dLazuii0zk/+3GY5f2zWWevsj/SUvUI0lWOCQV4VnWjYNcsGn1pb2UCWJsWpNMzmo97BwX770v4SiF"
        "Fv8Z5bSwF56o72sYdVkXxVcQ1t22sU9k5NWUk+KHTD3xtqAcOLhj1fRDLva0/hpDRyDfpIwekTzcEKmJzhk=";
    // The rewrite can match byte for byte only if the JSON library keeps this exact layout, with
    // its tabs, its spaces around the colon and its order of members. A change in how documents
    // are printed therefore fails here even when the cipher is untouched.
    const std::string styled =
        "{\n\t\"hp\" : 4,\n\t\"last_lost_hp_time\" : 1766678400.25,\n\t\"max_hp\" : 5,\n"
        "\t\"player\" : \n\t{\n\t\t\"2\" : \n\t\t{\n\t\t\t\"is_unlocked\" : true\n\t\t}\n\t}\n}\n";
    writeFile(env.writablePath("userdata.dt"), stored);
    // Starts as false, so the true expected below must come from loadJson.
    bool wellFormed = false;
    const Json::Value document = EncryptUtil::loadJson("userdata.dt", false, true, &wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(document["last_lost_hp_time"].asDouble(), 1766678400.25);
    EXPECT_TRUE(document["player"]["2"]["is_unlocked"].asBool());
    EXPECT_EQ(document.toStyledString(), styled);

    ASSERT_TRUE(EncryptUtil::writeJsonToFile(document, "userdata.dt", true));
    // The key and the start vector are the same for each write, so equal text gives equal bytes
    // and the files can be compared directly.
    EXPECT_EQ(engine::readWholeFile(env.writablePath("userdata.dt")), stored);
}

TEST_F(EncryptUtilTest, TextsTheJsonReaderCannotTakeReadAsNotWellFormed) {
    // The three texts are an array nested 5000 deep and never closed, an object without its
    // closing brace, and a closing bracket with nothing open.
    for (const std::string& text :
         {"{\"hp\": " + std::string(5000, '['), std::string("{\"hp\": 3"), std::string("]")}) {
        writeFile(env.writablePath("doc.json"), text);
        bool wellFormed = true;
        const Json::Value document = EncryptUtil::loadJson("doc.json", false, false, &wellFormed);
        // The message shows the first 12 characters, which keeps the 5000 brackets out of it.
        EXPECT_FALSE(wellFormed) << text.substr(0, 12);
    }
}

TEST_F(EncryptUtilTest, AFailedWriteLeavesTheOldFile) {
    const std::string path = env.writablePath("kept.dt").string();
    ASSERT_TRUE(EncryptUtil::writeToFile("old progress", path, true));
    // Set only after the first write, which has to succeed to leave a file worth keeping; the
    // fault then stays on until TearDown.
    engine::setAtomicWriteFaultForTesting(5);
    EXPECT_FALSE(EncryptUtil::writeToFile(std::string(200, 'n'), path, true));
    // Reading the old text back through the cipher shows that the file is whole, not just present.
    EXPECT_EQ(StringUtil::dataToString(EncryptUtil::getFileData(path, true)), "old progress");
}

TEST(StringUtilTest, DataToStringStopsAtTheFirstZeroByte) {
    EXPECT_EQ(StringUtil::dataToString(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(StringUtil::dataToString("abc"), "abc");
    EXPECT_EQ(StringUtil::dataToString(std::string("\0", 1)), "");
    EXPECT_EQ(StringUtil::dataToString(""), "");
}

// --- the openssl command-line tool as a second, independent implementation of the format ---

std::string hex(std::string_view bytes) {
    std::string out;
    char pair[3];
    for (const char byte : bytes) {
        // The cast keeps a byte of 0x80 or more from being widened as a negative number, which
        // would print as more than two digits. The width of 2 keeps the leading zero, so 0x0A
        // gives "0a"; pair has room for the two digits and the terminator.
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(byte));
        out += pair;
    }
    return out;
}

// Runs a program with its arguments (no shell); its standard output, or nullopt when it failed.
std::optional<std::string> run(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    // The child makes the pipe its standard output and closes both original ends, since dup2 has
    // made its own copy. If execvp returns, the program could not be started; _exit(127) then ends
    // the child without running the exit handlers it shares with the test program, and the parent
    // sees a failure.
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            // execvp wants pointers to non-const char but does not change the strings. They belong
            // to arguments, which stays alive until the call.
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        // execvp finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    ssize_t count = 0;
    // The parent has closed its own write end by now; while that was open, read would never report
    // the end of the output. The pipe is emptied before waitpid because a child that fills it
    // would block, and the parent would then wait forever.
    while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<size_t>(count));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // After a failed fork no child has run and status can still be 0, which reads as a successful
    // exit, so child is tested as well.
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

// Builds the command line for either direction. -nopad turns off the tool's own padding, so an
// input to encrypt must already be whole 16-byte blocks and a decrypted output keeps its zeros. -a
// with -A makes the Base64 a single line, as in the protected files.
std::vector<std::string> opensslCipher(bool decrypting, const std::string& in, const std::string& out) {
    // The first 16 bytes are the key and the rest is the start vector; the tool takes both in
    // hexadecimal.
    const std::string keyAndVector = SIXFOLD_PROTECTED_FILE_KEY;
    return {"openssl",
            "enc",
            decrypting ? "-d" : "-e",
            "-aes-128-cbc",
            "-nopad",
            "-K",
            hex(keyAndVector.substr(0, 16)),
            "-iv",
            hex(keyAndVector.substr(16)),
            "-a",
            "-A",
            "-in",
            in,
            "-out",
            out};
}

TEST_F(EncryptUtilTest, TheOpensslToolDecryptsOurFiles) {
    const Json::Value document = parse(R"({"color": 5, "song": {"1": {"high_score": 1234}}})");
    ASSERT_TRUE(EncryptUtil::writeJsonToFile(document, "userdata.dt", true));
    const std::string plainPath = env.writablePath("plain.json").string();
    ASSERT_TRUE(run(opensslCipher(true, env.writablePath("userdata.dt").string(), plainPath)));

    const auto plain = engine::readWholeFile(plainPath);
    ASSERT_TRUE(plain.has_value());
    const std::string styled = document.toStyledString();
    // Rounds up to whole blocks: a text of 40 bytes would give (40 + 15) / 16 * 16 = 48.
    EXPECT_EQ(plain->size(), (styled.size() + 15) / 16 * 16);
    EXPECT_EQ(StringUtil::dataToString(*plain), styled);
    // Looks for a non-zero byte after the text; when the text ends on a block edge there is
    // nothing to search and the result is npos as well.
    EXPECT_EQ(plain->find_first_not_of('\0', styled.size()), std::string::npos)
        << "zero bytes fill the last block";
}

TEST_F(EncryptUtilTest, OurReaderDecryptsTheOpensslToolsFiles) {
    for (const std::string& text :
         {std::string(R"({"hp": 4})"), std::string(R"({"adsTime": 12, "max_hp": 7})")}) {
        std::string padded = text;
        // Does by hand the padding that -nopad leaves out: the 9 bytes of the first text grow to
        // 16, the 28 of the second to 32.
        padded.resize((text.size() + 15) / 16 * 16, '\0');
        writeFile(env.writablePath("plain.json"), padded);
        ASSERT_TRUE(run(opensslCipher(false, env.writablePath("plain.json").string(),
                                      env.writablePath("tool.dt").string())));
        EXPECT_EQ(EncryptUtil::loadJson("tool.dt", false, true), parse(text)) << text;
    }

    // One length fills a block exactly and the other runs one byte over, the two places where a
    // different padding rule would change the size of the file.
    for (const size_t length : {size_t{16}, size_t{17}}) {
        std::string plain(length, 'x');
        std::string padded = plain;
        padded.resize((length + 15) / 16 * 16, '\0');
        writeFile(env.writablePath("plain.bin"), padded);
        ASSERT_TRUE(run(opensslCipher(false, env.writablePath("plain.bin").string(),
                                      env.writablePath("sized.dt").string())));
        const auto file = engine::readWholeFile(env.writablePath("sized.dt"));
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->size(), length == 16 ? 24u : 44u);
        EXPECT_EQ(*file, EncryptUtil::encrypt(plain)) << "same key, vector, padding and encoding as ours";
    }
}

} // namespace
