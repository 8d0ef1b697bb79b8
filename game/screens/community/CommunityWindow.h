#pragma once

#include "game/screens/community/CommunityLayout.h"
#include "game/screens/community/DialogWindow.h"

#include <memory>
#include <string>

namespace engine::ui {
class ListView;
class Text;
class TextField;
} // namespace engine::ui

// The player's corner of the community: the nickname, which a tap lets the player type anew (an
// empty or an over-long name is refused with a message), the best score and the world rank, and
// the current notices. Opened by the main menu's community button.
class CommunityWindow : public DialogWindow {
public:
    // Typing stops here; a longer name than the community takes is refused when saved.
    static constexpr size_t kLongestTypedName = 32;

    static std::shared_ptr<CommunityWindow> create(Closed closed);

    explicit CommunityWindow(Closed closed) : DialogWindow(std::move(closed)) {}
    bool init() override;

    engine::ui::TextField* nameField() const { return nameField_; }

private:
    void addNameField();
    void saveName();
    void showMessage(const std::string& text);
    void showBestAndRank();
    void listNotices();

    CommunityLayout nodes_;
    engine::ui::TextField* nameField_ = nullptr;
};
