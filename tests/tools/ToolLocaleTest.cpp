// Every output of the program is the same under a decimal-comma locale as under C: Qt sets the
// C library's locale from the environment, and no number may come out as "1,18".
#include "tests/tools/RunTool.h"

#include <cstdlib>
#include <locale.h>

namespace fs = std::filesystem;

namespace {

const char* const kCommaLocale = "de_DE.UTF-8";

// newlocale gives 0 when the locale is not available; a locale it does create is freed at once,
// since only its presence matters.
bool LocaleInstalled(const char* name)
{
    const locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (!l)
        return false;
    freelocale(l);
    return true;
}

// command -v succeeds only when pdftotext is on the PATH, and std::system then returns 0.
bool HavePdfToText() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

}  // namespace

TEST_F(ToolTest, EveryOutputIsTheSameUnderACommaLocale)
{
    if (!LocaleInstalled(kCommaLocale))
        GTEST_SKIP() << kCommaLocale << " is not installed (scripts/install-deps.sh generates it with locale-gen)";
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext is missing (Debian's poppler-utils, installed by scripts/install-deps.sh)";

    CopyExampleTraces();
    struct Output {
        std::vector<std::string> args;
        std::string file;  // written by the program; empty: its standard output
    };
    // Every output here holds decimal numbers: text and JSON analyses, CSV curves, PDF reports,
    // and the synth, combine and compare runs.
    const Output outputs[] = {
        {{"analyze", exampleQvl}, ""},
        {{"analyze", "set/ang000.dat"}, ""},
        {{"analyze", exampleQvl, "--json", "-"}, ""},
        {{"export", exampleQvl, "--csv", "curves.csv"}, "curves.csv"},
        {{"report", exampleQvl, "--kind", "all", "--pdf", "reports.pdf"}, "reports.pdf"},
        {{"synth", "--out", "synth", "--points", "720", "--noise", "0.5e-6"}, ""},
        {{"analyze", exampleQvl, "--tolerance", "2.5"}, ""},
        {{"combine", exampleQvl, exampleQvl, "--tolerance", "2.5"}, ""},
        {{"combine", exampleQvl, exampleQvl, "--json", "-", "--csv", "combined.csv"}, ""},
        {{"combine", exampleQvl, exampleQvl, "--csv", "combined.csv"}, "combined.csv"},
        {{"compare", exampleQvl, exampleQvl, "--pdf", "compared.pdf"}, "compared.pdf"},
    };
    for (const Output& o : outputs) {
        std::string results[2];
        // The first run forces the C locale and the second the comma locale; env sets both only
        // for the program.
        const std::string prefixes[2] = {"env LC_ALL=C LANG=C",
                                         std::string("env LC_ALL=") + kCommaLocale + " LANG=" + kCommaLocale};
        for (int k = 0; k < 2; ++k) {
            // synth writes into the folder synth, so that folder is emptied and made again before
            // each run, and both runs start the same way.
            fs::remove_all(work / "synth");
            fs::create_directories(work / "synth");
            const ToolRun run = Run(o.args, prefixes[k]);
            ASSERT_EQ(run.status, 0) << o.args[0] << ": " << run.err;
            if (o.file.empty()) {
                results[k] = run.out;
            } else if (o.file.size() > 4 && o.file.compare(o.file.size() - 4, 4, ".pdf") == 0) {
                // A PDF carries its creation time: compare the text on its pages.
                const fs::path text = work / (o.file + ".txt");
                const std::string cmd = "pdftotext -layout '" + (work / o.file).string() + "' '" + text.string() + "'";
                ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
                results[k] = ReadFileBytes(text);
            } else {
                results[k] = ReadFileBytes(work / o.file);
            }
        }
        // Two empty results would compare equal, so the C run must produce something.
        EXPECT_FALSE(results[0].empty()) << o.args[0];
        // Any byte of difference, such as a decimal comma, fails the output, which the message
        // names by its first two words.
        EXPECT_EQ(results[1], results[0]) << o.args[0] << " " << o.args[1];
    }
}
