#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The one way a file is saved: every save of the module and of the stand-ins
// (the text export, the drawing, the word processor's and the spreadsheet's
// files) replaces its file through replaceFile, so that each keeps what the
// file is.
namespace file_replace {

// Takes the next piece of the new content; false when it could not be
// written (the last error tells why).
using Sink = std::function<bool(const void* bytes, std::size_t count)>;
// Hands the whole new content to the sink, piece by piece; false when it
// stopped, a piece refused or its own work failed.
using Content = std::function<bool(const Sink& sink)>;

enum class Result {
    replaced,  // the file holds the whole new content
    refused,   // the file cannot be written: nothing was touched
    failed,    // writing, closing or putting the new file in place failed
};

// Replaces the content of the file fileName names with what content hands
// over, keeping what the file is:
// - a symbolic link is followed, and the file it points to is the one
//   replaced (one that points to nothing gets its file made);
// - a file is replaced by a new file beside it, made with its mode, owner
//   and group (on Windows its attributes and security), that takes its place
//   once complete, so that it holds either its old content or the new one;
// - a file with other names (hard links), and one beside which no new file
//   can be made (a folder closed to writing, a name with no room for the new
//   file's), is written in place and cut to the new length, so that every
//   name sees the new content; a failure may then leave it part new;
// - a missing file is made, as a new file beside it would be.
// refused, at once and with nothing touched, for a name that has no UTF-8
// form here, a folder, anything that is not a file (a device, FIFO or
// socket: a save is a file to open again, and writing into a FIFO could
// wait for ever), a file that cannot be opened for writing (read-only, on a
// read-only mount), a file that a handle holds open (with access to it:
// ERROR_SHARING_VIOLATION; Windows replaces no such file) and a folder on the
// way that is missing. The last error
// tells why it was refused or failed. No new file is left beside the target
// on any path, running out of memory and a content that throws included; an
// exception of content's reaches the caller after that clean-up.
//
// written, when not null, receives the absolute path of the file written
// (the link's file for a symbolic link) before anything is touched.
//
// The fault sites file.replace.temp (the new file beside the target cannot be
// made), file.replace.write, file.replace.close and file.replace.rename make
// each step fail with the armed Windows error.
Result replaceFile(const wchar_t* fileName, const Content& content,
                   std::wstring* written = nullptr);

}  // namespace file_replace
