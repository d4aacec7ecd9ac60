// Lets a file of this process grow to a number of bytes at most, as a nearly full disk would:
// a write past the limit fails with EFBIG instead of ending the process. Restored on
// destruction.
#pragma once

#include <cstddef>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
