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

TEST(TextAtlas, APictureLargerThanAPageGetsAPageOfItsOwn) {
    TextAtlas atlas(nullptr, 64);
    const auto small = picture(20, 20);
    const auto wide = picture(300, 40);
    const TextAtlas::PicturePtr a = atlas.add("a", *small);
    const TextAtlas::PicturePtr paragraph = atlas.add("paragraph", *wide);
    const TextAtlas::PicturePtr b = atlas.add("b", *small);
    ASSERT_NE(paragraph, nullptr);
    EXPECT_GE(paragraph->texture()->width(), 302);
    EXPECT_NE(paragraph->texture(), a->texture());
    EXPECT_EQ(b->texture(), a->texture());
    EXPECT_EQ(atlas.pageCount(), 2u);
}

} // namespace
