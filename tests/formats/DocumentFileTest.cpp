/*
 * Pins down the document file format and how opening and saving behave around it. Expected files
 * come from DocumentBytes, which passes four short texts (data file, date, gage, grating), the
 * unit, sample count, trace count, loaded flag and the samples to DocumentFileBytes, and saved
 * files are compared with them byte for byte. Texts carry one of three length prefixes or a UTF-16
 * mark, and wide texts are read back as UTF-8. A bad or unreadable file must leave the current
 * document exactly as a DocumentState snapshot recorded it, and a failed save must leave the old
 * file's bytes and the modified flag.
 */
#include "formats/DocumentFile.h"
#include "document/DocumentFramework.h"
#include "document/LoadSequence.h"

#include "tests/support/DocumentState.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MeasurementTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace DocumentCommands;

namespace fs = std::filesystem;

namespace {

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A document file spelled out field by field.
Bytes DocumentBytes(const std::string& file, const std::string& date, const std::string& gage,
                    const std::string& grating, std::int32_t unit, std::int32_t n, std::int32_t t,
                    std::int32_t flag, const std::vector<double>& samples)
{
    return DocumentFileBytes({ShortText(file), ShortText(date), ShortText(gage), ShortText(grating)}, unit, n, t,
                             flag, samples);
}

using DocumentFileTest = MeasurementTest;

TEST_F(DocumentFileTest, LayoutOfEightTracesOf3600)
{
    Load(8, 3600);
    const std::string path = dir.File("m.qvl");
    ASSERT_TRUE(OnSaveDocument(*doc, op, path));
    EXPECT_TRUE(op.events.empty());

    std::vector<double> samples;
    // Samples are laid out sample by sample, with the 8 traces of one sample together, which
    // matches m_raw[sample][trace].
    for (int i = 0; i < 3600; ++i) {
        for (int j = 0; j < 8; ++j)
            samples.push_back(doc->m_raw[i][j]);
    }
    const Bytes expected = DocumentBytes(dir.File("ang000.dat"), doc->m_strDate, "7310QK SN0123456789XYZ",
                                         "SN0123456789XYZ", 0, 3600, 8, 1, samples);
    const Bytes bytes = ReadBytes(path);
    // Each text takes one prefix byte plus its length, so the 22-character gage text gives 23 and
    // the 15-character grating text gives 16. The next 16 bytes are the four 32-bit integers, and
    // 230400 is 3600 samples times 8 traces times 8 bytes.
    EXPECT_EQ(bytes.size(), (1 + dir.File("ang000.dat").size()) + (1 + doc->m_strDate.size()) + 23 + 16 + 16 + 230400);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(doc->GetTitle(), "m.qvl");
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_FALSE(doc->IsModified());
}

TEST(DocumentString, LengthPrefixes)
{
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // Up to 254 a single byte holds the length. From 255 to 65533 it is 0xFF and then a 16-bit
    // little-endian length, so 256 gives FF 00 01. From 65534 up it is 0xFF, 0xFFFF and a 32-bit
    // length, because 0xFFFE and 0xFFFF are themselves marks. 70000 is 0x11170, hence 70 11 01 00.
    for (const Case& c : {Case{0, {0x00}}, Case{1, {0x01}}, Case{254, {0xFE}}, Case{255, {0xFF, 0xFF, 0x00}},
                          Case{256, {0xFF, 0x00, 0x01}}, Case{65533, {0xFF, 0xFD, 0xFF}},
                          Case{65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                          Case{70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}}) {
        const std::string text(c.length, 'g');
        Bytes out;
        AppendDocumentString(text, out);
        ASSERT_EQ(out.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(c.prefix.size())), c.prefix) << c.length;

        // Read back as the gage text of a whole file.
        auto doc = std::make_unique<MeasurementDocument>();
        // The two zero bytes are the empty data-file and date texts. After the gage text, a zero
        // byte makes the grating text empty, and four zero integers give unit 0, no samples, no
        // traces and flag 0.
        Bytes file{0, 0};
        Append(file, out);
        file.push_back(0);
        for (const std::int32_t v : {0, 0, 0, 0})
            PutLE(file, std::uint32_t(v), 4);
        ASSERT_TRUE(SerializeLoad(*doc, file.data(), file.size())) << c.length;
        EXPECT_EQ(doc->m_strGageInfo, text);
    }
}

TEST(DocumentString, WideTextsBecomeUtf8)
{
    struct Case {
        Bytes encoded;
        std::string text;
    };
    // A wide text opens with FF FE FF, then gives its length in UTF-16 units using the same
    // prefixes; each unit is two little-endian bytes.
    const std::vector<Case> cases = {
        // "µm" : U+00B5 U+006D
        {{0xFF, 0xFE, 0xFF, 0x02, 0xB5, 0x00, 0x6D, 0x00}, "\xC2\xB5m"},
        // "€" then G clef (a surrogate pair)
        {{0xFF, 0xFE, 0xFF, 0x03, 0xAC, 0x20, 0x34, 0xD8, 0x1E, 0xDD}, "\xE2\x82\xAC\xF0\x9D\x84\x9E"},
        // a lone high surrogate
        {{0xFF, 0xFE, 0xFF, 0x02, 0x00, 0xD8, 0x41, 0x00}, "\xEF\xBF\xBD" "A"},
        // empty wide text
        {{0xFF, 0xFE, 0xFF, 0x00}, ""},
        // the second prefix in its 16-bit form
        {[] {
             // FF followed by 2C 01 is the 16-bit count 300. Each unit E9 00 is U+00E9, which
             // takes two bytes in UTF-8.
             Bytes b{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};
             for (int k = 0; k < 300; ++k)
                 b.insert(b.end(), {0xE9, 0x00});
             return b;
         }(),
         [] {
             std::string s;
             for (int k = 0; k < 300; ++k)
                 s += "\xC3\xA9";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        Bytes file = c.encoded;  // the data-file text
        // The wide text stands first, as the data-file text, and the three zero bytes empty the
        // date, gage and grating texts.
        file.insert(file.end(), {0, 0, 0});
        for (const std::int32_t v : {0, 0, 0, 0})
            PutLE(file, std::uint32_t(v), 4);
        auto doc = std::make_unique<MeasurementDocument>();
        ASSERT_TRUE(SerializeLoad(*doc, file.data(), file.size()));
        EXPECT_EQ(doc->m_strDataFile, c.text);
    }
}

TEST_F(DocumentFileTest, SaveAndReopenGiveTheSameMeasurement)
{
    Load(8, 3600);
    // The é and the 300 further characters push the gage text past 254, so the 16-bit prefix is
    // used; the grating text is saved empty.
    doc->m_strGageInfo = "gage \xC3\xA9" + std::string(300, 'x');
    doc->m_strGratingInfo = "";
    const std::string path = dir.File("run.qvl");
    ASSERT_TRUE(OnSaveDocument(*doc, op, path));

    auto again = std::make_unique<MeasurementDocument>();
    ScriptedOperator op2;
    StartUp(*again, op2, "");
    // Report mode 1 and the redraw counter check that an open resets the mode to 0 and redraws
    // exactly once.
    again->m_nReportMode = 1;
    int redraws = 0;
    again->SetViewUpdater([&redraws] { ++redraws; });
    ASSERT_TRUE(OnOpenDocument(*again, op2, path));
    EXPECT_TRUE(op2.events.empty());
    EXPECT_EQ(redraws, 1);

    EXPECT_EQ(again->m_strDataFile, doc->m_strDataFile);
    EXPECT_EQ(again->m_strDate, doc->m_strDate);
    EXPECT_EQ(again->m_strGageInfo, doc->m_strGageInfo);
    EXPECT_EQ(again->m_strGratingInfo, "");
    EXPECT_EQ(again->m_nUnit, 0);
    EXPECT_EQ(again->m_nPoints, 3600);
    EXPECT_EQ(again->m_nTraces, 8);
    EXPECT_EQ(again->m_bDataLoaded, 1);
    EXPECT_EQ(again->m_nReportMode, 0);
    EXPECT_FALSE(again->IsModified());
    EXPECT_EQ(again->GetTitle(), "run.qvl");
    EXPECT_EQ(again->GetPathName(), path);
    for (int i = 0; i < 3600; ++i) {
        for (int j = 0; j < 8; ++j)
            ASSERT_EQ(again->m_raw[i][j], doc->m_raw[i][j]);
        // The file holds only texts, counts and samples, so these error arrays and coefficients
        // must come out equal from evaluating the reopened samples.
        ASSERT_EQ(again->m_angleErr[i], doc->m_angleErr[i]);
        ASSERT_EQ(again->m_spindleErr[i], doc->m_spindleErr[i]);
        ASSERT_EQ(again->m_partErr[i], doc->m_partErr[i]);
    }
    for (int k = 0; k < NUM_COEFS; ++k)
        ASSERT_EQ(again->m_angleCos[k], doc->m_angleCos[k]);
    EXPECT_EQ(again->m_angleMax, doc->m_angleMax);
    EXPECT_EQ(again->m_eccSin[7], doc->m_eccSin[7]);
}

struct BadFile {
    const char* name;
    Bytes bytes;
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

std::vector<BadFile> BadFiles()
{
    const std::vector<double> four{1e-3, 2e-3, 3e-3, 4e-3};
    // The last argument is a count of 1e-3 samples that is independent of n and t, so a row can
    // hold fewer samples than its counts call for.
    const auto file = [&](std::int32_t unit, std::int32_t n, std::int32_t t, std::int32_t flag, std::size_t samples) {
        return DocumentBytes("f", "d", "g", "r", unit, n, t, flag, std::vector<double>(samples, 1e-3));
    };
    // This file holds four one-letter texts (8 bytes), 16 bytes of integers and 32 of samples, 56
    // in all. Dropping 9 bytes cuts into a sample, keeping 10 stops inside the unit, and keeping 3
    // stops inside the date text.
    const Bytes good = DocumentBytes("f", "d", "g", "r", 0, 2, 2, 1, four);
    // FF FF FF then FF FF FF 7F announces a 32-bit length of 0x7FFFFFFF, with only 40 bytes after
    // it.
    Bytes huge{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};  // a 2 GB text
    Append(huge, Bytes(40, 0));
    // 0x20 announces 32 units, which is 64 bytes, but only one unit and 20 zero bytes follow.
    Bytes wideTooLong{0xFF, 0xFE, 0xFF, 0x20, 0x41, 0x00};  // 32 wide characters announced, 1 given
    Append(wideTooLong, Bytes(20, 0));
    // After the wide mark, the slot where the count belongs holds FF FE FF again.
    Bytes twiceWide{0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00};
    Append(twiceWide, Bytes(19, 0));
    // These rows refuse 7201 samples, 37 traces, negative counts, unit 2 and flag 2. They also
    // refuse flag 1 with a zero count, and flag 0 with 40 traces even when no samples follow.
    return {
        {"Empty", {}},
        {"CutInTheSamples", Bytes(good.begin(), good.end() - 9)},
        {"CutInTheIntegers", Bytes(good.begin(), good.begin() + 10)},
        {"CutInAText", Bytes(good.begin(), good.begin() + 3)},
        {"OneByteTooMany", [&] { Bytes b = good; b.push_back(0); return b; }()},
        {"CountsLargerThanTheData", file(0, 3600, 8, 1, 100)},
        {"TextLongerThanTheFile", huge},
        {"WideTextLongerThanTheFile", wideTooLong},
        {"WideMarkTwice", twiceWide},
        {"NoTracesButLoaded", file(0, 720, 0, 1, 0)},
        {"NoSamplesButLoaded", file(0, 0, 8, 1, 0)},
        {"ThirtySevenTraces", file(0, 1, 37, 1, 37)},
        {"MoreThan7200Samples", file(0, 7201, 1, 1, 7201)},
        {"NegativeSamples", file(0, -1, 8, 0, 0)},
        {"NegativeTraces", file(0, 0, -2, 0, 0)},
        {"UnitTwo", file(2, 2, 2, 1, 4)},
        {"FlagTwo", file(0, 2, 2, 2, 4)},
        {"EmptyButTooManyTraces", file(0, 0, 40, 0, 0)},
    };
}

class OpenBadFile : public DocumentFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(OpenBadFile, KeepsTheCurrentDocument)
{
    Load(8, 720);
    ASSERT_TRUE(OnSaveDocument(*doc, op, dir.File("current.qvl")));
    // Report mode 1, the modified flag and the saved path give the snapshot more than a fresh load
    // holds, so the failed open must keep all of them.
    doc->m_nReportMode = 1;
    doc->SetModifiedFlag(true);
    const DocumentState before(*doc);

    const std::string path = dir.File("bad.qvl");
    WriteBytes(path, GetParam().bytes);
    EXPECT_FALSE(OnOpenDocument(*doc, op, path));
    EXPECT_EQ(op.events, std::vector<std::string>{"message: Unexpected file format."});
    EXPECT_TRUE(DocumentState(*doc) == before);
}

INSTANTIATE_TEST_SUITE_P(Rows, OpenBadFile, ::testing::ValuesIn(BadFiles()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DocumentFileTest, FileThatCannotBeReadKeepsTheDocument)
{
    Load(8, 720);
    const DocumentState before(*doc);
    EXPECT_FALSE(OnOpenDocument(*doc, op, dir.File("missing.qvl")));
    // A folder cannot be read as a file. Like the missing file, it is reported as a failure to
    // open rather than as a wrong format.
    EXPECT_FALSE(OnOpenDocument(*doc, op, dir.path().string()));
    EXPECT_EQ(op.Messages(), (std::vector<std::string>{"Failed to open document.", "Failed to open document."}));
    EXPECT_TRUE(DocumentState(*doc) == before);
}

TEST_F(DocumentFileTest, FilesWithoutAMeasurementOpenEmpty)
{
    // Saved before any load: counts 0, flag 0.
    const std::string blank = dir.File("blank.qvl");
    ASSERT_TRUE(OnSaveDocument(*doc, op, blank));
    EXPECT_EQ(ReadBytes(blank), DocumentBytes("", "", "", "", 0, 0, 0, 0, {}));

    // Saved after a load that failed on its third file: 8 traces, 0 samples, flag 0.
    const std::string first = dir.File("ang000.dat");
    const std::vector<std::string> names = WriteTraceSet(first, 8, 720);
    fs::remove(names[2]);
    op.AcceptRawData(first, 8);
    OnFileNew(*doc, op);
    const std::string failed = dir.File("failed.qvl");
    ASSERT_TRUE(OnSaveDocument(*doc, op, failed));

    // Saved after a cancelled load that followed a good one: counts kept, samples zero, flag 0.
    WriteTraceSet(first, 8, 720);
    op.AcceptRawData(first, 8);
    OnFileNew(*doc, op);
    ASSERT_EQ(doc->m_bDataLoaded, 1);
    // The empty entry answers the Load Raw Data dialog with a cancel.
    op.rawData.push_back(std::nullopt);
    OnFileNew(*doc, op);
    const std::string cancelled = dir.File("cancelled.qvl");
    ASSERT_TRUE(OnSaveDocument(*doc, op, cancelled));

    for (const std::string& path : {blank, failed, cancelled}) {
        op.AcceptRawData(first, 8);
        OnFileNew(*doc, op);
        // A good measurement is loaded before each open, so the open has to clear the loaded flag
        // rather than find it already at 0.
        ASSERT_EQ(doc->m_bDataLoaded, 1);
        op.events.clear();
        EXPECT_TRUE(OnOpenDocument(*doc, op, path)) << path;
        EXPECT_TRUE(op.events.empty()) << path;
        EXPECT_EQ(doc->m_bDataLoaded, 0);
        EXPECT_EQ(doc->GetPathName(), path);
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(DocumentFileTest, MeasurementThatCannotBeEvaluatedOpensEmpty)
{
    struct Case {
        int n;
        const char* message;
    };
    // 64 equal samples leave the traces flat, so there is no eccentricity to find; 4 and 60
    // samples fall below the 61-sample minimum.
    const Case cases[] = {
        {64, "message: Can't evaluate the measurement: trace 1 has no eccentricity"},
        {4, "message: Can't evaluate the measurement: a trace needs at least 61 samples"},
        {60, "message: Can't evaluate the measurement: a trace needs at least 61 samples"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("flat.qvl");
        WriteBytes(path, DocumentBytes("f", "d", "g", "r", 0, c.n, 8, 1, std::vector<double>(c.n * 8, 1e-4)));
        op.events.clear();
        EXPECT_TRUE(OnOpenDocument(*doc, op, path));
        EXPECT_EQ(op.events, std::vector<std::string>{c.message}) << c.n;
        EXPECT_EQ(doc->m_bDataLoaded, 0);
        EXPECT_EQ(doc->m_nPoints, c.n);
        EXPECT_EQ(doc->m_nTraces, 8);
        EXPECT_EQ(doc->m_raw[3][7], 1e-4);
        EXPECT_EQ(doc->GetTitle(), "flat.qvl");
    }
}

TEST_F(DocumentFileTest, SamplesOutsideTheFileKeepTheirValues)
{
    Load(8, 720);
    // Trace 7 at the last sample lies outside a file of 4 traces, so the open must leave it alone
    // while trace 3 takes the file's last value.
    const double outside = doc->m_raw[719][7];
    const std::string path = dir.File("small.qvl");
    std::vector<double> samples;
    for (int i = 0; i < 720; ++i) {
        for (int j = 0; j < 4; ++j)
            samples.push_back(FixtureTrace(j, 720, 4)[i]);
    }
    WriteBytes(path, DocumentBytes("f", "d", "g", "r", 0, 720, 4, 1, samples));
    ASSERT_TRUE(OnOpenDocument(*doc, op, path));
    EXPECT_EQ(doc->m_bDataLoaded, 1);
    EXPECT_EQ(doc->m_raw[719][7], outside);
    EXPECT_EQ(doc->m_raw[719][3], samples.back());
}

TEST_F(DocumentFileTest, FailedSaveKeepsTheOldFileAndTheFlag)
{
    Load(8, 720);
    const std::string path = dir.File("keep.qvl");
    WriteBytes(path, {1, 2, 3});
    doc->SetModifiedFlag(true);

    // A folder that does not exist, and a size limit far below the 46080 bytes of samples, make
    // two saves that fail.
    EXPECT_FALSE(OnSaveDocument(*doc, op, dir.File("no folder/x.qvl")));
    {
        const FileSizeLimit limit(4096);  // a nearly full disk
        EXPECT_FALSE(OnSaveDocument(*doc, op, path));
    }
    EXPECT_EQ(op.Messages(), (std::vector<std::string>{"Failed to save document.", "Failed to save document."}));
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"ang000.dat", "ang045.dat", "ang090.dat", "ang135.dat",
                                                        "ang180.dat", "ang225.dat", "ang270.dat", "ang315.dat",
                                                        "keep.qvl"}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "Untitled");
}

TEST_F(DocumentFileTest, SaveIntoAnUnwritableFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind root";
    Load(8, 720);
    const fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    const std::string path = (locked / "m.qvl").string();
    WriteBytes(path, {1, 2, 3});
    // With read and execute only, the existing file can still be reached, but nothing in the
    // folder can be created, renamed or removed.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    doc->SetModifiedFlag(true);
    EXPECT_FALSE(OnSaveDocument(*doc, op, path));
    // Write permission is restored right after the save so that the folder can be cleaned up
    // whatever the expectations find.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(op.Messages(), std::vector<std::string>{"Failed to save document."});
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
    EXPECT_TRUE(doc->IsModified());
}

}  // namespace
