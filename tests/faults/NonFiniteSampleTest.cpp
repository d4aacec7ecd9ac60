// Samples that are not finite numbers, in a trace file or in a document file: the analysis
// refuses the measurement, so nothing is drawn and no compensation file is written.
#include "document/DocumentCommands.h"
#include "tests/support/DocumentState.h"
#include "tests/support/MeasurementTest.h"
#include "formats/TraceFile.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace DocumentCommands;

namespace {

// Both cases expect this message first: a bad trace file adds "Can't load data" after it, while a
// bad document file gives it alone.
const std::string kNotFinite = "Can't evaluate the measurement: the results are not finite numbers";

struct Value {
    const char* name;
    double value;
};

void PrintTo(const Value& c, std::ostream* os) { *os << c.name; }

class NonFiniteSample : public MeasurementTest, public ::testing::WithParamInterface<Value> {
protected:
    // Checks that the refusal left no measurement: the loaded flag is 0, neither report draws
    // anything, and Create Compensation answers only with its no-measurement message while the
    // folder's entries stay as they were.
    void ExpectNothingShownOrWritten()
    {
        EXPECT_EQ(doc->m_bDataLoaded, 0);
        EXPECT_TRUE(Drawing(*doc, ReportKind::Plot).empty());
        EXPECT_TRUE(Drawing(*doc, ReportKind::Text).empty());
        // The entries are listed before the command runs, so any file it wrote would show up as a
        // new entry.
        const std::vector<std::string> entries = dir.Entries();
        op.events.clear();
        OnCreateCompensation(*doc, op);
        EXPECT_EQ(op.events, std::vector<std::string>{"message: No measurement is loaded. Quorvel file not created!"});
        EXPECT_EQ(dir.Entries(), entries);
    }
};

TEST_P(NonFiniteSample, InATraceFile)
{
    Load(8, 720);
    // Trace 3 again, with one sample replaced.
    const std::string first = dir.File("ang000.dat");
    std::vector<double> trace = FixtureTrace(3, 720, 8);
    // This is index 10 of trace 3, which is written to ang135.dat; the other 719 samples are the
    // fixture's.
    trace[10] = GetParam().value;
    ASSERT_TRUE(WriteTraceFile(dir.File("ang135.dat"), trace.data(), 720, 1).ok());
    double read[MAX_POINTS];
    int count = 0;
    ASSERT_TRUE(ReadTraceFile(dir.File("ang135.dat"), read, count).ok());
    // Reading all 720 samples back shows the trace reader accepts the value, so the refusal that
    // follows comes from the analysis.
    ASSERT_EQ(count, 720) << "the reader passes the value on";

    LoadAgain(8);
    EXPECT_EQ(op.Messages(), (std::vector<std::string>{kNotFinite, "Can't load data"}));
    ExpectNothingShownOrWritten();
}

TEST_P(NonFiniteSample, InADocumentFile)
{
    Load(8, 720);
    const std::string path = dir.File("m.qvl");
    // m_raw is indexed [sample][trace], and the save writes this value into the file.
    doc->m_raw[10][3] = GetParam().value;
    ASSERT_TRUE(OnSaveDocument(*doc, op, path));
    LoadAgain(8);  // a good measurement on screen again
    ASSERT_EQ(doc->m_bDataLoaded, 1);
    op.events.clear();

    // The open itself succeeds and takes the path; only the evaluation of what it read is refused.
    EXPECT_TRUE(OnOpenDocument(*doc, op, path));
    EXPECT_EQ(op.Messages(), std::vector<std::string>{kNotFinite});
    EXPECT_EQ(doc->GetPathName(), path);
    ExpectNothingShownOrWritten();
}

INSTANTIATE_TEST_SUITE_P(Values, NonFiniteSample,
                         ::testing::Values(Value{"NaN", std::numeric_limits<double>::quiet_NaN()},
                                           Value{"PlusInfinity", std::numeric_limits<double>::infinity()},
                                           Value{"MinusInfinity", -std::numeric_limits<double>::infinity()}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
