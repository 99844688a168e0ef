#pragma once

// The module's record for one open document. It holds nothing.
class CDocData {};
