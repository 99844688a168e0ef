#pragma once

#include <string>
#include <vector>

// Fault injection for the stand-ins, one shape for all of them.
//
// A stand-in names each place where the system it stands in for can fail (a
// site) and asks shouldFail(site) there before doing the work. A test arms a
// site, or a family of sites, with failAt: the nth call from then on fails and,
// in the mode fromThenOn, every later call too. The armed error (an errno
// value, a host status, a result code: whatever the site reports) is handed to
// the stand-in. Every fault that fires is recorded, so a loop that raises n
// from 1 knows it has walked every point once a run ends with none fired.
//
// A name armed matches the site of that name and every site below it: "alloc"
// matches "alloc.host.node" and "alloc.crt.wcsdup". Several arms may be set at
// once; each counts only the calls of the sites it matches.
//
// The sites:
//   alloc.host.node      acutNewRb and the host's node copies
//   alloc.host.string    host strings (acutNewString, string values of nodes)
//   alloc.host.block     host byte blocks (binary chunks)
//   alloc.crt.wcsdup     _wcsdup (the stand-in runtime's; not the real one on Windows)
//   alloc.crt.block      the runtime's blocks for the host (the module's binary-chunk
//                        copies; not the real runtime's on Windows)
//   alloc.new            operator new, where a test program counts it
//   alloc.com.string     automation strings (SysAllocString, SysAllocStringLen)
//   alloc.com.message    the message text of an automation error
//   file.open, file.write, file.close, file.rename, file.remove
//                        the class library's file object; error: a Windows error code
//   file.replace.temp, file.replace.write, file.replace.close, file.replace.rename
//                        a save's replace of its file (FileReplace.h): making the new
//                        file beside it, each write, the close, putting it in place;
//                        error: a Windows error code
//   thread.start         starting one of the threads that make a large drawing's text
//                        for a save, which the system refuses then
//   db.getSymbolTable, db.upgradeOpen, db.setName, db.add
//                        the drawing database; error: an Acad::ErrorStatus
//   sysvar.get.<name>, sysvar.set.<name>
//                        a system variable, name in lower case; error: an RT code
//   shell.execute        the shell's open action; error: its result (32 or less)
//   window.create        CreateWindowExW, before any window exists (result null)
//   window.edit.create   an edit control's WM_CREATE, which then answers -1
//   word.<member>, excel.<member>
//                        a member of a stand-in automation server ("word.Rows.Add",
//                        "excel.Range.Value"; "word.Create" starts one); error: an HRESULT
//
// The state never goes away at exit, so a stand-in may ask during any static
// clean-up. Several threads may ask at once (each call is counted once), but
// arming, resetting and reading what fired belong to one thread while no
// other asks.
class FaultSites {
  public:
    enum class Mode { once, fromThenOn };

    struct Firing {
        std::string site;  // the site that failed
        long call;         // which call of the arm, counted from 1
    };

    // Arms sites (a name, or a family): its nth matching call from now fails,
    // reporting error. n below 1 arms nothing.
    static void failAt(const std::string& sites, long nth, Mode mode = Mode::once, int error = 0);
    // Disarms every site and forgets what fired.
    static void reset();
    // True when this call of site must fail; error (when given) then receives
    // the armed error.
    static bool shouldFail(const char* site, int* error = nullptr);
    static bool shouldFail(const std::string& site, int* error = nullptr);
    // True while any site is armed: a stand-in that must build a site's name
    // before it asks may skip that work when none is.
    static bool anyArmed();

    // The faults that fired since the last reset, in order.
    static const std::vector<Firing>& fired();
    static bool anyFired();
    // True while shouldFail itself is at work on this thread (it allocates
    // for its record), so that a counted allocator does not count that work.
    static bool busy();
};
