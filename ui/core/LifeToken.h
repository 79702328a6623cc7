#pragma once

#include <memory>

namespace pelmo::ui {

// Tells code that calls out of an object (to notification listeners, an
// owner, a message filter) whether the object survived the call, since a
// listener may destroy it. The object holds a token as a member, takes a
// watcher before the call and asks it afterwards:
//
//     const LifeToken::Watcher alive = life_.Watch();
//     manager_->DispatchNotification(this, "click");
//     if (alive.Expired())
//         return;
//
// The token belongs to its holder alone, so it is neither copied nor moved.
class LifeToken {
public:
    class Watcher {
    public:
        // True once the token's holder is gone (or ended the token).
        [[nodiscard]] bool Expired() const { return life_.expired(); }

    private:
        friend class LifeToken;
        explicit Watcher(const std::shared_ptr<const bool>& life) : life_(life) {}

        std::weak_ptr<const bool> life_;
    };

    LifeToken() = default;
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    Watcher Watch() const { return Watcher(life_); }
    // Expires every watcher before the holder is gone, for a destructor
    // that still calls out while it takes the holder apart.
    void Expire() { life_.reset(); }

private:
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

} // namespace pelmo::ui
