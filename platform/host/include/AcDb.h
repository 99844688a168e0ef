#pragma once

namespace AcDb {

// How a database object is opened.
enum OpenMode {
    kForRead = 0,
    kForWrite = 1,
    kForNotify = 2,
};

}  // namespace AcDb
