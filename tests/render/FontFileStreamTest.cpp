/*
 * Reads a font file through an SDL stream and compares the bytes with the pattern written to disk.
 * The fixture writes the file, opens the stream before each test and closes it afterwards, so a
 * test may leave the position anywhere. The tests cover scattered reads, the end of the file, the
 * three kinds of seek, refused writes and a missing file.
 */
#include "engine/render/FontFileStream.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// 100,000 bytes of a pattern that repeats every 251: a piece read from a wrong place shows.
std::string patternBytes() {
    // 251 does not divide a power of two, so equal places in two blocks differ: offset 0 holds 0,
    // offset 8192 holds 8192 % 251 = 160.
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

class FontFileStream : public testing::Test {
protected:
    void SetUp() override {
        testsupport::writeFile(folder / "face.ttf", contents);
        stream = engine::openFontFileStream((folder / "face.ttf").string());
        ASSERT_NE(stream, nullptr);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, when the stream may be
        // null.
        if (stream != nullptr) {
            SDL_RWclose(stream);
        }
    }

    testsupport::TempDir folder;
    const std::string contents = patternBytes();
    SDL_RWops* stream = nullptr;
};

// FreeType reads scattered pieces, back and forth, within and across the cached blocks and far
// apart enough to push blocks out.
TEST_F(FontFileStream, EveryPieceReadsAsTheFileHoldsIt) {
    struct Piece {
        Sint64 at;
        size_t length;
    };
    // Pieces at 8190 and 16383 straddle multiples of 8192, and the last ends exactly at byte
    // 100,000.
    for (const Piece piece :
         {Piece{0, 12}, Piece{8190, 5}, Piece{8192, 8192}, Piece{4000, 30000}, Piece{99990, 10}, Piece{50, 4},
          Piece{70000, 1}, Piece{1000, 1}, Piece{16383, 2}, Piece{90000, 9000}, Piece{3, 99997}}) {
        SCOPED_TRACE(testing::Message() << piece.length << " bytes at " << piece.at);
        ASSERT_EQ(SDL_RWseek(stream, piece.at, RW_SEEK_SET), piece.at);
        std::string read(piece.length, '\0');
        ASSERT_EQ(SDL_RWread(stream, read.data(), 1, piece.length), piece.length);
        EXPECT_EQ(read, contents.substr(static_cast<size_t>(piece.at), piece.length));
        EXPECT_EQ(SDL_RWtell(stream), piece.at + static_cast<Sint64>(piece.length));
    }
}

TEST_F(FontFileStream, ReadsStopAtTheEndAndSeeksCountFromWhereAsked) {
    EXPECT_EQ(SDL_RWsize(stream), 100000);
    EXPECT_EQ(SDL_RWseek(stream, -10, RW_SEEK_END), 99990);
    char tail[16];
    // Whole objects only: ten bytes hold two objects of four.
    EXPECT_EQ(SDL_RWread(stream, tail, 4, 4), 2u);
    EXPECT_EQ(SDL_RWread(stream, tail, 1, 16), 0u);
    // Landing on 99980 shows that the position was 100000: the read of two objects also used up
    // the two bytes left over.
    EXPECT_EQ(SDL_RWseek(stream, -20, RW_SEEK_CUR), 99980);
    EXPECT_EQ(SDL_RWread(stream, tail, 1, 16), 16u);
    EXPECT_EQ(std::string(tail, 16), contents.substr(99980, 16));
    // A seek to before the start fails with a negative result, and a write stores nothing.
    EXPECT_LT(SDL_RWseek(stream, -1, RW_SEEK_SET), 0);
    EXPECT_EQ(SDL_RWwrite(stream, tail, 1, 1), 0u);
}

TEST(FontFileStreamOpening, AMissingFileIsNoStream) {
    testsupport::TempDir folder;
    EXPECT_EQ(engine::openFontFileStream((folder / "none.ttf").string()), nullptr);
}

} // namespace
