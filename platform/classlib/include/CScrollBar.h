#pragma once

#include "CWnd.h"

// The class library's scroll-bar control; scroll messages from one carry it.
class CScrollBar : public CWnd {};
