/*
 * Starts the game screen, puts fixed boards in play and reads back blocks and board nodes for the
 * tests. A test calls open() first, since it sets the `game` pointer that the other helpers go
 * through; load() and tapCell() then drive that same screen.
 */
#include "tests/screens/gamerun/GameRunFixture.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "game/core/gamerun/GameLayout.h"

namespace gameruntest {

void GameRunTest::open(bool fill) {
    driver->runScene(GameRun::createScene());
    driver->step(0.0);
    ASSERT_FALSE(scene().getChildren().empty());
    game = dynamic_cast<GameRun*>(scene().getChildren().front().get());
    ASSERT_NE(game, nullptr);
    if (fill) {
        driver->step(0.8);
        driver->advance(0.5);
    }
}

// The picture has the top row first while row 0 is the bottom one, hence the flipped index. Cells
// count up each column in turn: column 1, row 0 is cell 1 * 6 + 0 = 6. Score and blast counts are
// carried over because the new state replaces the old one whole. Sounds recorded so far are
// dropped, so counts start here.
void GameRunTest::load(const BoardPicture& picture, std::initializer_list<int> vacancies) {
    BoardState board;
    for (int row = 0; row < kBoardRows; ++row) {
        const char* line = picture[static_cast<size_t>(kBoardRows - 1 - row)];
        for (int column = 0; column < kBoardColumns; ++column) {
            board.board[static_cast<size_t>(column * kBoardRows + row)] = line[column] - '0';
        }
    }
    board.initialFill = false;
    board.score = state().score;
    board.blastsBySize = state().blastsBySize;
    for (int cell : vacancies) {
        board.vacancies.push_back(cell);
    }
    game->setBoardState(board);
    driver->advance(1.6);
    driver->clearRecords();
}

engine::Node* GameRunTest::touchArea(int n) const {
    return driver->find(GameLayout::touchArea(n));
}

void GameRunTest::tapCell(int n) {
    ASSERT_TRUE(driver->tap(touchArea(n))) << "cell " << n;
}

int GameRunTest::blocksOnBoard() const {
    int count = 0;
    for (int level : state().board) {
        count += level != 0 ? 1 : 0;
    }
    return count;
}

int GameRunTest::visibleBlocks() const {
    int count = 0;
    for (int n = 0; n < kBoardCells; ++n) {
        count += game->blockSprite(n)->isVisible() ? 1 : 0;
    }
    return count;
}

std::vector<engine::Node*> GameRunTest::boardChildrenAt(int z) const {
    std::vector<engine::Node*> found;
    for (const auto& child : game->boardImage()->getChildren()) {
        if (child->getLocalZOrder() == z) {
            found.push_back(child.get());
        }
    }
    return found;
}

} // namespace gameruntest
