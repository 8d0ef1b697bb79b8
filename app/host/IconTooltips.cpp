/*
 * Finds a widget's tooltip by walking a fixed table of layout names, then has TextMgr turn the
 * row's text id into words on each call. Several names may share one id, but for a name listed
 * twice the first row would win.
 */
#include "app/host/IconTooltips.h"

#include "engine/ui/Widget.h"
#include "game/data/TextMgr.h"

#include <string_view>
#include <utility>

namespace {

// The widget that takes the touch, by its layout name, and the text of its tooltip.
constexpr std::pair<std::string_view, const char*> kIconButtons[] = {
    {"But_Up", "TID_TIP_PANEL_OPEN"},
    {"But_Tail", "TID_TIP_PANEL_CLOSE"},
    {"But_Option", "TID_TIP_SETTINGS"},
    {"But_Comm", "TID_TIP_COMMUNITY"},
    {"But_Ranklist", "TID_TIP_LEADERBOARD"},
    {"But_Lives", "TID_TIP_LIVES"},
    {"But_More", "TID_TIP_ABOUT"},
    {"But_About", "TID_TIP_THEMES"},
    {"But_Achivement", "TID_TIP_ACHIEVEMENTS"},
    {"But_Help", "TID_TIP_HELP"},
    {"But_Share", "TID_TIP_SHARE"},
    {"But_Voice", "TID_TIP_SOUND"},
    {"Button_stop", "TID_TIP_PAUSE"},
    {"ButtonReplay", "TID_TIP_REPLAY"},
    {"ButtonThemes", "TID_TIP_THEMES"},
    {"ButtonHome", "TID_TIP_HOME"},
    {"Button_RankList", "TID_TIP_LEADERBOARD"},
    {"Button_Share_1", "TID_TIP_SHARE"},
    {"Button_Exit_2", "TID_TIP_CLOSE"},
};

} // namespace

std::string iconTooltip(const engine::ui::Widget& widget) {
    for (const auto& [name, textId] : kIconButtons) {
        // Whole names are compared, case included, so a button renamed in its layout loses its
        // tooltip until its row here is changed too.
        if (widget.getName() == name) {
            return TextMgr::VALUE(textId);
        }
    }
    return {};
}
