#include "formats/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define QUORVEL_HAVE_FSYNC 1
#endif

namespace fs = std::filesystem;

namespace {

// Keeps the reason of the first failure: the system's text for errno.
void Fail(std::string& reason, int error)
{
    if (reason.empty())
        reason = std::generic_category().message(error ? error : EIO);
}

// Writes, flushes and closes; false when any of them failed. Closes f in every case.
bool WriteAndClose(std::FILE* f, const void* data, std::size_t size, bool sync, std::string& reason)
{
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    if (!ok)
        Fail(reason, errno);
    if (std::fflush(f) != 0) {
        Fail(reason, errno);
        ok = false;
    }
#ifdef QUORVEL_HAVE_FSYNC
    // The rename must not reach the disk before the data, or a crash leaves an empty file.
    if (sync && ::fsync(::fileno(f)) != 0) {
        Fail(reason, errno);
        ok = false;
    }
#else
    (void)sync;
#endif
    if (std::fclose(f) != 0) {
        Fail(reason, errno);
        ok = false;
    }
    return ok;
}

// Creates a new file next to target, never one that exists ("x": exclusive creation).
std::FILE* CreateTemporary(const fs::path& target, fs::path& tmp)
{
    std::random_device rd;
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(rd()));
        tmp = folder / ("." + target.filename().string() + suffix);
        if (std::FILE* f = std::fopen(tmp.string().c_str(), "wbx"))
            return f;
        const int error = errno;  // the reason the caller reports, kept from the checks below
        std::error_code ec;
        const bool folderExists = fs::exists(folder.empty() ? fs::path(".") : folder, ec);
        errno = error;
        if (!folderExists)
            break;  // no folder to write into: no name will do
    }
    return nullptr;
}

bool IsReadOnly(const fs::file_status& st)
{
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return fs::is_regular_file(st) && (st.permissions() & anyWrite) == fs::perms::none;
}

// The writer itself; reason gets the system's words for the first failure.
bool Replace(const std::string& path, const void* data, std::size_t size, std::string& reason)
{
    if (path.empty()) {
        Fail(reason, ENOENT);
        return false;
    }
    std::error_code ec;
    // A device or pipe, also through a link (/dev/stdout names a pipe through /proc), is
    // written in place under the name given: the name a link resolves to may not be openable.
    const fs::file_status named = fs::status(path, ec);
    if (fs::exists(named) && !fs::is_regular_file(named) && !fs::is_directory(named)) {
        errno = 0;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            Fail(reason, errno);
            return false;
        }
        return WriteAndClose(f, data, size, false, reason);
    }
    fs::path target(path);
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::weakly_canonical(target, ec);
        if (ec) {
            Fail(reason, ec.value());
            return false;
        }
    }

    const fs::file_status st = fs::status(target, ec);
    const bool exists = fs::exists(st);
    if (exists && fs::is_directory(st)) {
        Fail(reason, EISDIR);
        return false;
    }
    if (exists && !fs::is_regular_file(st)) {
        errno = 0;
        std::FILE* f = std::fopen(target.string().c_str(), "wb");
        if (!f) {
            Fail(reason, errno);
            return false;
        }
        return WriteAndClose(f, data, size, false, reason);
    }
    if (IsReadOnly(st)) {
        Fail(reason, EACCES);
        return false;
    }

    fs::path tmp;
    errno = 0;
    std::FILE* f = CreateTemporary(target, tmp);
    if (!f) {
        Fail(reason, errno);
        return false;
    }
    bool ok = WriteAndClose(f, data, size, true, reason);
    if (ok && exists)
        fs::permissions(tmp, st.permissions(), ec);  // keep the old file's access rights
    if (ok) {
        fs::rename(tmp, target, ec);
        if (ec) {
            Fail(reason, ec.value());
            ok = false;
        }
    }
    if (!ok)
        fs::remove(tmp, ec);
    return ok;
}

}  // namespace

bool IsReadOnlyFile(const std::string& path)
{
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    return !ec && IsReadOnly(st);
}

FileStatus WriteFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    std::string reason;
    if (Replace(path, data, size, reason))
        return {};
    return FileFailure(FileError::CannotWrite, path, reason);
}
