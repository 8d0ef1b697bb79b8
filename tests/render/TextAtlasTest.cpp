#include "engine/render/TextAtlas.h"

#include "engine/render/ImageFile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::TextAtlas;

engine::SurfacePtr picture(int width, int height) {
    engine::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 128));
    return surface;
}

// Two places of one page overlap, borders included.
bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x - 1 < b.x + b.w + 1 && b.x - 1 < a.x + a.w + 1 && a.y - 1 < b.y + b.h + 1 &&
           b.y - 1 < a.y + a.h + 1;
}

TEST(TextAtlas, PacksPicturesApartInsideTheirPageAndAddsPagesAsTheyFill) {
    TextAtlas atlas(nullptr, 128);
    std::vector<TextAtlas::PicturePtr> held;
    // Texts of a few heights and widths, more than one page holds.
    for (int i = 0; i < 60; ++i) {
        const auto pixels = picture(10 + (i * 7) % 40, 12 + (i % 3) * 6);
        held.push_back(atlas.add("text " + std::to_string(i), *pixels));
        ASSERT_NE(held.back(), nullptr) << i;
        EXPECT_EQ(held.back()->width(), pixels->w);
        EXPECT_EQ(held.back()->height(), pixels->h);
    }
    EXPECT_GT(atlas.pageCount(), 1u);
    for (size_t i = 0; i < held.size(); ++i) {
        const SDL_Rect& a = held[i]->rect();
        const engine::Texture* page = held[i]->texture();
        EXPECT_GE(a.x, 1);
        EXPECT_GE(a.y, 1);
        EXPECT_LE(a.x + a.w + 1, page->width());
        EXPECT_LE(a.y + a.h + 1, page->height());
        for (size_t j = i + 1; j < held.size(); ++j) {
            if (held[j]->texture() == page) {
                EXPECT_FALSE(overlap(a, held[j]->rect())) << i << " and " << j;
            }
        }
    }
}

TEST(TextAtlas, OneKeyIsOnePictureWhileHeldAndItsPlaceIsReusedAfter) {
    TextAtlas atlas(nullptr, 64);
    const auto pixels = picture(60, 20);
    TextAtlas::PicturePtr first = atlas.add("Score 10", *pixels);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(atlas.find("Score 10"), first);
    EXPECT_EQ(atlas.find("Score 20"), nullptr);
    const SDL_Rect place = first->rect();

    first.reset();
    EXPECT_EQ(atlas.find("Score 10"), nullptr);
    EXPECT_EQ(atlas.pictureCount(), 0u);
    // A page holds one of these at a time: each new text takes the place the last one left.
    for (int score = 20; score < 400; score += 10) {
        const TextAtlas::PicturePtr next = atlas.add("Score " + std::to_string(score), *pixels);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->rect().x, place.x);
        EXPECT_EQ(next->rect().y, place.y);
    }
    EXPECT_EQ(atlas.pageCount(), 1u);
}

TEST(TextAtlas, APictureKeptForReuseOutlivesItsHoldersUntilNewerOnesPushItOut) {
    TextAtlas atlas(nullptr, 512);
    const auto pixels = picture(10, 10);
    TextAtlas::PicturePtr first = atlas.add("2 at 128 128", *pixels);
    atlas.keepForReuse(first);
    first.reset();
    EXPECT_NE(atlas.find("2 at 128 128"), nullptr);
    // Kept again when found, it is the newest once more.
    atlas.keepForReuse(atlas.find("2 at 128 128"));
    for (size_t i = 1; i < TextAtlas::kKeptForReuse; ++i) {
        atlas.keepForReuse(atlas.add("2 at " + std::to_string(i), *pixels));
    }
    EXPECT_NE(atlas.find("2 at 128 128"), nullptr);
    atlas.keepForReuse(atlas.add("3 at 128 128", *pixels));
    EXPECT_EQ(atlas.find("2 at 128 128"), nullptr);
    EXPECT_EQ(atlas.pictureCount(), TextAtlas::kKeptForReuse);
}

TEST(TextAtlas, PicturesKeptForReuseGiveWayBeforeAPageIsAdded) {
    // A page of 64 x 64 holds four pictures of 30 x 30 with their borders.
    TextAtlas atlas(nullptr, 64);
    const auto pixels = picture(30, 30);
    const TextAtlas::PicturePtr held = atlas.add("held", *pixels);
    const TextAtlas::PicturePtr keptAndHeld = atlas.add("kept and held", *pixels);
    atlas.keepForReuse(keptAndHeld);
    atlas.keepForReuse(atlas.add("kept", *pixels));
    atlas.keepForReuse(atlas.add("kept too", *pixels));
    ASSERT_EQ(atlas.pageCount(), 1u);

    const TextAtlas::PicturePtr next = atlas.add("next", *pixels);
    EXPECT_EQ(next->texture(), held->texture());
    EXPECT_EQ(atlas.pageCount(), 1u);
    EXPECT_EQ(atlas.find("kept"), nullptr);
    EXPECT_EQ(atlas.find("kept too"), nullptr);
    EXPECT_NE(atlas.find("kept and held"), nullptr);
    // With nothing left to give way, a new page.
    const TextAtlas::PicturePtr another = atlas.add("another", *pixels);
    const TextAtlas::PicturePtr third = atlas.add("third", *pixels);
    EXPECT_NE(third->texture(), held->texture());
    EXPECT_EQ(atlas.pageCount(), 2u);
}

TEST(TextAtlas, FreedShelvesTakeTextsOfOtherHeightsBeforeAPageIsAdded) {
    // Pictures of 58 x 12 take shelves 16 high; four fill a page of 64 x 64.
    TextAtlas atlas(nullptr, 64);
    const auto line = picture(58, 12);
    std::vector<TextAtlas::PicturePtr> lines;
    for (int i = 0; i < 4; ++i) {
        lines.push_back(atlas.add("line " + std::to_string(i), *line));
    }
    const engine::Texture* page = lines[0]->texture();
    const auto onThePage = [&](const TextAtlas::PicturePtr& added, int y) {
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->texture(), page);
        EXPECT_EQ(added->rect().y, y);
    };
    // The two middle shelves, emptied, join and take a taller text.
    lines[1].reset();
    lines[2].reset();
    TextAtlas::PicturePtr tall = atlas.add("tall", *picture(58, 28));
    onThePage(tall, 17);
    // Emptied again, the joined shelf is cut to the height of each shorter text.
    tall.reset();
    std::vector<TextAtlas::PicturePtr> cut{atlas.add("cut 1", *line), atlas.add("cut 2", *line)};
    onThePage(cut[0], 17);
    onThePage(cut[1], 33);
    // With no shelf of its height and no empty one, a text takes the room left on a taller shelf.
    cut.clear();
    const TextAtlas::PicturePtr narrow = atlas.add("narrow", *picture(30, 28));
    const TextAtlas::PicturePtr small = atlas.add("small", *picture(20, 6));
    onThePage(narrow, 17);
    onThePage(small, 17);
    EXPECT_EQ(small->rect().x, narrow->rect().x + narrow->width() + 2);
    EXPECT_EQ(atlas.pageCount(), 1u);
}

TEST(TextAtlas, ALargePictureThatFindsNoRoomGetsAPageSizedToIt) {
    TextAtlas atlas(nullptr, 64);
    const auto small = picture(20, 20);
    const TextAtlas::PicturePtr a = atlas.add("a", *small);
    const TextAtlas::PicturePtr paragraph = atlas.add("paragraph", *picture(300, 40));
    const TextAtlas::PicturePtr number = atlas.add("big number", *picture(20, 40));
    const TextAtlas::PicturePtr b = atlas.add("b", *small);
    ASSERT_NE(paragraph, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(paragraph->texture()->width(), 302);
    EXPECT_EQ(paragraph->texture()->height(), 42);
    EXPECT_EQ(number->texture()->width(), 22);
    EXPECT_EQ(number->texture()->height(), 42);
    EXPECT_NE(paragraph->texture(), a->texture());
    EXPECT_EQ(b->texture(), a->texture());
    EXPECT_EQ(atlas.pageCount(), 3u);

    // A small one that finds no room starts a whole page.
    const auto smaller = picture(10, 10);
    std::vector<TextAtlas::PicturePtr> held;
    while (held.empty() || held.back()->texture() == a->texture()) {
        held.push_back(atlas.add("small " + std::to_string(held.size()), *smaller));
    }
    EXPECT_EQ(held.back()->texture()->width(), 64);
    EXPECT_EQ(held.back()->texture()->height(), 64);
}

} // namespace
