#include <algorithm>
#include <string>

#include "ControlProcs.h"
#include "ControlStates.h"
#include "EditApi.h"
#include "FaultSites.h"
#include "FontMetrics.h"
#include "WindowApi.h"
#include "WindowMessages.h"

// The single-line edit control. State lives beside the window, keyed by its
// handle, from WM_NCCREATE to WM_NCDESTROY.

namespace {

struct EditState {
    std::wstring text;
    int anchor = 0;  // the end of the selection that stays
    int caret = 0;   // the end that moves
    int firstVisible = 0;
    HFONT font = nullptr;
};

// Never destroyed, like all the window system's state: a window may go during
// static clean-up.
ControlStates<EditState>& edits() {
    static auto* instance = new ControlStates<EditState>;
    return *instance;
}

EditState* stateOf(HWND edit) {
    return edits().find(edit);
}

int length(const EditState& state) {
    return static_cast<int>(state.text.size());
}

bool isLowSurrogate(wchar_t c) {
    return static_cast<char32_t>(c) >= 0xDC00 && static_cast<char32_t>(c) <= 0xDFFF;
}

// One character before or after position, a surrogate pair counting as one.
int stepBack(const EditState& state, int position) {
    if (position <= 0) return 0;
    --position;
    if (position > 0 && isLowSurrogate(state.text[static_cast<std::size_t>(position)])) --position;
    return position;
}

int stepForward(const EditState& state, int position) {
    if (position >= length(state)) return length(state);
    ++position;
    if (position < length(state) && isLowSurrogate(state.text[static_cast<std::size_t>(position)]))
        ++position;
    return position;
}

int selectionStart(const EditState& state) {
    return std::min(state.anchor, state.caret);
}

int selectionEnd(const EditState& state) {
    return std::max(state.anchor, state.caret);
}

void replaceSelection(EditState& state, const std::wstring& text) {
    const int start = selectionStart(state);
    state.text.replace(static_cast<std::size_t>(start),
                       static_cast<std::size_t>(selectionEnd(state) - start), text);
    state.anchor = state.caret = start + static_cast<int>(text.size());
}

void eraseRange(EditState& state, int from, int to) {
    state.anchor = from;
    state.caret = to;
    replaceSelection(state, std::wstring());
}

// Scrolls so that the caret lies inside the client area.
void keepCaretVisible(HWND edit, EditState& state) {
    RECT client{};
    GetClientRect(edit, &client);
    const FontMetrics metrics = fontMetrics(state.font);
    if (state.caret < state.firstVisible) state.firstVisible = state.caret;
    auto widthToCaret = [&state, &metrics] {
        return textWidth(metrics, state.text.c_str() + state.firstVisible,
                         state.caret - state.firstVisible);
    };
    while (state.firstVisible < state.caret && widthToCaret() > client.right) {
        state.firstVisible = stepForward(state, state.firstVisible);
    }
}

// Tells the parent; false when the edit did not survive its answer.
bool notifyParent(HWND edit, WORD code) {
    SendMessageW(GetParent(edit), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(edit)), code),
                 reinterpret_cast<LPARAM>(edit));
    return IsWindow(edit) != FALSE;
}

void tellTextChanged(HWND edit) {
    if (notifyParent(edit, EN_UPDATE)) notifyParent(edit, EN_CHANGE);
}

// True when the text changed.
bool typeCharacter(HWND edit, EditState& state, wchar_t character) {
    if (character == VK_BACK) {
        if (state.anchor == state.caret) state.anchor = stepBack(state, state.caret);
        if (state.anchor == state.caret) return false;
        replaceSelection(state, std::wstring());
    } else if (character >= L' ') {
        replaceSelection(state, std::wstring(1, character));
    } else {
        return false;
    }
    keepCaretVisible(edit, state);
    return true;
}

// True when the text changed.
bool pressKey(HWND edit, EditState& state, int key) {
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    int caret = state.caret;
    switch (key) {
        case VK_DELETE:
            if (state.anchor == state.caret) {
                if (state.caret == length(state)) return false;
                eraseRange(state, state.caret, stepForward(state, state.caret));
            } else {
                replaceSelection(state, std::wstring());
            }
            keepCaretVisible(edit, state);
            return true;
        case VK_HOME:
            caret = 0;
            break;
        case VK_END:
            caret = length(state);
            break;
        case VK_LEFT:
            caret = stepBack(state, caret);
            break;
        case VK_RIGHT:
            caret = stepForward(state, caret);
            break;
        default:
            return false;
    }
    state.caret = caret;
    if (!extend) state.anchor = caret;
    keepCaretVisible(edit, state);
    return false;
}

void setSelection(EditState& state, int start, int end) {
    if (start == -1) {
        state.anchor = state.caret;
        return;
    }
    const int last = length(state);
    state.anchor = start < 0 ? last : std::min(start, last);
    state.caret = end < 0 ? last : std::min(end, last);
}

LRESULT getText(const EditState& state, int capacity, wchar_t* buffer) {
    if (buffer == nullptr || capacity <= 0) return 0;
    const int count = std::min(capacity - 1, length(state));
    std::copy_n(state.text.begin(), count, buffer);
    buffer[count] = L'\0';
    return count;
}

}  // namespace

LRESULT editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        EditState& state = edits().create(edit);
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create != nullptr && create->lpszName != nullptr) state.text = create->lpszName;
        return TRUE;
    }
    EditState* state = stateOf(edit);
    if (state == nullptr) return DefWindowProcW(edit, message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            return FaultSites::shouldFail("window.edit.create") ? -1 : 0;
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const wchar_t*>(lParam);
            state->text = text != nullptr ? text : L"";
            state->anchor = state->caret = state->firstVisible = 0;
            tellTextChanged(edit);
            return TRUE;
        }
        case WM_GETTEXT:
            return getText(*state, static_cast<int>(wParam), reinterpret_cast<wchar_t*>(lParam));
        case WM_GETTEXTLENGTH:
            return length(*state);
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            if (lParam != 0) InvalidateRect(edit, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font);
        case WM_CHAR:
            if (typeCharacter(edit, *state, static_cast<wchar_t>(wParam))) tellTextChanged(edit);
            return 0;
        case WM_KEYDOWN:
            if (pressKey(edit, *state, static_cast<int>(wParam))) tellTextChanged(edit);
            return 0;
        case WM_SETFOCUS:
            notifyParent(edit, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            notifyParent(edit, EN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(edit);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case EM_GETSEL: {
            const auto start = static_cast<DWORD>(selectionStart(*state));
            const auto end = static_cast<DWORD>(selectionEnd(*state));
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = end;
            return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
        }
        case EM_SETSEL:
            setSelection(*state, static_cast<int>(static_cast<LONG_PTR>(wParam)),
                         static_cast<int>(lParam));
            return 0;
        case EM_SCROLLCARET:
            keepCaretVisible(edit, *state);
            return TRUE;
        case EM_GETFIRSTVISIBLELINE:
            return state->firstVisible;
        case WM_NCDESTROY:
            edits().erase(edit);
            return 0;
        default:
            return DefWindowProcW(edit, message, wParam, lParam);
    }
}
