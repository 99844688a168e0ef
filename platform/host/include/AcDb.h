#pragma once

namespace AcDb {

// How a database object is opened.
enum OpenMode {
    kForRead = 0,
    kForWrite = 1,
    kForNotify = 2,
};

// The release a drawing file is written for.
enum DwgVersion {
    kDHL_1015 = 23,  // release 2000 (AC1015): text in the header's code page
    kDHL_1032 = 33,  // release 2018 (AC1032): text in UTF-8
};

}  // namespace AcDb
