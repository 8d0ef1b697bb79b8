// Every layout binding against the shipped layout file it binds: each role's node is there, at its
// path, of its kind.
#include "engine/layout/LayoutLoader.h"
#include "game/core/gamerun/GameLayout.h"
#include "game/core/guide/TutorialLayout.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/RippleLayout.h"
#include "game/core/ui/ShareCardLayout.h"
#include "game/screens/about/AboutLayout.h"
#include "game/screens/achievements/AchievementLayout.h"
#include "game/screens/achievements/UnlockPopupLayout.h"
#include "game/screens/community/CommunityLayout.h"
#include "game/screens/community/NoticeLayout.h"
#include "game/screens/gameover/ScoreLayout.h"
#include "game/screens/leaderboard/RanklistLayout.h"
#include "game/screens/lives/LivesLayout.h"
#include "game/screens/mainmenu/MenuLayout.h"
#include "game/screens/messagebox/MessageBoxLayout.h"
#include "game/screens/pause/PauseLayout.h"
#include "game/screens/rate/RateOfferLayout.h"
#include "game/screens/rate/RateQuestionLayout.h"
#include "game/screens/themes/ThemesLayout.h"
#include "tests/support/ScreenTestFixture.h"

#include <gmock/gmock.h>

namespace {

// The binding is the type parameter. The fixture adds nothing of its own, and its base supplies
// missingLines, which the last check of the test reads.
template <typename Binding> class LayoutBindingsTest : public testsupport::ScreenTest {};

using Bindings = ::testing::Types<RippleLayout, GameLayout, MenuLayout, FollowHintLayout, PauseLayout,
                                  ScoreLayout, LivesLayout, AchievementLayout, UnlockPopupLayout, AboutLayout,
                                  ThemesLayout, RanklistLayout, CommunityLayout, NoticeLayout, TutorialLayout,
                                  MessageBoxLayout, RateQuestionLayout, RateOfferLayout, ShareCardLayout>;
// The test body runs once for each type in this list, so a new binding is checked only after it is
// added here. A type needs a kFile and must be accepted by unboundRoles and bindLayout.
TYPED_TEST_SUITE(LayoutBindingsTest, Bindings);

TYPED_TEST(LayoutBindingsTest, EveryRoleIsInTheLayoutFileWithItsKind) {
    // A fresh copy of the file is loaded for each binding, so no binding sees nodes touched by
    // another.
    const engine::LoadedLayout layout = engine::LayoutLoader::load(TypeParam::kFile);
    // Stops here when the file does not load, because the lines below take the root from the
    // result.
    ASSERT_TRUE(layout) << TypeParam::kFile;
    EXPECT_THAT(unboundRoles<TypeParam>(layout.root.get()), ::testing::IsEmpty()) << TypeParam::kFile;
    // Filling the binding finds the same nodes and logs nothing missing.
    bindLayout<TypeParam>(layout.root.get());
    // The fixture depends on the type parameter, so its members are reachable only through this.
    EXPECT_THAT(this->missingLines(), ::testing::IsEmpty());
}

} // namespace
