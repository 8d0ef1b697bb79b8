/*
 * Actions that do their whole work in one execute() call: run a stored function, or show, hide,
 * place or remove the target node.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> function) {
    return std::make_shared<CallFunc>(std::move(function));
}

std::shared_ptr<Action> CallFunc::clone() const {
    // Copies of the function share whatever it captured by reference or pointer.
    return create(function_);
}

void CallFunc::execute() {
    // Calling an empty std::function would throw, so an empty one does nothing.
    if (function_) {
        function_();
    }
}

std::shared_ptr<Show> Show::create() {
    return std::make_shared<Show>();
}
void Show::execute() {
    getTarget()->setVisible(true);
}

std::shared_ptr<Hide> Hide::create() {
    return std::make_shared<Hide>();
}
void Hide::execute() {
    getTarget()->setVisible(false);
}

std::shared_ptr<Place> Place::create(Vec2 position) {
    return std::make_shared<Place>(position);
}
void Place::execute() {
    getTarget()->setPosition(position_);
}

std::shared_ptr<RemoveSelf> RemoveSelf::create() {
    return std::make_shared<RemoveSelf>();
}
void RemoveSelf::execute() {
    getTarget()->removeFromParent();
}

} // namespace engine
