#pragma once

#include <string>
#include <vector>

#include "MessageBoxApi.h"
#include "MessageBoxHook.h"

// Records every message box while it lives, in order, and closes each with OK.
class MessageBoxRecorder {
  public:
    struct Box {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        UINT style;
    };

    MessageBoxRecorder() {
        MessageBoxHook::setHandler([this](HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
            boxes.push_back(
                {owner, text != nullptr ? text : L"", caption != nullptr ? caption : L"", style});
            return IDOK;
        });
    }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
    ~MessageBoxRecorder() { MessageBoxHook::resetHandler(); }

    // The texts of the boxes shown so far.
    std::vector<std::wstring> texts() const {
        std::vector<std::wstring> result;
        for (const Box& box : boxes) result.push_back(box.text);
        return result;
    }

    std::vector<Box> boxes;
};
