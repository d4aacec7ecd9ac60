/*
 * Gives a test a folder that can be made nearly full. The constructor tries to mount a tmpfs of
 * the given capacity over the folder; if that fails it prints a note, at most once per process. In
 * that case Fill installs a FileSizeLimit for the room instead of writing a filler. Free undoes
 * either way of filling, Entries hides the filler, and the destructor frees before it detaches the
 * mount.
 */
#include "tests/support/FullDisk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace {

// The filler's name; Entries leaves it out, so listings show only what the code under test wrote.
const char* const FILLER = ".filler";

}  // namespace

FullDisk::FullDisk(const fs::path& folder, std::size_t capacity) : m_folder(folder)
{
    fs::create_directories(m_folder);
    const std::string options = "size=" + std::to_string(capacity) + ",mode=0700";
    // mount returns 0 on success; any other result leaves m_mounted false, and Fill then falls
    // back to the file-size limit.
    m_mounted = ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) == 0;
    if (!m_mounted) {
        // errno is saved before stream output can change it.
        const int error = errno;
        // Static, so the note appears once per process however many FullDisks fail to mount.
        static bool told = false;
        if (!told) {
            std::cerr << "note: no tmpfs of its own for the full disk (mount: " << std::strerror(error)
                      << "; it needs root with the right to mount): a file-size limit stands in, so writes "
                         "fail with EFBIG instead of ENOSPC\n";
            told = true;
        }
    }
}

FullDisk::~FullDisk()
{
    // Free comes first, so the filler is gone and the limit restored before the mount is detached.
    Free();
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

void FullDisk::Fill(std::size_t room)
{
    // Each Fill starts from an empty disk, so a second Fill neither stacks fillers nor stacks
    // limits.
    Free();
    if (!m_mounted) {
        m_limit = std::make_unique<FileSizeLimit>(room);
        return;
    }
    struct statvfs st{};
    if (::statvfs(m_folder.c_str(), &st) != 0)
        throw std::runtime_error("statvfs failed");
    const std::size_t block = st.f_frsize ? st.f_frsize : 4096;
    const std::size_t avail = std::size_t(st.f_bavail) * block;
    // Rounded down to whole blocks. Example: avail 1,048,576, room 10,000, block 4096 gives 253
    // blocks, or 1,036,288 bytes, leaving 12,288 bytes free. When avail is at most room, nothing
    // is written.
    const std::size_t fill = avail > room ? (avail - room) / block * block : 0;
    std::ofstream out(m_folder / FILLER, std::ios::binary | std::ios::trunc);
    const std::vector<char> chunk(block, 'f');
    for (std::size_t done = 0; done < fill; done += block)
        out.write(chunk.data(), std::streamsize(block));
    out.close();
    // Checked after close, so a failure to flush the last chunk counts too.
    if (!out)
        throw std::runtime_error("cannot fill the disk");
}

void FullDisk::Free()
{
    m_limit.reset();
    std::error_code ec;
    // The error_code overload makes a missing filler (never filled, or not mounted) not an error.
    fs::remove(m_folder / FILLER, ec);
}

std::vector<std::string> FullDisk::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        if (entry.path().filename() != FILLER)
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
