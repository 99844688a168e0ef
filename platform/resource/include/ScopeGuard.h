#pragma once

#include <type_traits>
#include <utility>

// Runs an action when it goes out of scope, unless release() cancelled it
// first: the undo of a step that a later failure must take back.
//
//     auto restore = scopeExit([&] { setVar(name, saved); });
//     ...                     // a failure returns here: the value is restored
//     restore.release();      // success keeps the new value
template <typename Action>
class ScopeGuard {
  public:
    explicit ScopeGuard(Action action) noexcept(std::is_nothrow_move_constructible_v<Action>)
        : action_(std::move(action)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard() {
        if (armed_) action_();
    }

    // The action will not run.
    void release() noexcept { armed_ = false; }

  private:
    Action action_;
    bool armed_ = true;
};

template <typename Action>
[[nodiscard]] ScopeGuard<Action> scopeExit(Action action) {
    return ScopeGuard<Action>(std::move(action));
}
