/*
 * Runs the compensation, gage-info and report commands on a loaded measurement through a scripted
 * operator. The operator queues answers and records prompts and messages as event strings.
 * CommandsTest counts view redraws from construction, and LoadMeasurement zeroes that count after
 * loading. That way each test sees only the redraws its own command caused. The tests check the
 * recorded events, the modified flag and the document fields. For the compensation file they also
 * check its bytes and read it back with ReadTraceFile.
 */
#include "document/DocumentCommands.h"
#include "document/DocumentFramework.h"
#include "formats/TraceFile.h"

#include "tests/support/MeasurementTest.h"

#include "document/MeasurementDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace DocumentCommands;

namespace {

// The only event expected when the compensation command finds no usable measurement.
const std::string kNotLoaded = "message: No measurement is loaded. Quorvel file not created!";

class CommandsTest : public MeasurementTest {
protected:
    CommandsTest() { doc->SetViewUpdater([this] { ++redraws; }); }

    // Loads a set of the given trace count and sample count, then forgets the redraws that loading
    // caused.
    void LoadMeasurement(int traces, int n)
    {
        Load(traces, n);
        redraws = 0;
    }

    int redraws = 0;
};

TEST_F(CommandsTest, CreateQuorvelWritesTheNegatedAngleError)
{
    LoadMeasurement(4, 100);
    const std::string path = dir.File("comp.qrv");
    // Each queued save name answers one save dialog, in order.
    op.saveNames.push_back(path);
    EXPECT_TRUE(OnCreateCompensation(*doc, op));
    // A successful run asks for one name and reports success. It neither proposes a name nor marks
    // the document modified.
    EXPECT_EQ(op.events, (std::vector<std::string>{"ask save name: compensation",
                                                    "message: Quorvel file successfully created!"}));
    EXPECT_EQ(op.proposedName, "");
    EXPECT_FALSE(doc->IsModified());

    // With 100 samples the file is expected to be 410 bytes long. The fixed bytes at both ends are
    // compared as they stand.
    const Bytes bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 410u);
    EXPECT_EQ(bytes[0], 0x4B);
    EXPECT_EQ(bytes[1], 0x81);
    EXPECT_EQ(bytes[391], 0x10);
    EXPECT_EQ(bytes[409], 0x82);
    // The first sample follows the two leading bytes: the angle error, negated and narrowed to
    // float. Its four bytes are compared least significant first, from shifts of 0, 8, 16 and 24.
    const float first = float(-doc->m_angleErr[0]);
    std::uint32_t bits;
    std::memcpy(&bits, &first, 4);
    EXPECT_EQ((Bytes{bytes.begin() + 2, bytes.begin() + 6}),
              (Bytes{std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)}));

    // The read-back is compared exactly, not within a tolerance. Each expected value goes through
    // the same double to float to double rounding as the stored sample.
    double back[MAX_POINTS];
    int count = 0;
    ASSERT_TRUE(ReadTraceFile(path, back, count).ok());
    ASSERT_EQ(count, 100);
    for (int j = 0; j < 100; ++j)
        ASSERT_EQ(back[j], double(float(-doc->m_angleErr[j])));
}

TEST_F(CommandsTest, CreateQuorvelCancelledWritesNothing)
{
    LoadMeasurement(8, 720);
    // nullopt cancels the save dialog. Only the eight trace files of the load may remain in the
    // folder.
    op.saveNames.push_back(std::nullopt);
    EXPECT_FALSE(OnCreateCompensation(*doc, op));
    EXPECT_EQ(op.events, std::vector<std::string>{"ask save name: compensation"});
    EXPECT_EQ(dir.Entries().size(), 8u);
}

TEST_F(CommandsTest, CreateQuorvelThatCannotWrite)
{
    LoadMeasurement(8, 720);
    // A plain file called "plain" cannot hold "plain/comp.qrv", and the folder's own path cannot
    // be opened as a file. Both fail with the same message. Nine entries are left: the eight
    // traces and "plain".
    WriteBytes(dir.File("plain"), {1});
    op.saveNames.push_back(dir.File("plain/comp.qrv"));
    op.saveNames.push_back(dir.path().string());
    EXPECT_FALSE(OnCreateCompensation(*doc, op));
    EXPECT_FALSE(OnCreateCompensation(*doc, op));
    EXPECT_EQ(op.Messages(), (std::vector<std::string>{"Can't open file to write. Quorvel file not created!",
                                                        "Can't open file to write. Quorvel file not created!"}));
    EXPECT_EQ(dir.Entries().size(), 9u);
}

TEST_F(CommandsTest, CreateQuorvelRefusesWithoutAMeasurement)
{
    // Before any load.
    EXPECT_FALSE(OnCreateCompensation(*doc, op));
    EXPECT_EQ(op.events, std::vector<std::string>{kNotLoaded});

    // After a load cancelled following a good one: the angle error is still there, but stale.
    LoadMeasurement(8, 720);
    // A cancelled load keeps m_angleErr but drops the loaded state. The command must therefore
    // refuse instead of writing the stale error.
    op.rawData.push_back(std::nullopt);
    OnFileNew(*doc, op);
    op.events.clear();
    OnCreateCompensation(*doc, op);
    EXPECT_EQ(op.events, std::vector<std::string>{kNotLoaded});

    // After a load that failed on a file (N is 0).
    op.AcceptRawData(dir.File("missing000.dat"), 8);
    OnFileNew(*doc, op);
    op.events.clear();
    OnCreateCompensation(*doc, op);
    EXPECT_EQ(op.events, std::vector<std::string>{kNotLoaded});
    EXPECT_EQ(dir.Entries().size(), 8u);
}

TEST_F(CommandsTest, GageInfoDialogAlwaysOffersTheDefaults)
{
    // The dialog is expected to offer the defaults, not these texts already in the document.
    doc->m_strGageInfo = "old gage";
    doc->m_strGratingInfo = "old grating";

    // Cancelling the dialog stores nothing, causes no redraw and leaves the document unmodified.
    op.gageInfo.push_back(std::nullopt);
    OnSetupGageInfo(*doc, op);
    EXPECT_EQ(op.gageInfoOffered.m_strGageInfo, "7310QK SN0123456789XYZ");
    EXPECT_EQ(op.gageInfoOffered.m_strGratingInfo, "SN0123456789XYZ");
    EXPECT_EQ(doc->m_strGageInfo, "old gage");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(redraws, 0);

    // Accepting the defaults unedited still stores them, marks the document modified and redraws
    // once.
    op.gageInfo.push_back(GageInfoValues{});  // OK without editing
    OnSetupGageInfo(*doc, op);
    EXPECT_EQ(doc->m_strGageInfo, "7310QK SN0123456789XYZ");
    EXPECT_EQ(doc->m_strGratingInfo, "SN0123456789XYZ");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(redraws, 1);

    // An empty grating text is stored as given, not replaced by the default.
    op.gageInfo.push_back(GageInfoValues{"G-7", ""});
    OnSetupGageInfo(*doc, op);
    EXPECT_EQ(doc->m_strGageInfo, "G-7");
    EXPECT_EQ(doc->m_strGratingInfo, "");
    EXPECT_EQ(op.events, (std::vector<std::string>(3, "dialog: Gage Info")));
}

TEST_F(CommandsTest, ReportToggleAndItsState)
{
    struct Expect {
        bool enabled;
        bool textShown;
    };
    const auto check = [&](Expect e) {
        const ReportCommandState s = OnUpdateReport(*doc);
        EXPECT_EQ(s.enabled, e.enabled);
        EXPECT_EQ(s.textShown, e.textShown);
    };

    check({false, false});  // before any load
    // Before a load the command is disabled, so OnReport must leave m_nReportMode at 0.
    OnReport(*doc);      // a disabled command does nothing
    EXPECT_EQ(doc->m_nReportMode, 0);
    EXPECT_FALSE(doc->IsModified());

    LoadMeasurement(8, 720);
    check({true, false});
    // Each call toggles m_nReportMode between 0 and 1, marks the document modified and redraws.
    // The text is shown only in mode 1.
    OnReport(*doc);
    EXPECT_EQ(doc->m_nReportMode, 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(redraws, 1);
    check({true, true});
    OnReport(*doc);
    EXPECT_EQ(doc->m_nReportMode, 0);
    check({true, false});

    // This leaves mode 1 and a modified document, so OnFileNew first asks to save. After No and a
    // cancelled load, the command is disabled again.
    OnReport(*doc);
    op.saveChanges.push_back(SaveChangesAnswer::No);
    op.rawData.push_back(std::nullopt);  // a failed load
    OnFileNew(*doc, op);
    check({false, false});
}

}  // namespace
