// What the readers and writers of the byte formats return: done, or what went wrong and the
// message the operator is shown for it. Every message is composed in FileStatus.cpp.
#pragma once

#include <string>

enum class FileError {
    None,
    CannotOpen,      // a file to read cannot be opened or read (missing, a folder, a pipe, a device)
    EndsEarly,       // a trace file ends before its end mark
    TooManySamples,  // a trace file holds more than MAX_POINTS samples
    NotADocument,    // bytes that are not a whole document file of ours
    DoesNotFit,      // a measurement whose counts or texts a document file cannot hold
    CannotWrite,     // a file could not be written whole; the message gives the system's reason
};

struct FileStatus {
    FileError error = FileError::None;
    std::string message;  // for the operator; empty when done

    bool ok() const { return error == FileError::None; }
    explicit operator bool() const { return ok(); }
};

// A failure with its message. name is the file as the operator knows it (CannotOpen, EndsEarly,
// TooManySamples, CannotWrite); reason the system's words for a failed write ("No space left
// on device").
FileStatus FileFailure(FileError error, const std::string& name = std::string(),
                       const std::string& reason = std::string());
