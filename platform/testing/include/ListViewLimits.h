#pragma once

// Test hook: the number of rows a list-view control accepts. Insertions that
// would go beyond it are refused (LVM_INSERTITEMW answers -1). Applies to
// every list-view control of the process.
class ListViewLimits {
  public:
    static constexpr int defaultMaxRows = 100000000;

    static void setMaxRows(int rows);
    static void resetMaxRows();
    static int maxRows();
};
