// quorvel report on landscape paper, and the title its PDFs carry.
#include "tests/tools/RunTool.h"

#include "tests/support/PdfPages.h"

namespace {

TEST_F(ToolTest, ReportPdfsAreTitledAndTakeTheOrientationAsked)
{
    struct Case {
        std::vector<std::string> options;
        int pages;
        const char* mediaBox;
        const char* title;
    };
    // The MediaBox width shows the page: 595 and 842 points are A4 portrait and landscape, and 792
    // is letter landscape. The title joins the document's file name to the names of its reports,
    // in order.
    const Case cases[] = {
        {{}, 1, "/MediaBox [0 0 595", "example.qvl - Plot Report"},
        {{"--kind", "all", "--orientation", "portrait"}, 3, "/MediaBox [0 0 595",
         "example.qvl - Plot Report, Text Report, Calibration Summary"},
        {{"--orientation", "landscape"}, 1, "/MediaBox [0 0 842", "example.qvl - Plot Report"},
        {{"--kind", "both", "--paper", "letter", "--orientation", "landscape"}, 2, "/MediaBox [0 0 792",
         "example.qvl - Plot Report, Text Report"},
    };
    for (const Case& c : cases) {
        // Each case writes r.pdf again, over the previous one.
        std::vector<std::string> args = {"report", exampleQvl, "--pdf", "r.pdf"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string pdf = ReadFileBytes(work / "r.pdf");
        // The page count follows the kind: one report, both, or all three.
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
        EXPECT_NE(pdf.find(c.mediaBox), std::string::npos) << c.title;
        EXPECT_EQ(PdfTitle(pdf), c.title);
    }

    // Raw traces have no document yet: the title the desktop program shows for them.
    const ToolRun raw = Run({"report", exampleTraces, "--pdf", "raw.pdf", "--kind", "summary"});
    ASSERT_EQ(raw.status, 0) << raw.err;
    EXPECT_EQ(PdfTitle(ReadFileBytes(work / "raw.pdf")), "Untitled - Calibration Summary");
}

}  // namespace
