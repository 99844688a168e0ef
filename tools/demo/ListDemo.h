#pragma once

// A scripted run of the editable list control: clicks, typing, Tab,
// Shift+Tab, Enter past the last row, Escape and a scroll, each followed by
// the list drawn as a text grid and the records its parent received.
void showListEditing();
