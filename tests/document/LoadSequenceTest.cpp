/*
 * Checks the Load Raw Data sequence driven by OnNewDocument. The first call only clears the
 * document. Each later call runs the dialog, derives one file name per trace angle from the first
 * name and reads every trace. It then evaluates the measurement and either keeps it or leaves all
 * raw samples at zero. The LoadTest fixture makes the clearing call in its constructor and drops
 * its events, so each Load() is a real load. Failed loads are checked by their message sequence,
 * which ends in "Can't load data", and by m_raw left all zero with m_bDataLoaded at 0. Name
 * derivation and the date texts are also tested on their own.
 */
#include "document/LoadSequence.h"

#include "tests/support/ScriptedOperator.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TraceSets.h"
#include "formats/TraceFile.h"

#include "document/MeasurementDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<sys/stat.h>)
#include <fcntl.h>
#include <sys/stat.h>
// Set only where sys/stat.h exists; guards the test that sets file times with utimensat.
#define HAVE_UTIMENSAT 1
#endif

namespace fs = std::filesystem;

namespace {

const std::string kDialog = "dialog: Load Raw Data";
// The last event of every failed or cancelled load.
const std::string kCantLoad = "message: Can't load data";

// Scans the whole MAX_POINTS by MAX_TRACES array, not just the loaded part. Samples left over from
// an earlier, larger load are caught too.
bool RawAllZero(const CQuorvelwDoc& doc)
{
    for (int i = 0; i < MAX_POINTS; ++i) {
        for (int j = 0; j < MAX_TRACES; ++j) {
            if (doc.m_raw[i][j] != 0.0)
                return false;
        }
    }
    return true;
}

class LoadTest : public ::testing::Test {
protected:
    LoadTest() : doc(std::make_unique<MeasurementDocument>())
    {
        OnNewDocument(*doc, op);  // start-up
        op.events.clear();
    }

    // Runs one "Load Raw Data" and checks that it reports success to the framework.
    void Load()
    {
        // Refused, failed and cancelled loads all come through here as well. OnNewDocument is
        // expected to report success to the framework whatever the load's outcome.
        ASSERT_TRUE(OnNewDocument(*doc, op));
    }

    // m_raw is indexed [sample][trace]. Values are compared exactly with the generated trace.
    void ExpectColumnsFromFiles(int traces, int n)
    {
        for (int t = 0; t < traces; ++t) {
            const std::vector<double> v = FixtureTrace(t, n, traces);
            for (int j = 0; j < n; ++j)
                ASSERT_EQ(doc->m_raw[j][t], v[j]) << "trace " << t << " sample " << j;
        }
    }

    TempFolder dir;
    ScriptedOperator op;
    std::unique_ptr<MeasurementDocument> doc;
};

TEST(OnNewDocument, FirstCallOnlyClears)
{
    auto doc = std::make_unique<MeasurementDocument>();
    // Marks both corners of m_raw and the document state, so that the clear can be seen.
    doc->m_raw[0][0] = 1.0;
    doc->m_raw[MAX_POINTS - 1][MAX_TRACES - 1] = 2.0;
    doc->m_bDataLoaded = 1;
    doc->SetPathName("/x/old.qvl");
    doc->SetModifiedFlag(true);
    ScriptedOperator op;
    EXPECT_TRUE(OnNewDocument(*doc, op));
    EXPECT_TRUE(op.events.empty());
    EXPECT_EQ(doc->m_nNewCount, 1);
    EXPECT_EQ(doc->m_bDataLoaded, 0);
    EXPECT_TRUE(RawAllZero(*doc));
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(LoadTest, DefaultDialogValuesReadTheEightDefaultNames)
{
    // The default first file has no folder a Unix system knows: it names a file in the
    // current folder, backslashes and all.
    const fs::path before = fs::current_path();
    // The folder is entered so that the default name, a plain file name here, is written and read
    // inside it. The old folder is restored after the load.
    fs::current_path(dir.path());
    const std::vector<std::string> names = WriteTraceSet("c:\\gagedata\\ang000.dat", 8, 3600);
    // Default-constructed values stand for OK on the offered defaults.
    op.rawData.push_back(RawDataValues{});  // OK at once
    Load();
    fs::current_path(before);

    // Eight traces give a 360 / 8 = 45 degree step, written as three zero-padded digits.
    EXPECT_EQ(names, (std::vector<std::string>{"c:\\gagedata\\ang000.dat", "c:\\gagedata\\ang045.dat",
                                                "c:\\gagedata\\ang090.dat", "c:\\gagedata\\ang135.dat",
                                                "c:\\gagedata\\ang180.dat", "c:\\gagedata\\ang225.dat",
                                                "c:\\gagedata\\ang270.dat", "c:\\gagedata\\ang315.dat"}));
    EXPECT_EQ(op.events, std::vector<std::string>{kDialog});
    EXPECT_EQ(op.rawDataOffered.m_strDataFile, "c:\\gagedata\\ang000.dat");
    EXPECT_EQ(op.rawDataOffered.m_nTraces, 8);
    EXPECT_EQ(op.rawDataOffered.m_nUnit, 0);
    EXPECT_EQ(doc->m_bDataLoaded, 1);
    EXPECT_EQ(doc->m_nPoints, 3600);
    EXPECT_EQ(doc->m_nTraces, 8);
    EXPECT_EQ(doc->m_nUnit, 0);
    EXPECT_EQ(doc->m_strDataFile, "c:\\gagedata\\ang000.dat");
    ExpectColumnsFromFiles(8, 3600);
    // A load leaves the document unmodified and untitled. The collection date is filled in.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    EXPECT_NE(doc->m_strDate, "");
}

struct NamingCase {
    const char* typed;  // first file as typed, inside the test folder
    int traces;
    std::vector<const char*> expected;
};

void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.typed << " x" << c.traces; }

class LoadNaming : public LoadTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(LoadNaming, ReadsTheFileOfEveryAngle)
{
    const NamingCase& c = GetParam();
    const std::string typed = dir.File(c.typed);
    std::vector<std::string> expected;
    for (const char* e : c.expected)
        expected.push_back(dir.File(e));
    // Creates the parent folder the long-folder case needs.
    fs::create_directories(fs::path(typed).parent_path());
    ASSERT_EQ(WriteTraceSet(typed, c.traces, 720), expected);
    op.AcceptRawData(typed, c.traces);
    Load();
    EXPECT_EQ(op.events, std::vector<std::string>{kDialog});
    EXPECT_EQ(doc->m_bDataLoaded, 1);
    EXPECT_EQ(doc->m_strDataFile, typed);
    ExpectColumnsFromFiles(c.traces, 720);
}

// The angle step is the integer 360 / traces, multiplied by the trace index. For seven traces that
// is 51, so the third name carries 153, not 154. The typed digits are overwritten, so typing 090
// still yields 000 first. Positions count characters: the two escaped bytes and "12" make the
// three replaced ones. A folder over eighty characters stays whole.
INSTANTIATE_TEST_SUITE_P(
    Sets, LoadNaming,
    ::testing::Values(
        NamingCase{"ang000.dat", 7, {"ang000.dat", "ang051.dat", "ang102.dat", "ang153.dat", "ang204.dat", "ang255.dat", "ang306.dat"}},
        NamingCase{"ang000.dat", 5, {"ang000.dat", "ang072.dat", "ang144.dat", "ang216.dat", "ang288.dat"}},
        NamingCase{"part7-a12.trc", 4, {"part7-000.trc", "part7-090.trc", "part7-180.trc", "part7-270.trc"}},
        NamingCase{"ang090.dat", 4, {"ang000.dat", "ang090.dat", "ang180.dat", "ang270.dat"}},
        NamingCase{"runs\xC3\xBC" "12.dat", 4, {"runs000.dat", "runs090.dat", "runs180.dat", "runs270.dat"}},
        NamingCase{"a-folder-name-well-beyond-eighty-characters-that-an-old-buffer-would-have-cut-off-xyz/m123.dat",
                   4,
                   {"a-folder-name-well-beyond-eighty-characters-that-an-old-buffer-would-have-cut-off-xyz/m000.dat",
                    "a-folder-name-well-beyond-eighty-characters-that-an-old-buffer-would-have-cut-off-xyz/m090.dat",
                    "a-folder-name-well-beyond-eighty-characters-that-an-old-buffer-would-have-cut-off-xyz/m180.dat",
                    "a-folder-name-well-beyond-eighty-characters-that-an-old-buffer-would-have-cut-off-xyz/m270.dat"}}),
    [](const auto& row) { return std::to_string(row.index); });

// The last four characters stay, and the three before them become the angle in three digits.
// "abc.dat" is the shortest name that works, so a six-character name or an empty one gives "".
TEST(TraceFileName, PositionsOnly)
{
    EXPECT_EQ(TraceFileName("c:\\gagedata\\ang000.dat", 45), "c:\\gagedata\\ang045.dat");
    EXPECT_EQ(TraceFileName("abc.dat", 315), "315.dat");  // exactly seven characters
    EXPECT_EQ(TraceFileName("wxyz1234", 5), "w0051234");  // no extension needed: the last four stay
    EXPECT_EQ(TraceFileName("\xC3\xA9" "abc.dat", 0), "\xC3\xA9" "000.dat");
    EXPECT_EQ(TraceFileName("ab.dat", 0), "");
    EXPECT_EQ(TraceFileName("", 0), "");
}

TEST_F(LoadTest, MissingThirdFileLosesEverySample)
{
    const std::string first = dir.File("ang000.dat");
    const std::vector<std::string> names = WriteTraceSet(first, 8, 720);
    // Removes the third file, the one at angle 090.
    fs::remove(names[2]);
    op.AcceptRawData(first, 8, 1);
    Load();
    EXPECT_EQ(op.events, (std::vector<std::string>{kDialog, "message: Can't open the input file " + names[2], kCantLoad}));
    EXPECT_EQ(doc->m_bDataLoaded, 0);
    EXPECT_TRUE(RawAllZero(*doc));
    // A failure while reading stores the dialog's file, trace count and unit before failing. A
    // refused dialog stores none of them.
    EXPECT_EQ(doc->m_nPoints, 0);
    // The dialog's values and the defaults stand.
    EXPECT_EQ(doc->m_strDataFile, first);
    EXPECT_EQ(doc->m_nTraces, 8);
    EXPECT_EQ(doc->m_nUnit, 1);
    EXPECT_EQ(doc->m_strGageInfo, DEFAULT_GAGE_INFO);
    EXPECT_NE(doc->m_strDate, "");
}

TEST_F(LoadTest, TruncatedFileIsAFailedLoad)
{
    const std::string first = dir.File("ang000.dat");
    const std::vector<std::string> names = WriteTraceSet(first, 8, 720);
    // One byte short is enough for the read to report a missing end mark.
    fs::resize_file(names[5], fs::file_size(names[5]) - 1);
    op.AcceptRawData(first, 8);
    Load();
    EXPECT_EQ(op.events, (std::vector<std::string>{
                             kDialog, "message: Can't read the input file " + names[5] + ": it ends before its end mark",
                             kCantLoad}));
    EXPECT_TRUE(RawAllZero(*doc));
}

// Traces of different lengths: a shorter one would keep, past its own end, what the previous
// measurement left in its column, and the angle error would come out thousands of arcseconds
// wrong. The whole set is refused instead, and nothing of it survives.
TEST_F(LoadTest, TracesOfDifferentLengthsAreAFailedLoad)
{
    struct Case {
        int trace;  // the odd file, counted from 0
        int count;  // its samples; the others hold 720
        int odd;    // the file the message names
        int oddCount;
        int firstCount;
    };
    // Lengths are compared against the first file. When the first is the short one, the second
    // file is named as the odd one, with 720 samples against 700.
    const Case cases[] = {
        {1, 700, 1, 700, 720},  // a shorter second file
        {7, 700, 7, 700, 720},  // a shorter last file
        {0, 700, 1, 720, 700},  // a shorter first file: the second one is the odd one out
    };
    const std::string first = dir.File("ang000.dat");
    for (const Case& c : cases) {
        // A good measurement first, so that every column holds old samples.
        WriteTraceSet(first, 8, 720);
        op.AcceptRawData(first, 8);
        Load();
        ASSERT_EQ(doc->m_bDataLoaded, 1);
        op.events.clear();

        // All files hold 720 samples except the one overridden by the trace and count pair.
        const std::vector<std::string> names = WriteTraceSet(first, 8, 720, {{c.trace, c.count}});
        op.AcceptRawData(first, 8);
        Load();
        EXPECT_EQ(op.events, (std::vector<std::string>{
                                 kDialog,
                                 "message: The input file " + names[c.odd] + " holds " + std::to_string(c.oddCount) +
                                     " samples, but the first file holds " + std::to_string(c.firstCount),
                                 kCantLoad}))
            << "odd trace " << c.trace;
        EXPECT_EQ(doc->m_bDataLoaded, 0);
        EXPECT_TRUE(RawAllZero(*doc));
        EXPECT_EQ(doc->m_nPoints, 0);
        op.events.clear();
    }
}

// Below 61 samples the smoothing's orders 1..30 alias: N = 8 reported seven times the true
// angle error. Such a set is refused; 61 samples are enough.
TEST_F(LoadTest, TooFewSamplesCannotBeEvaluated)
{
    const std::string first = dir.File("ang000.dat");
    // Two, eight and sixty samples are refused on four traces; 61 samples on eight traces load.
    for (const int n : {2, 8, 60}) {
        WriteTraceSet(first, 4, n);
        op.AcceptRawData(first, 4);
        Load();
        EXPECT_EQ(op.events,
                  (std::vector<std::string>{
                      kDialog, "message: Can't evaluate the measurement: a trace needs at least 61 samples", kCantLoad}))
            << n;
        EXPECT_EQ(doc->m_bDataLoaded, 0);
        EXPECT_TRUE(RawAllZero(*doc));
        op.events.clear();
    }
    WriteTraceSet(first, 8, 61);
    op.AcceptRawData(first, 8);
    Load();
    EXPECT_EQ(op.events, std::vector<std::string>{kDialog});
    EXPECT_EQ(doc->m_bDataLoaded, 1);
    EXPECT_EQ(doc->m_nPoints, 61);
}

TEST_F(LoadTest, CancelSaysCantLoadAndKeepsTheDocument)
{
    const std::string first = dir.File("ang000.dat");
    WriteTraceSet(first, 8, 720);
    op.AcceptRawData(first, 8);
    Load();
    ASSERT_EQ(doc->m_bDataLoaded, 1);
    const double angleErr = doc->m_angleErr[10];
    doc->m_strGageInfo = "mine";
    op.events.clear();

    // nullopt cancels the dialog. Unlike a failed read, a cancel keeps m_nPoints, m_angleErr and
    // the edited gage text, and clears only the raw samples and the loaded flag.
    op.rawData.push_back(std::nullopt);
    Load();
    EXPECT_EQ(op.events, (std::vector<std::string>{kDialog, kCantLoad}));
    EXPECT_EQ(doc->m_bDataLoaded, 0);
    EXPECT_TRUE(RawAllZero(*doc));
    EXPECT_EQ(doc->m_strGageInfo, "mine");
    EXPECT_EQ(doc->m_nPoints, 720);
    EXPECT_EQ(doc->m_angleErr[10], angleErr);  // kept, but not shown
}

TEST_F(LoadTest, EveryLoadResetsTextsAndReportKind)
{
    const std::string first = dir.File("ang000.dat");
    WriteTraceSet(first, 8, 720);
    // Each load resets both texts to the defaults and the report mode to 0. m_nNewCount also
    // counts the constructor's call, so it reads 2 and then 3.
    for (int round = 0; round < 2; ++round) {
        doc->m_strGageInfo = "gage typed by hand";
        doc->m_strGratingInfo = "grating typed by hand";
        doc->m_nReportMode = 1;
        op.AcceptRawData(first, 8);
        Load();
        EXPECT_EQ(doc->m_strGageInfo, "7310QK SN0123456789XYZ");
        EXPECT_EQ(doc->m_strGratingInfo, "SN0123456789XYZ");
        EXPECT_EQ(doc->m_nReportMode, 0);
        EXPECT_EQ(doc->m_nNewCount, 2 + round);
    }
}

struct RefusedCase {
    const char* name;
    const char* file;  // inside the test folder unless it starts with '!'
    int traces;
    std::string message;  // the first message; "Can't load data" follows
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class LoadRefused : public LoadTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(LoadRefused, MessageThenCantLoadData)
{
    const RefusedCase& c = GetParam();
    WriteTraceSet(dir.File("ang000.dat"), 8, 720);
    // A leading '!' means the path is used as given, so "!" alone gives an empty path.
    const std::string file = c.file[0] == '!' ? std::string(c.file + 1) : dir.File(c.file);
    op.AcceptRawData(file, c.traces);
    // Preset so that a refused dialog can be seen to have stored nothing.
    doc->m_nTraces = 8;
    doc->m_strDataFile = "before";
    Load();
    std::string message = c.message;
    // The "%s" in the expected message stands for the path used.
    if (const auto at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, file);
    EXPECT_EQ(op.events, (std::vector<std::string>{kDialog, "message: " + message, kCantLoad}));
    EXPECT_EQ(doc->m_bDataLoaded, 0);
    EXPECT_TRUE(RawAllZero(*doc));
    EXPECT_EQ(doc->m_nTraces, 8);  // nothing of the dialog was stored
    EXPECT_EQ(doc->m_strDataFile, "before");
}

// Trace counts must lie in 1..36, so 0, -3 and 37 are refused. Names too short to carry an angle
// are refused too.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadRefused,
    ::testing::Values(RefusedCase{"NoTraces", "ang000.dat", 0, "The number of traces must be between 1 and 36"},
                      RefusedCase{"NegativeTraces", "ang000.dat", -3, "The number of traces must be between 1 and 36"},
                      RefusedCase{"ThirtySevenTraces", "ang000.dat", 37, "The number of traces must be between 1 and 36"},
                      RefusedCase{"ShortPath", "!a.dat", 8, "The first data file name is too short to carry an angle: %s"},
                      RefusedCase{"EmptyPath", "!", 8, "The first data file name is too short to carry an angle: %s"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LoadTest, MeasurementThatCannotBeEvaluated)
{
    // One trace: no sample lies in another trace's window.
    const std::string first = dir.File("one000.dat");
    WriteTraceSet(first, 1, 720);
    op.AcceptRawData(first, 1);
    Load();
    SeparationStatus uncovered;
    uncovered.code = SeparationCode::UncoveredSamples;
    // The expected text comes from SeparationMessage, so the test follows its wording.
    EXPECT_EQ(op.events, (std::vector<std::string>{kDialog, "message: " + SeparationMessage(uncovered), kCantLoad}));
    EXPECT_EQ(doc->m_bDataLoaded, 0);
    EXPECT_TRUE(RawAllZero(*doc));

    // Flat traces: no eccentricity.
    op.events.clear();
    // Eight files of the same constant value, named at 45 degree steps.
    const std::vector<double> flat(720, 1.0e-4);
    for (int t = 0; t < 8; ++t)
        ASSERT_TRUE(WriteTraceFile(TraceFileName(dir.File("flat000.dat"), 45 * t), flat.data(), 720, 1).ok());
    op.AcceptRawData(dir.File("flat000.dat"), 8);
    Load();
    EXPECT_EQ(op.events, (std::vector<std::string>{
                             kDialog, "message: Can't evaluate the measurement: trace 1 has no eccentricity", kCantLoad}));
    EXPECT_EQ(doc->m_bDataLoaded, 0);
    EXPECT_TRUE(RawAllZero(*doc));
}

TEST_F(LoadTest, MillimetreUnit)
{
    const std::string first = dir.File("ang000.dat");
    WriteTraceSet(first, 8, 720);
    op.AcceptRawData(first, 8, 1);
    Load();
    ASSERT_EQ(doc->m_bDataLoaded, 1);
    EXPECT_EQ(doc->m_nUnit, 1);
    // The same files read with unit 0 are expected to give 25.4 times the m_spindleMax read with
    // unit 1.
    const double spindleMm = doc->m_spindleMax;
    op.AcceptRawData(first, 8, 0);
    Load();
    EXPECT_NEAR(doc->m_spindleMax, spindleMm * 25.4, 1e-12);
}

// Sets TZ for one test and restores it.
class TimeZone {
public:
    // Keeps any previous TZ so the destructor can restore it. tzset makes local-time conversion
    // see the change.
    explicit TimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

TEST(CollectionDateText, EnglishNamesZeroPaddedLocalTime)
{
    // With zero offset, the local time equals UTC. Every field is zero-padded and the hours run 0
    // to 23.
    TimeZone tz("UTC0");
    EXPECT_EQ(CollectionDateText(1102928707), "Monday, December 13, 2004 09:05:07");
    EXPECT_EQ(CollectionDateText(946684800), "Saturday, January 01, 2000 00:00:00");
    EXPECT_EQ(CollectionDateText(1078099199), "Sunday, February 29, 2004 23:59:59");
    EXPECT_EQ(CollectionDateText(1436238245), "Tuesday, July 07, 2015 03:04:05");
}

#if HAVE_UTIMENSAT
TEST_F(LoadTest, DateTextIsTheFirstFilesModificationInLocalTime)
{
    // Every file gets one time and the angle-0 file another. The dialog names the 180 file, so the
    // date must come from the derived first file. The nanoseconds just under a second are dropped,
    // not rounded up.
    TimeZone tz("PST8PDT");  // December: eight hours behind UTC
    const std::string first = dir.File("ang000.dat");
    const std::vector<std::string> names = WriteTraceSet(first, 8, 720);
    const timespec other[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const std::string& name : names)
        ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), other, 0), 0);
    const timespec when[2] = {{1102957507, 0}, {1102957507, 999999999}};  // 17:05:07.999 UTC
    ASSERT_EQ(utimensat(AT_FDCWD, names[0].c_str(), when, 0), 0);
    op.AcceptRawData(dir.File("ang180.dat"), 8);
    Load();
    EXPECT_EQ(doc->m_strDate, "Monday, December 13, 2004 09:05:07");
    // A file that does not exist gives an empty date text.
    EXPECT_EQ(FileDateText(dir.File("no such file")), "");
}
#endif

}  // namespace
