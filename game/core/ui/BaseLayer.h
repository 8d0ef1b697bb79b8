#pragma once

#include "engine/scene/Node.h"

// The common base of every screen: a full-screen layer (its content size is the visible size)
// with nothing added.
class BaseLayer : public engine::Node {
public:
    bool init() override;
};
