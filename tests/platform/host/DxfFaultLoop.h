#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "AcDbDatabase.h"
#include "DxfListing.h"
#include "FaultLoop.h"
#include "TempFolder.h"

namespace dxf_fault_loop {

using Form = AcDbDatabase::DxfForm;

// Fails every allocation of saving db to target.dxf in folder in form in
// turn: the status says so, the old file stays as it was, nothing leaks, no
// other file is left, and a run without a fault writes saved.
inline void save(const AcDbDatabase& db, const TempFolder& folder, const std::string& saved,
                 Form form = Form::kText) {
    const auto target = folder / "target.dxf";
    const std::wstring targetName = target.wstring();
    std::set<std::string> names = folder.names();
    names.insert("target.dxf");
    fault_loop::walk("alloc", [&](fault_loop::FaultPoint& point) {
        TempFolder::write(target, "old");
        Acad::ErrorStatus status =
            point.run([&] { return db.dxfOut(targetName.c_str(), AcDb::kDHL_1015, form); });
        EXPECT_EQ(status, point.faulted() ? Acad::eOutOfMemory : Acad::eOk);
        EXPECT_EQ(TempFolder::read(target), point.faulted() ? "old" : saved);
        EXPECT_EQ(folder.names(), names);
    });
}

// Fails every allocation of saving db in form and of opening what it saved in
// turn: the status says so, the old file stays as it was, no database is
// handed out, nothing leaks, and what a run without a fault gives is what a
// plain run gives. folder holds nothing yet.
inline void saveAndOpen(AcDbDatabase& db, const TempFolder& folder, Form form = Form::kText) {
    const auto file = folder / "drawing.dxf";
    ASSERT_EQ(db.dxfOut(file.wstring().c_str(), AcDb::kDHL_1015, form), Acad::eOk);
    const std::string saved = TempFolder::read(file);
    const std::string listing = dxf_listing::xdataListing(db);
    const std::wstring fileName = file.wstring();
    save(db, folder, saved, form);
    fault_loop::walk("alloc", [&](fault_loop::FaultPoint& point) {
        std::unique_ptr<AcDbDatabase> opened;
        Acad::ErrorStatus status =
            point.run([&] { return AcDbDatabase::dxfIn(fileName.c_str(), opened); });
        EXPECT_EQ(status, point.faulted() ? Acad::eOutOfMemory : Acad::eOk);
        EXPECT_EQ(opened == nullptr, point.faulted());
        if (opened) {
            EXPECT_EQ(dxf_listing::xdataListing(*opened), listing);
        }
    });
    // Saving what was opened writes the records kept from the file, and gives
    // the bytes of the file.
    std::unique_ptr<AcDbDatabase> opened;
    ASSERT_EQ(AcDbDatabase::dxfIn(fileName.c_str(), opened), Acad::eOk);
    save(*opened, folder, saved, form);
}

}  // namespace dxf_fault_loop
