/*
 * Builds the FileStatus for an error kind together with its operator message. Only the kinds whose
 * messages use them read name and reason. None leaves the message empty, so the returned status
 * reports done.
 */
#include "formats/FileStatus.h"

#include "analysis/Capacities.h"

FileStatus FileFailure(FileError error, const std::string& name, const std::string& reason)
{
    FileStatus status;
    status.error = error;
    switch (error) {
    case FileError::None:
        break;
    case FileError::CannotOpen:
        status.message = "Can't open the input file " + name;
        break;
    case FileError::EndsEarly:
        status.message = "Can't read the input file " + name + ": it ends before its end mark";
        break;
    case FileError::TooManySamples:
        // The limit in the text follows MAX_POINTS, the same capacity the trace reader enforces.
        status.message = "Can't read the input file " + name + ": it holds more than " +
                         std::to_string(MAX_POINTS) + " samples";
        break;
    case FileError::NotADocument:
        status.message = "Unexpected file format.";
        break;
    case FileError::DoesNotFit:
        status.message = "The measurement does not fit a document file";
        break;
    case FileError::CannotWrite:
        status.message = "Can't write " + name + ": " + reason;
        break;
    }
    return status;
}
