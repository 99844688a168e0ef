#pragma once

#include <memory>
#include <unordered_map>

#include "WindowTypes.h"

// The state of each window of one control class, kept beside the window from
// WM_NCCREATE (create) to WM_NCDESTROY (erase).
template <typename State>
class ControlStates {
  public:
    State& create(HWND window) { return *(states_[window] = std::make_unique<State>()); }
    void erase(HWND window) { states_.erase(window); }
    // Null for a window that has no state (before WM_NCCREATE, after
    // WM_NCDESTROY).
    State* find(HWND window) const {
        auto found = states_.find(window);
        return found != states_.end() ? found->second.get() : nullptr;
    }

  private:
    std::unordered_map<HWND, std::unique_ptr<State>> states_;
};
