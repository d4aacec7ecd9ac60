/*
 * Exercises the framework commands through a scripted operator: start-up, new (Load Raw Data),
 * open, save, save as and exit. The operator queues answers and records the events the commands
 * raise. The fixture writes an eight-trace set of 720 samples for each test. ModifiedDocument
 * builds the usual start state: a measurement loaded and saved as saved.qvl, then its gage text
 * edited and flagged modified, with the event log cleared. The AskToSave suite runs the Yes, No
 * and Cancel answers before a new load, an open and an exit. It re-reads saved.qvl where needed to
 * see whether the edit reached the disk.
 */
#include "document/DocumentFramework.h"
#include "document/LoadSequence.h"

#include "tests/support/ScriptedOperator.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TraceSets.h"

#include "document/MeasurementDocument.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace DocumentCommands;

namespace fs = std::filesystem;

namespace {

// The event recorded by each run of the Load Raw Data dialog.
const std::string kDialog = "dialog: Load Raw Data";

class FrameworkTest : public ::testing::Test {
protected:
    FrameworkTest() : doc(std::make_unique<MeasurementDocument>())
    {
        first = dir.File("ang000.dat");
        // The first file of the set; the load derives the names of the other seven from it.
        WriteTraceSet(first, 8, 720);
    }

    // A loaded measurement, saved as saved.qvl, then modified.
    void ModifiedDocument()
    {
        // An empty path starts an untitled document without loading anything.
        StartUp(*doc, op, "");
        op.AcceptRawData(first, 8);
        OnFileNew(*doc, op);
        ASSERT_EQ(doc->m_bDataLoaded, 1);
        // Saving clears the modified flag. The edit and flag that follow are what the ask-to-save
        // tests then decide about.
        ASSERT_TRUE(OnSaveDocument(*doc, op, dir.File("saved.qvl")));
        doc->m_strGageInfo = "changed";
        doc->SetModifiedFlag(true);
        // Cleared so that each test's expected events hold only what its own commands raised.
        op.events.clear();
    }

    TempFolder dir;
    ScriptedOperator op;
    std::unique_ptr<MeasurementDocument> doc;
    std::string first;
};

TEST_F(FrameworkTest, StartUpWithoutADocumentShowsNothing)
{
    int redraws = 0;
    doc->SetViewUpdater([&redraws] { ++redraws; });
    // Start-up without a document runs no dialog and shows no message, yet the view is still
    // updated once.
    EXPECT_TRUE(StartUp(*doc, op, ""));
    EXPECT_TRUE(op.events.empty());
    EXPECT_EQ(doc->m_bDataLoaded, 0);
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    EXPECT_EQ(redraws, 1);
}

TEST_F(FrameworkTest, StartUpWithADocumentThenLoadRawDataRunsTheDialog)
{
    ModifiedDocument();
    auto fresh = std::make_unique<MeasurementDocument>();
    ScriptedOperator op2;
    // Opening a document at start-up runs no load dialog and takes the title from the file name.
    EXPECT_TRUE(StartUp(*fresh, op2, dir.File("saved.qvl")));
    EXPECT_TRUE(op2.events.empty());
    EXPECT_EQ(fresh->m_bDataLoaded, 1);
    EXPECT_EQ(fresh->GetTitle(), "saved.qvl");

    op2.AcceptRawData(first, 8);
    // A later load replaces the opened document: the data is loaded, but the title returns to
    // Untitled and the path is emptied.
    EXPECT_TRUE(OnFileNew(*fresh, op2));
    EXPECT_EQ(op2.events, std::vector<std::string>{kDialog});
    EXPECT_EQ(fresh->m_bDataLoaded, 1);
    EXPECT_EQ(fresh->GetTitle(), "Untitled");
    EXPECT_EQ(fresh->GetPathName(), "");

    auto bad = std::make_unique<MeasurementDocument>();
    ScriptedOperator op3;
    // A missing document fails start-up with one message and leaves no data loaded.
    EXPECT_FALSE(StartUp(*bad, op3, dir.File("missing.qvl")));
    EXPECT_EQ(op3.Messages(), std::vector<std::string>{"Failed to open document."});
    EXPECT_EQ(bad->m_bDataLoaded, 0);
}

struct AskCase {
    const char* name;
    SaveChangesAnswer answer;
    // Cancel stops the command; Yes and No let it continue.
    bool goesOn;   // the command continues
    bool saved;    // the changes reached saved.qvl
};

// Gives gtest the case name for its failure output.
void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class AskToSave : public FrameworkTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(AskToSave, BeforeLoadRawData)
{
    const AskCase& c = GetParam();
    ModifiedDocument();
    op.saveChanges.push_back(c.answer);
    // The load dialog runs only when the command continues, so its answer is queued only in that
    // case.
    if (c.goesOn)
        op.AcceptRawData(first, 8);
    EXPECT_EQ(OnFileNew(*doc, op), c.goesOn);
    std::vector<std::string> expected{"ask save changes: saved.qvl"};
    if (c.goesOn)
        expected.push_back(kDialog);
    EXPECT_EQ(op.events, expected);
    // A load that went on reset the gage text to the default and cleared the modified flag. A
    // cancelled one kept the edit and the flag.
    EXPECT_EQ(doc->m_strGageInfo, c.goesOn ? DEFAULT_GAGE_INFO : "changed");
    EXPECT_EQ(doc->IsModified(), !c.goesOn);

    // Only Yes writes the edit. After No or Cancel, saved.qvl still holds the default text saved
    // before the edit.
    auto reread = std::make_unique<MeasurementDocument>();
    ScriptedOperator op2;
    ASSERT_TRUE(OnOpenDocument(*reread, op2, dir.File("saved.qvl")));
    EXPECT_EQ(reread->m_strGageInfo, c.saved ? "changed" : DEFAULT_GAGE_INFO);
}

TEST_P(AskToSave, BeforeOpen)
{
    const AskCase& c = GetParam();
    ModifiedDocument();
    auto other = std::make_unique<MeasurementDocument>();
    // other.qvl, saved from an untitled start, is the file to open. The events show its name is
    // asked before the save question.
    StartUp(*other, op, "");
    ASSERT_TRUE(OnSaveDocument(*other, op, dir.File("other.qvl")));
    op.openNames.push_back(dir.File("other.qvl"));
    op.saveChanges.push_back(c.answer);
    EXPECT_EQ(OnFileOpen(*doc, op), c.goesOn);
    EXPECT_EQ(op.events, (std::vector<std::string>{"ask open name", "ask save changes: saved.qvl"}));
    EXPECT_EQ(doc->GetTitle(), c.goesOn ? "other.qvl" : "saved.qvl");
}

TEST_P(AskToSave, BeforeExit)
{
    const AskCase& c = GetParam();
    ModifiedDocument();
    op.saveChanges.push_back(c.answer);
    EXPECT_EQ(CanExit(*doc, op), c.goesOn);
    EXPECT_EQ(op.events, std::vector<std::string>{"ask save changes: saved.qvl"});
    // Only a successful Yes clears the flag. No lets the exit go on but leaves the document
    // modified.
    EXPECT_EQ(doc->IsModified(), !c.saved);
}

INSTANTIATE_TEST_SUITE_P(Answers, AskToSave,
                         ::testing::Values(AskCase{"Yes", SaveChangesAnswer::Yes, true, true},
                                           AskCase{"No", SaveChangesAnswer::No, true, false},
                                           AskCase{"Cancel", SaveChangesAnswer::Cancel, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FrameworkTest, NothingIsAskedForAnUnmodifiedDocument)
{
    StartUp(*doc, op, "");
    EXPECT_TRUE(CanExit(*doc, op));
    op.AcceptRawData(first, 8);
    // With nothing modified, neither exit asks anything, so the dialog is the only event.
    OnFileNew(*doc, op);  // a load does not mark the document modified
    EXPECT_TRUE(CanExit(*doc, op));
    EXPECT_EQ(op.events, std::vector<std::string>{kDialog});
}

TEST_F(FrameworkTest, SaveOfAnUntitledDocumentAsksForAName)
{
    StartUp(*doc, op, "");
    op.AcceptRawData(first, 8);
    OnFileNew(*doc, op);
    doc->SetModifiedFlag(true);

    // Cancelling the name dialog fails the save and keeps the flag. The name proposed is built
    // from the title Untitled.
    op.saveNames.push_back(std::nullopt);
    EXPECT_FALSE(OnFileSave(*doc, op));
    EXPECT_EQ(op.proposedName, "Untitled.qvl");
    EXPECT_TRUE(doc->IsModified());

    // Naming the file saves it, retitles the document and clears the modified flag.
    op.saveNames.push_back(dir.File("named.qvl"));
    EXPECT_TRUE(OnFileSave(*doc, op));
    EXPECT_EQ(doc->GetTitle(), "named.qvl");
    EXPECT_FALSE(doc->IsModified());

    // With a path, Save asks nothing; Save As proposes the path.
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(OnFileSave(*doc, op));
    op.saveNames.push_back(dir.File("copy.qvl"));
    EXPECT_TRUE(OnFileSaveAs(*doc, op));
    // Save As proposes the full current path and then moves the document to the new one.
    EXPECT_EQ(op.proposedName, dir.File("named.qvl"));
    EXPECT_EQ(doc->GetPathName(), dir.File("copy.qvl"));
    // Three name questions in all: the cancelled Save, the named Save and the Save As.
    EXPECT_EQ(op.events, (std::vector<std::string>{kDialog, "ask save name: document", "ask save name: document",
                                                    "ask save name: document"}));
    // The copy must be byte for byte the same as the file it was saved as.
    EXPECT_EQ(ReadBytes(dir.File("copy.qvl")), ReadBytes(dir.File("named.qvl")));
}

TEST_F(FrameworkTest, SaveOfAReadOnlyFileBecomesSaveAs)
{
    ModifiedDocument();
    const std::string saved = dir.File("saved.qvl");
    const Bytes before = ReadBytes(saved);
    // With saved.qvl read-only, Save asks for a new name instead. The old file keeps its bytes.
    fs::permissions(saved, fs::perms::owner_read);
    op.saveNames.push_back(dir.File("elsewhere.qvl"));
    EXPECT_TRUE(OnFileSave(*doc, op));
    EXPECT_EQ(op.events, std::vector<std::string>{"ask save name: document"});
    EXPECT_EQ(ReadBytes(saved), before);
    EXPECT_EQ(doc->GetTitle(), "elsewhere.qvl");
}

TEST_F(FrameworkTest, FailedSaveOnYesKeepsTheDocument)
{
    ModifiedDocument();
    op.saveChanges.push_back(SaveChangesAnswer::Yes);
    // A failed save after Yes stops the load, so the edit and the modified flag remain.
    fs::remove(dir.File("saved.qvl"));
    fs::create_directory(dir.File("saved.qvl"));  // the file's place is taken by a folder
    EXPECT_FALSE(OnFileNew(*doc, op));
    EXPECT_EQ(op.events, (std::vector<std::string>{"ask save changes: saved.qvl", "message: Failed to save document."}));
    EXPECT_EQ(doc->m_strGageInfo, "changed");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(FrameworkTest, FailedOpenShowsNoLoadDialog)
{
    ModifiedDocument();
    // A file of zeros, four bytes shorter than a real document.
    WriteBytes(dir.File("cut.qvl"), Bytes(ReadBytes(dir.File("saved.qvl")).size() - 4, 0));
    op.openNames.push_back(dir.File("cut.qvl"));
    op.saveChanges.push_back(SaveChangesAnswer::No);
    // After No, the failed open keeps the previous document as it was: loaded, titled and still
    // modified.
    EXPECT_FALSE(OnFileOpen(*doc, op));
    EXPECT_EQ(op.events, (std::vector<std::string>{"ask open name", "ask save changes: saved.qvl",
                                                    "message: Unexpected file format."}));
    EXPECT_EQ(doc->m_bDataLoaded, 1);
    EXPECT_EQ(doc->GetTitle(), "saved.qvl");
    EXPECT_TRUE(doc->IsModified());

    // A cancelled open-name dialog also fails.
    op.openNames.push_back(std::nullopt);
    EXPECT_FALSE(OnFileOpen(*doc, op));
}

// Only regular files are read: a pipe would block, /dev/zero never ends, and a file larger
// than any document of ours is refused before it is read.
TEST_F(FrameworkTest, OpenRefusesWhatIsNotADocumentFile)
{
    ModifiedDocument();
    // A named pipe readable and writable by its owner only.
    ASSERT_EQ(mkfifo(dir.File("pipe.qvl").c_str(), 0600), 0);
    {
        std::FILE* big = std::fopen(dir.File("big.qvl").c_str(), "wb");
        ASSERT_NE(big, nullptr);
        // Writing one byte past this offset makes the file 256 MiB plus two bytes long.
        ASSERT_EQ(std::fseek(big, (256L << 20) + 1, SEEK_SET), 0);  // sparse: no disk used
        std::fputc(0, big);
        std::fclose(big);
    }
    // Each case must fail with its message and leave the document's title, edit and modified flag
    // untouched.
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {dir.File("pipe.qvl"), "Failed to open document."},
        {"/dev/zero", "Failed to open document."},
        {dir.File("big.qvl"), "Unexpected file format."},
    };
    for (const auto& c : cases) {
        op.events.clear();
        EXPECT_FALSE(OnOpenDocument(*doc, op, c.path)) << c.path;
        EXPECT_EQ(op.Messages(), std::vector<std::string>{c.message}) << c.path;
        EXPECT_EQ(doc->GetTitle(), "saved.qvl");
        EXPECT_EQ(doc->m_strGageInfo, "changed");
        EXPECT_TRUE(doc->IsModified());
    }
}

TEST_F(FrameworkTest, OpeningAfterTheTextReportShowsThePlot)
{
    ModifiedDocument();
    // Opening resets the text report to the plot and takes every value from the file.
    doc->m_nReportMode = 1;
    EXPECT_TRUE(OnOpenDocument(*doc, op, dir.File("saved.qvl")));
    EXPECT_EQ(doc->m_nReportMode, 0);
    EXPECT_EQ(doc->m_strGageInfo, DEFAULT_GAGE_INFO);  // the file's, not the edit
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace
