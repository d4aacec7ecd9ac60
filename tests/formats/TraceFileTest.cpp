/*
 * Tests a trace-file reader and writer against bytes built by hand. The layout is a lead byte,
 * then records that each hold a type byte, little-endian single-precision samples and one
 * separator byte, then an end byte. Reader cases pass bytes through a temporary file and check the
 * count, every decoded sample, that no entry past the count is written, and the exact refusal
 * message. Writer cases compare the written bytes with a layout rebuilt from the format's rules
 * and read them back. They also check that a failed write leaves any earlier file and the folder
 * as they were.
 */
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "formats/TraceFile.h"

#include "analysis/QuorvelwDoc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Single-precision bit patterns, least significant byte first, built here by hand so the test
// does not share the reader's decoding.
void PutBits(Bytes& b, std::uint32_t bits)
{
    // Pushes the pattern's four bytes lowest first, so 0x3F800000 (1.0f) becomes 00 00 80 3F.
    for (int k = 0; k < 4; ++k)
        b.push_back(std::uint8_t(bits >> (8 * k)));
}

std::uint32_t BitsOf(float v)
{
    std::uint32_t bits;
    // memcpy copies the float's object bytes into the integer, which is the defined way to read
    // its bit pattern.
    std::memcpy(&bits, &v, 4);
    return bits;
}

// A distinct value per sample, with every byte of its pattern in use.
float Sample(int k) { return 1.0e-3f * float(k + 1) - 0.37f / float(k + 3); }

// A record of type `type` with samples [first, first+count) and separator `sep`.
Bytes Record(std::uint8_t type, int first, int count, std::uint8_t sep)
{
    // The type byte is not checked against count, so each caller picks a type whose sample count
    // matches the samples it asks for.
    Bytes b{type};
    for (int k = first; k < first + count; ++k)
        PutBits(b, BitsOf(Sample(k)));
    b.push_back(sep);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Bytes kEnd{TYPE_END};
// Fills every destination buffer, so any entry the reader writes without cause compares unequal.
constexpr double kUntouched = 12345.0;

struct ReadCase {
    const char* name;
    Bytes bytes;
    int count;              // expected count; the samples are Sample(0..count-1)
    const char* complaint;  // expected failure's message after the path, or nullptr for a read
};

// GoogleTest prints the parameter with this in failure messages, showing the case name instead of
// its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::vector<ReadCase> ReadCases()
{
    // The block records continue the sample numbering from one record to the next, so `many` holds
    // exactly Sample(0..MAX_POINTS-1) and has no end byte yet.
    Bytes many{LEAD_BYTE};
    for (int b = 0; b < MAX_POINTS / BLOCK_SAMPLES; ++b) {
        const Bytes r = Record(TYPE_BLOCK, b * BLOCK_SAMPLES, BLOCK_SAMPLES, TYPE_BLOCK);
        many.insert(many.end(), r.begin(), r.end());
    }
    const Bytes exact = Cat({many, kEnd});
    // One extra record of type 0x04 (one sample) raises the total to MAX_POINTS + 1, the smallest
    // count the reader must refuse.
    const Bytes tooMany = Cat({many, Record(0x04, MAX_POINTS, 1, 0x04), kEnd});
    // `block` is 1 + 1 + 128 + 1 + 1 = 132 bytes. The truncated cases cut it inside the eighth
    // sample (lead, type, seven samples, two bytes), before the separator (end - 2) or before the
    // end byte (end - 1).
    const Bytes block = Cat({{LEAD_BYTE}, Record(TYPE_BLOCK, 0, 32, TYPE_BLOCK), kEnd});

    // Count-form types carry the sample count in their upper six bits (type >> 2): 0x80 and 0xFC
    // give 32 and 63; 0x07, 0x0E and 0x7F give 1, 3 and 31; 0x00, 0x02 and 0x03 give none; 0x08,
    // 0x10 and 0x04 give 2, 4 and 1. Mixed records add up: 1 + 3 + 31 = 35, 2 + 32 = 34, 32 + 4 +
    // 1 = 37.
    return {
        {"AnyByteThenEnd", {0x00, TYPE_END}, 0, nullptr},
        {"Block0x81", block, 32, nullptr},
        {"CountForm0x80", Cat({{LEAD_BYTE}, Record(0x80, 0, 32, 0x80), kEnd}), 32, nullptr},
        {"CountForm63", Cat({{LEAD_BYTE}, Record(0xFC, 0, 63, 0xFC), kEnd}), 63, nullptr},
        {"LowBitsIgnored",
         Cat({{LEAD_BYTE}, Record(0x07, 0, 1, 0x07), Record(0x0E, 1, 3, 0x0E), Record(0x7F, 4, 31, 0x7F), kEnd}),
         35, nullptr},
        {"EmptyRecordsBetween",
         Cat({{LEAD_BYTE}, Record(0x00, 0, 0, 0x00), Record(0x08, 0, 2, 0x08), Record(0x03, 2, 0, 0x03),
              Record(TYPE_BLOCK, 2, 32, TYPE_BLOCK), kEnd}),
         34, nullptr},
        {"OnlyEmptyRecords", Cat({{LEAD_BYTE}, Record(0x00, 0, 0, 0x00), Record(0x02, 0, 0, 0x01), kEnd}), 0, nullptr},
        // The separator is skipped whatever it is, even the end byte's value.
        {"ArbitraryLeadAndSeparators",
         Cat({{0xFF}, Record(TYPE_BLOCK, 0, 32, TYPE_END), Record(0x10, 32, 4, 0x00), Record(0x04, 36, 1, 0xAB), kEnd}),
         37, nullptr},
        {"BytesAfterEndIgnored", Cat({block, {0x12, 0x34, 0x56}}), 32, nullptr},
        {"Exactly7200", exact, MAX_POINTS, nullptr},
        {"More7200", tooMany, 0, ": it holds more than 7200 samples"},
        {"Empty", {}, 0, ": it ends before its end mark"},
        {"OnlyLeadByte", {LEAD_BYTE}, 0, ": it ends before its end mark"},
        {"EndsAfterTypeByte", {LEAD_BYTE, TYPE_BLOCK}, 0, ": it ends before its end mark"},
        {"EndsInsideASample", Bytes(block.begin(), block.begin() + 1 + 1 + 4 * 7 + 2), 0,
         ": it ends before its end mark"},
        {"EndsBeforeSeparator", Bytes(block.begin(), block.end() - 2), 0, ": it ends before its end mark"},
        {"EndsWithoutEndByte", Bytes(block.begin(), block.end() - 1), 0, ": it ends before its end mark"},
    };
}

class ReadTraceFileCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTraceFileCases, ReadsOrRefuses)
{
    const ReadCase& c = GetParam();
    TempFolder dir;
    const std::string path = dir.File("trace.dat");
    WriteBytes(path, c.bytes);

    // One entry past MAX_POINTS catches a reader that writes beyond its limit, and count starts at
    // -1 so the reader must set it even when it refuses.
    std::vector<double> dest(MAX_POINTS + 1, kUntouched);
    int count = -1;
    const FileStatus status = ReadTraceFile(path, dest.data(), count);
    ASSERT_EQ(count, c.count);
    for (int k = 0; k < c.count; ++k)
        ASSERT_EQ(dest[k], double(Sample(k))) << "sample " << k;
    // Every refusal expects count 0, so this loop also proves a refused file writes no entry at
    // all.
    for (std::size_t k = std::size_t(c.count); k < dest.size(); ++k)
        ASSERT_EQ(dest[k], kUntouched) << "entry " << k << " was touched";
    // A file without samples is read (count 0), not refused: only a refusal has a message.
    EXPECT_EQ(status.ok(), c.complaint == nullptr);
    if (c.complaint)
        EXPECT_EQ(status.message, "Can't read the input file " + path + c.complaint);
    else
        EXPECT_TRUE(status.message.empty());
}

// Each case's name becomes the test's suffix, so names must stay unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReadTraceFileCases, ::testing::ValuesIn(ReadCases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ReadTraceFile, DecodesLittleEndianSinglePrecisionBitPatterns)
{
    TempFolder dir;
    const std::string path = dir.File("bits.dat");
    // 0x14 is the count form for five samples (0x14 >> 2), which matches the five patterns that
    // follow; the separator repeats it.
    WriteBytes(path, {LEAD_BYTE, 0x14,
                      0x00, 0x00, 0x80, 0x3F,   // 1.0
                      0xDB, 0x0F, 0x49, 0xC0,   // -3.14159274
                      0x01, 0x00, 0x00, 0x00,   // smallest subnormal
                      0x00, 0x00, 0x80, 0xFF,   // -infinity
                      0x01, 0x00, 0xC0, 0x7F,   // a NaN
                      0x14, TYPE_END});
    double dest[MAX_POINTS];
    int count = 0;
    ASSERT_TRUE(ReadTraceFile(path, dest, count).ok());
    ASSERT_EQ(count, 5);
    EXPECT_EQ(dest[0], 1.0);
    EXPECT_EQ(dest[1], double(-3.14159274f));
    EXPECT_EQ(dest[2], double(std::numeric_limits<float>::denorm_min()));
    EXPECT_EQ(dest[3], -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(dest[4]));
}

// A missing file, a folder, a pipe (which would block) and an endless device are refused alike.
TEST(ReadTraceFile, MissingFileNamesTheFullPath)
{
    TempFolder dir;
    ASSERT_EQ(mkfifo(dir.File("pipe.dat").c_str(), 0600), 0);
    for (const std::string& path : {dir.File("no such folder/ang045.dat"), dir.path().string(),
                                    dir.File("pipe.dat"), std::string("/dev/zero")}) {
        std::vector<double> dest(MAX_POINTS, kUntouched);
        int count = -1;
        // Each path must fail at the open step with CannotOpen and count 0, before dest is
        // touched.
        const FileStatus status = ReadTraceFile(path, dest.data(), count);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(status.error, FileError::CannotOpen);
        EXPECT_EQ(status.message, "Can't open the input file " + path);
        EXPECT_EQ(dest[0], kUntouched);
    }
}

// The writer's layout, spelled out record by record from the rules of the format.
Bytes ExpectedLayout(const std::vector<float>& v)
{
    // For n = 100 this gives q = 3 and r = 4: three 0x81 records, then a record of type 0x10 (4 <<
    // 2) with four samples. For n = 64, r = 0, so the layout is one 0x81 record and a final 0x80
    // record.
    const int n = int(v.size());
    const int r = n % 32, q = n / 32;
    Bytes b{0x4B};
    const auto record = [&](std::uint8_t type, int first, int count) {
        b.push_back(type);
        for (int k = first; k < first + count; ++k)
            PutBits(b, BitsOf(v[k]));
        b.push_back(type);
    };
    if (r == 0) {
        for (int k = 0; k < q - 1; ++k)
            record(0x81, 32 * k, 32);
        record(0x80, 32 * (q - 1), 32);
    } else {
        for (int k = 0; k < q; ++k)
            record(0x81, 32 * k, 32);
        record(std::uint8_t(r * 4), 32 * q, r);
    }
    b.push_back(0x82);
    return b;
}

struct WriteCase {
    int n;
    std::size_t length;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.n << " values"; }

class WriteTraceFileLayouts : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTraceFileLayouts, ExactBytesAndReadBack)
{
    const auto [n, length] = GetParam();
    std::vector<double> values(static_cast<std::size_t>(n));
    std::vector<float> negated(values.size());
    for (int k = 0; k < n; ++k) {
        // The sine keeps neighbouring values apart, and the scale -1 passed to the writer negates
        // them, so the expected floats are -values rounded once.
        values[k] = 2.0e-6 * std::sin(0.01 * k + 0.2) + 1.0e-7 * k;
        negated[k] = float(-values[k]);
    }
    TempFolder dir;
    const std::string path = dir.File("comp.dat");
    ASSERT_TRUE(WriteTraceFile(path, values.data(), n, -1).ok());

    const Bytes bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size(), length);
    EXPECT_EQ(bytes, ExpectedLayout(negated));
    // Only the target may remain in the folder, so any file the writer used on the way must be
    // gone after success.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"comp.dat"}) << "a temporary file was left behind";

    double back[MAX_POINTS];
    int count = 0;
    const FileStatus read = ReadTraceFile(path, back, count);
    ASSERT_EQ(count, n);
    for (int k = 0; k < n; ++k)
        ASSERT_EQ(back[k], double(negated[k])) << k;
    EXPECT_TRUE(read.ok());
    EXPECT_TRUE(read.message.empty());
}

// A full record is 1 + 32*4 + 1 = 130 bytes, and the lead and end bytes add 2. So 7200 values are
// 225 records, 225*130 + 2 = 29252 bytes, and 31 values are 1 + (1 + 124 + 1) + 1 = 128 bytes.
INSTANTIATE_TEST_SUITE_P(Counts, WriteTraceFileLayouts,
                         ::testing::Values(WriteCase{7200, 29252}, WriteCase{3600, 14628}, WriteCase{100, 410},
                                           WriteCase{64, 262}, WriteCase{33, 138}, WriteCase{32, 132},
                                           WriteCase{31, 128}, WriteCase{1, 8}),
                         [](const auto& row) { return std::to_string(row.param.n); });

TEST(WriteTraceFile, ThirtyTwoValuesAreOneRecordInTheCountForm)
{
    // A whole block as the last record takes the count form 0x80 (32 << 2), never 0x81: lead
    // byte, 0x80, 32 times +1.0f (the values negated), 0x80, end byte; 132 bytes.
    const std::vector<double> values(32, -1.0);
    TempFolder dir;
    const std::string path = dir.File("comp.dat");
    ASSERT_TRUE(WriteTraceFile(path, values.data(), 32, -1).ok());
    Bytes expected{0x4B, 0x80};
    for (int k = 0; k < 32; ++k)
        expected.insert(expected.end(), {0x00, 0x00, 0x80, 0x3F});
    expected.insert(expected.end(), {0x80, 0x82});
    ASSERT_EQ(expected.size(), 132u);
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(WriteTraceFile, HundredValuesRecordByRecord)
{
    std::vector<double> values(100, 0.0);
    values[0] = 2.0e-6;
    TempFolder dir;
    const std::string path = dir.File("c.qrv");
    ASSERT_TRUE(WriteTraceFile(path, values.data(), 100, -1).ok());
    const Bytes b = ReadBytes(path);
    // Three 130-byte block records fill bytes 1..390. That puts the four-sample record's type at
    // 391 (0x10 = 4 << 2), its separator at 391 + 1 + 16 = 408, and the end byte at 409.
    ASSERT_EQ(b.size(), 410u);
    EXPECT_EQ(b[0], 0x4B);
    for (int rec = 0; rec < 3; ++rec) {
        EXPECT_EQ(b[1 + 130 * rec], 0x81);
        EXPECT_EQ(b[1 + 130 * rec + 129], 0x81);
    }
    EXPECT_EQ(b[391], 0x10);
    EXPECT_EQ(b[408], 0x10);
    EXPECT_EQ(b[409], 0x82);
    const std::uint32_t bits = BitsOf(-2.0e-6f);
    // Bytes 2..5 are the first sample, straight after the lead and type bytes: 2.0e-6 times the
    // scale -1.
    EXPECT_EQ((Bytes{b.begin() + 2, b.begin() + 6}), (Bytes{std::uint8_t(bits), std::uint8_t(bits >> 8),
                                                         std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)}));
}

TEST(WriteTraceFile, ScaleAndSinglePrecisionRounding)
{
    // 1 + 2^-24 lies halfway between two floats (ties to even: 1); just above it rounds up.
    const double values[3] = {1.0 + std::ldexp(1.0, -24), 1.0 + std::ldexp(1.0, -23) * 0.75, 1.0e300};
    TempFolder dir;
    const std::string path = dir.File("s.dat");
    ASSERT_TRUE(WriteTraceFile(path, values, 3, 3).ok());
    double back[MAX_POINTS];
    int count = 0;
    ASSERT_TRUE(ReadTraceFile(path, back, count).ok());
    ASSERT_EQ(count, 3);
    // The expectation rounds the double product 3.0 * v once. Near 3, floats are 2^-22 apart and 3
    // * 2^-24 is 0.75 of that gap, so back[0] rounds up to 3 + 2^-22, while v alone would have
    // rounded down to 1.
    EXPECT_EQ(back[0], double(float(3.0 * values[0])));
    EXPECT_EQ(back[1], double(float(3.0 * values[1])));
    // 3e300 is far beyond the float range, so the converted sample becomes +infinity.
    EXPECT_EQ(back[2], std::numeric_limits<double>::infinity());
}

TEST(WriteTraceFile, CountBelowOneWritesNothing)
{
    TempFolder dir;
    const double v[1] = {1.0};
    // Counts of zero or below are refused before any file is created, and an existing file of that
    // name keeps its bytes.
    EXPECT_FALSE(WriteTraceFile(dir.File("zero.dat"), v, 0, -1).ok());
    EXPECT_FALSE(WriteTraceFile(dir.File("neg.dat"), v, -5, -1).ok());
    EXPECT_TRUE(dir.Entries().empty());

    WriteBytes(dir.File("old.dat"), {1, 2, 3});
    EXPECT_FALSE(WriteTraceFile(dir.File("old.dat"), v, 0, -1).ok());
    EXPECT_EQ(ReadBytes(dir.File("old.dat")), (Bytes{1, 2, 3}));
}

TEST(WriteTraceFile, ReplacesAnExistingFileWhole)
{
    TempFolder dir;
    const std::string path = dir.File("comp.dat");
    WriteBytes(path, Bytes(50000, 0xEE));
    const double v[2] = {1.0, 2.0};
    ASSERT_TRUE(WriteTraceFile(path, v, 2, 1).ok());
    // Two values take 1 + 1 + 8 + 1 + 1 = 12 bytes, so a size of 12 shows that none of the 50000
    // old bytes survive.
    EXPECT_EQ(ReadBytes(path).size(), 12u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"comp.dat"});
}

TEST(WriteTraceFile, FollowsASymbolicLink)
{
    TempFolder dir;
    WriteBytes(dir.File("real.dat"), {9});
    fs::create_symlink("real.dat", dir.path() / "link.dat");
    const double v[1] = {1.0};
    // Writing through the link must leave it a link, and real.dat must then hold the 8 bytes of
    // one value.
    ASSERT_TRUE(WriteTraceFile(dir.File("link.dat"), v, 1, 1).ok());
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.dat"));
    EXPECT_EQ(ReadBytes(dir.File("real.dat")).size(), 8u);
}

TEST(WriteTraceFile, FolderThatCannotHoldTheFile)
{
    TempFolder dir;
    WriteBytes(dir.File("plain"), {7});
    const double v[1] = {1.0};
    EXPECT_FALSE(WriteTraceFile(dir.File("missing/comp.dat"), v, 1, -1).ok());
    EXPECT_FALSE(WriteTraceFile(dir.File("plain/comp.dat"), v, 1, -1).ok());  // a file, not a folder
    EXPECT_FALSE(WriteTraceFile(dir.path().string(), v, 1, -1).ok());         // the folder itself
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"plain"});
}

TEST(WriteTraceFile, ReadOnlyFileIsNotReplaced)
{
    TempFolder dir;
    const std::string path = dir.File("locked.dat");
    WriteBytes(path, {1, 2, 3});
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const double v[1] = {1.0};
    EXPECT_FALSE(WriteTraceFile(path, v, 1, -1).ok());
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"locked.dat"});
}

TEST(WriteTraceFile, UnwritableFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind root";
    TempFolder dir;
    const std::string path = dir.File("comp.dat");
    WriteBytes(path, {1, 2, 3});
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const double v[1] = {1.0};
    EXPECT_FALSE(WriteTraceFile(path, v, 1, -1).ok());
    // Permissions are restored before the read-back, so the file can be checked and the temporary
    // folder removed.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"comp.dat"});
}

TEST(WriteTraceFile, FullDeviceIsAFailure)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    std::vector<double> v(7200, 1.0);
    // Writes to /dev/full fail with ENOSPC, whose text ends the message, and the device must still
    // be a character file afterwards, so the writer must not replace it.
    const FileStatus status = WriteTraceFile("/dev/full", v.data(), 7200, -1);
    EXPECT_EQ(status.error, FileError::CannotWrite);
    EXPECT_EQ(status.message, "Can't write /dev/full: No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(WriteTraceFile, ShortWriteKeepsTheOldFileAndLeavesNoPartialFile)
{
    TempFolder dir;
    const std::string path = dir.File("comp.dat");
    WriteBytes(path, {1, 2, 3});
    std::vector<double> v(7200, 1.0e-6);
    {
        // The 4096-byte limit holds only inside this block. 7200 values need 29252 bytes, so both
        // writes must fail: the one replacing comp.dat and the one creating new.dat.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(WriteTraceFile(path, v.data(), 7200, -1).ok());
        EXPECT_FALSE(WriteTraceFile(dir.File("new.dat"), v.data(), 7200, -1).ok());
    }
    // After the failures the old bytes are intact, and neither new.dat nor any partial file
    // exists.
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"comp.dat"});
}

}  // namespace
