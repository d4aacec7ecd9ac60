#include "formats/TraceFile.h"

#include "analysis/Capacities.h"
#include "formats/AtomicFile.h"

#include <array>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>
#include <vector>

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "samples are IEEE 754 single precision");

namespace {

// The byte order lives in the shifts; the copy only moves the assembled 32 bits between
// an integer and a float of the same host.
float FloatFromLittleEndian(const unsigned char b[4])
{
    const std::uint32_t bits = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 |
                               std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutFloatLittleEndian(float value, unsigned char* out)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    out[0] = static_cast<unsigned char>(bits);
    out[1] = static_cast<unsigned char>(bits >> 8);
    out[2] = static_cast<unsigned char>(bits >> 16);
    out[3] = static_cast<unsigned char>(bits >> 24);
}

// The nearest single-precision value, also for doubles beyond the float range, whose plain
// conversion the language leaves undefined.
float NearestFloat(double x)
{
    if (std::isfinite(x) && std::fabs(x) > FLT_MAX) {
        // Above FLT_MAX plus half its last place the nearest value is infinity.
        const double halfUlp = std::ldexp(1.0, FLT_MAX_EXP - FLT_MANT_DIG - 1);
        const float big = std::fabs(x) < double(FLT_MAX) + halfUlp
                              ? FLT_MAX
                              : std::numeric_limits<float>::infinity();
        return x < 0 ? -big : big;
    }
    return static_cast<float>(x);
}

int SamplesOf(unsigned char type)
{
    return type == TYPE_BLOCK ? BLOCK_SAMPLES : type >> 2;
}

// The samples go to staging first, so that dest stays untouched when the file fails later on.
FileStatus ReadRecords(std::FILE* f, const std::string& name, std::array<float, MAX_POINTS>& staging, int& count)
{
    const auto fail = [&] {
        return FileFailure(std::ferror(f) ? FileError::CannotOpen : FileError::EndsEarly, name);
    };
    count = 0;
    if (std::getc(f) == EOF)  // lead byte
        return fail();
    for (;;) {
        const int type = std::getc(f);
        if (type == EOF)
            return fail();
        if (type == TYPE_END)
            return {};
        const int n = SamplesOf(static_cast<unsigned char>(type));
        if (n > MAX_POINTS - count)
            return FileFailure(FileError::TooManySamples, name);
        for (int k = 0; k < n; ++k) {
            unsigned char b[4];
            if (std::fread(b, 1, 4, f) != 4)
                return fail();
            staging[count++] = FloatFromLittleEndian(b);
        }
        if (std::getc(f) == EOF)  // separator
            return fail();
    }
}

FileStatus ReadInto(std::FILE* f, const std::string& name, double* dest, int& count)
{
    std::array<float, MAX_POINTS> staging;
    FileStatus status = ReadRecords(f, name, staging, count);
    if (!status.ok()) {
        count = 0;
        return status;
    }
    for (int k = 0; k < count; ++k)
        dest[k] = staging[k];
    return status;
}

}  // namespace

FileStatus ReadTraceFile(const std::string& path, double* dest, int& count)
{
    count = 0;
    std::error_code ec;
    // Regular files only: a folder opens on some systems and fails at the first byte, a pipe
    // would block the program, and a device like /dev/zero is an endless run of empty records.
    std::FILE* f = std::filesystem::is_regular_file(path, ec) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!f)
        return FileFailure(FileError::CannotOpen, path);
    FileStatus status = ReadInto(f, path, dest, count);
    std::fclose(f);
    return status;
}

FileStatus ReadTraceStream(std::FILE* f, const std::string& name, double* dest, int& count)
{
    return ReadInto(f, name, dest, count);
}

FileStatus WriteTraceFile(const std::string& path, const double* values, int n, int scale)
{
    const auto cannotWrite = [&path](int error) {
        return FileFailure(FileError::CannotWrite, path, std::generic_category().message(error));
    };
    if (n < 1 || !values)
        return cannotWrite(EINVAL);
    const int r = n % BLOCK_SAMPLES;
    const int q = (n - r) / BLOCK_SAMPLES;
    // The last record always takes the count form: a whole last block is 0x80, not TYPE_BLOCK.
    const int fullRecords = r == 0 ? q - 1 : q;
    const int lastCount = r == 0 ? BLOCK_SAMPLES : r;
    const unsigned char lastType = static_cast<unsigned char>(lastCount << 2);

    std::vector<unsigned char> bytes;
    try {
        bytes.resize(2 + std::size_t(fullRecords) * (2 + 4 * BLOCK_SAMPLES) + 2 + 4 * std::size_t(lastCount));
    } catch (const std::bad_alloc&) {
        return cannotWrite(ENOMEM);
    }
    unsigned char* out = bytes.data();
    int i = 0;
    const auto putRecord = [&](unsigned char type, int count) {
        *out++ = type;
        for (int k = 0; k < count; ++k, ++i, out += 4)
            PutFloatLittleEndian(NearestFloat(double(scale) * values[i]), out);
        *out++ = type;
    };
    *out++ = LEAD_BYTE;
    for (int b = 0; b < fullRecords; ++b)
        putRecord(TYPE_BLOCK, BLOCK_SAMPLES);
    putRecord(lastType, lastCount);
    *out++ = TYPE_END;

    return WriteFileAtomically(path, bytes.data(), bytes.size());
}
