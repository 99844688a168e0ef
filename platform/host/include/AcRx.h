#pragma once

namespace AcRx {

// Messages the host sends to a module's entry point.
enum AppMsgCode {
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInvkSubrMsg = 5,
    kCfgMsg = 6,
    kEndMsg = 7,
    kQuitMsg = 8,
    kSaveMsg = 9,
};

// What an entry point answers.
enum AppRetCode {
    kRetOK = 0,
    kRetError = 3,
};

enum Ordering {
    kLessThan = -1,
    kEqual = 0,
    kGreaterThan = 1,
    kNotOrderable = 2,
};

// The interface version this host speaks; a module's acrxGetApiVersion must
// give it back or the loader refuses the module.
constexpr int kApiVersion = 19;

}  // namespace AcRx
