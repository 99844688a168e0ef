#pragma once

#include <cstdint>

// The host's node of one tagged value, linked into chains through rbnext.

using ads_real = double;
using ads_point = ads_real[3];
using ads_name = int32_t[2];

// Host data types (codes of 5000 and up) and the status of a host call.
enum : int16_t {
    RTNONE = 5000,
    RTREAL = 5001,
    RTPOINT = 5002,
    RTSHORT = 5003,
    RTANG = 5004,
    RTSTR = 5005,
    RTENAME = 5006,
    RTPICKS = 5007,
    RTORINT = 5008,
    RT3DPOINT = 5009,
    RTLONG = 5010,
    RTVOID = 5014,
    RTLB = 5016,
    RTLE = 5017,
    RTDOTE = 5018,
    RTNIL = 5019,
    RTDXF0 = 5020,
    RTT = 5021,
    RTRESBUF = 5023,
    RTMODELESS = 5027,
};

enum : int {
    RTNORM = 5100,
    RTERROR = -5001,
    RTCAN = -5002,
    RTREJ = -5003,
    RTFAIL = -5004,
};

struct ads_binary {
    int16_t clen;  // number of bytes at buf
    char* buf;     // owned by the node
};

union ads_u_val {
    ads_real rreal;
    ads_point rpoint;
    int16_t rint;
    wchar_t* rstring;  // owned by the node, or null
    ads_name rlname;
    int32_t rlong;
    ads_binary rbinary;
};

struct resbuf {
    resbuf* rbnext;
    int16_t restype;
    ads_u_val resval;
};
