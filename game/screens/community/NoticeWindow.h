#pragma once

#include "game/screens/community/DialogWindow.h"
#include "game/services/LocalServiceConfig.h"

#include <memory>

// A community notice: its title and text from the online configuration, a button to take note and
// the close button. The main menu's notice rotation shows one at most per run.
class NoticeWindow : public DialogWindow {
public:
    static std::shared_ptr<NoticeWindow> create(const LocalServiceConfig::Notice& notice, Closed closed);

    NoticeWindow(LocalServiceConfig::Notice notice, Closed closed);
    bool init() override;

private:
    LocalServiceConfig::Notice notice_;
};
