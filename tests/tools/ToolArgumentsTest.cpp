// The command line of quorvel, parsed in process: what each accepted line asks for, and the
// status, frame and named option of each refused one.
#include "tools/ToolArguments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Puts the program name in front as argv[0], as a real command line has it; the pointers point
// into args, which lives until the parser returns.
ParsedCommandLine Parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "quorvel");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return ParseToolArguments(static_cast<int>(argv.size()), argv.data());
}

// A refused line: the subcommand whose help the message points to, and what the message must
// name (the option, argument or value at fault). The wording around it is free.
struct Refused {
    std::vector<std::string> args;
    std::string sub;    // "" for the program itself
    std::string names;
};

// gtest calls this to print a parameter, so a failing case shows its words in quotes.
void PrintTo(const Refused& r, std::ostream* os)
{
    for (const std::string& a : r.args)
        *os << "'" << a << "' ";
}

class RefusedLine : public ::testing::TestWithParam<Refused> {};

// For {"report", "a.qvl"}, who is "quorvel report": the text must start "quorvel report: ",
// contain "--pdf", and end "\nTry 'quorvel report --help'.\n", with no other line feed before that
// tail.
TEST_P(RefusedLine, IsAUsageErrorNamingTheOption)
{
    const ParsedCommandLine p = Parse(GetParam().args);
    const std::string who = GetParam().sub.empty() ? "quorvel" : "quorvel " + GetParam().sub;
    EXPECT_EQ(p.exitCode, 2);
    // rfind starting at position 0 can only match at the start, so this checks a prefix.
    EXPECT_EQ(p.text.rfind(who + ": ", 0), 0u) << p.text;
    EXPECT_NE(p.text.find(GetParam().names), std::string::npos) << p.text;
    const std::string tail = "\nTry '" + who + " --help'.\n";
    // Keeps the substr below from running on a text shorter than the tail.
    ASSERT_GE(p.text.size(), tail.size()) << p.text;
    EXPECT_EQ(p.text.substr(p.text.size() - tail.size()), tail);
    EXPECT_EQ(p.text.find('\n'), p.text.size() - tail.size()) << "one line, then the pointer to the help";
}

// Numbers out of range sit just past a limit: 4294967296 is 2^32 and 18446744073709551616 is 2^64,
// one more than the largest seed accepted below; 7201 points and 37 traces are one past the 7200
// and 36 that the accepted lines use. An empty --out= is refused, but an empty --grating is
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLine,
    ::testing::Values(
        Refused{{}, "", "subcommand"},
        Refused{{"frobnicate"}, "", "frobnicate"},
        Refused{{"--traces", "8"}, "", "--traces"},
        Refused{{"analyze"}, "analyze", "INPUT"},
        Refused{{"analyze", "a.qvl", "b.qvl"}, "analyze", "b.qvl"},
        Refused{{"report", "a.qvl"}, "report", "--pdf"},
        Refused{{"compensate", "a.qvl"}, "compensate", "-o"},
        Refused{{"save", "a.qvl"}, "save", "-o"},
        Refused{{"export", "ang000.dat"}, "export", "--csv"},
        Refused{{"analyze", "a.QVL", "--traces", "8"}, "analyze", "--traces"},
        Refused{{"analyze", "ang000.dat", "--traces", "8x"}, "analyze", "--traces"},
        Refused{{"analyze", "ang000.dat", "--traces", "4294967296"}, "analyze", "--traces"},
        Refused{{"analyze", "ang000.dat", "--unit", "cm"}, "analyze", "--unit"},
        Refused{{"report", "ang000.dat", "--pdf", "o.pdf", "--kind", "every"}, "report", "--kind"},
        Refused{{"report", "ang000.dat", "--pdf", "o.pdf", "--paper=a3"}, "report", "--paper"},
        Refused{{"report", "ang000.dat", "--pdf", "o.pdf", "--orientation", "sideways"}, "report", "--orientation"},
        Refused{{"analyze", "ang000.dat", "--pdf", "o.pdf"}, "analyze", "--pdf"},
        Refused{{"analyze", "ang000.dat", "--kind", "plot"}, "analyze", "--kind"},
        Refused{{"analyze", "ang000.dat", "--json"}, "analyze", "--json"},
        Refused{{"save", "ang000.dat", "-o", ""}, "save", "-o"},
        Refused{{"synth"}, "synth", "--out"},
        Refused{{"synth", "--out", "d", "extra"}, "synth", "extra"},
        Refused{{"synth", "--out="}, "synth", "--out"},
        Refused{{"synth", "--out", "d", "--gage", "g"}, "synth", "--gage"},
        Refused{{"synth", "--out", "d", "--points", "7201"}, "synth", "--points"},
        Refused{{"synth", "--out", "d", "--points", "0"}, "synth", "--points"},
        Refused{{"synth", "--out", "d", "--traces", "37"}, "synth", "--traces"},
        Refused{{"synth", "--out", "d", "--seed", "-1"}, "synth", "--seed"},
        Refused{{"synth", "--out", "d", "--seed", "18446744073709551616"}, "synth", "--seed"},
        Refused{{"synth", "--out", "d", "--noise", "nan"}, "synth", "--noise"},
        Refused{{"synth", "--out", "d", "--noise", "-1e-9"}, "synth", "--noise"},
        // Named values are the names only: the settings they map to are not typed by number.
        Refused{{"report", "ang000.dat", "--pdf", "o.pdf", "--kind", "0"}, "report", "--kind"},
        Refused{{"analyze", "ang000.dat", "--unit", "1"}, "analyze", "--unit"},
        // Whole numbers are decimal: no hexadecimal.
        Refused{{"synth", "--out", "d", "--seed", "0x10"}, "synth", "--seed"},
        Refused{{"synth", "--out", "d", "--points", "0x10"}, "synth", "--points"},
        Refused{{"synth", "--out", "d", "--grating-turn", "inf"}, "synth", "--grating-turn"},
        Refused{{"analyze", "ang000.dat", "--tolerance", "0"}, "analyze", "--tolerance"},
        // Two documents, no more, no less, and an unknown option named as such, not its value.
        Refused{{"combine", "a.qvl"}, "combine", "two document files"},
        Refused{{"combine", "a.qvl", "b.qvl", "--json", "-", "c.qvl"}, "combine", "c.qvl"},
        Refused{{"compare", "a.qvl", "ang000.dat"}, "compare", "ang000.dat"},
        Refused{{"compare", "a.qvl", "b.qvl", "--traces", "8"}, "compare", "--traces"}));

TEST(ToolArguments, HelpAndVersionGoToStandardOutputWithStatusZero)
{
    ParsedCommandLine p = Parse({"--version"});
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_EQ(p.text, std::string("quorvel ") + QUORVEL_VERSION + "\n");
    // Both spellings give the same usage text, which lists the subcommands under their own
    // heading.
    for (const char* flag : {"--help", "-h"}) {
        p = Parse({flag});
        EXPECT_EQ(p.exitCode, 0);
        EXPECT_EQ(p.text.rfind("Usage: quorvel ", 0), 0u) << p.text;
        EXPECT_NE(p.text.find("\nSubcommands:\n  analyze "), std::string::npos) << p.text;
    }
    struct Sub {
        const char* name;
        bool inputOptions;  // the help lists the options of the load and gage dialogs
    };
    // inputOptions is true for the five subcommands that read one INPUT; the help of synth,
    // combine and compare must not list --grating.
    for (const Sub s : {Sub{"analyze", true}, Sub{"report", true}, Sub{"compensate", true}, Sub{"save", true},
                        Sub{"export", true}, Sub{"synth", false}, Sub{"combine", false}, Sub{"compare", false}}) {
        SCOPED_TRACE(s.name);
        // Help wins over whatever else is wrong on the line, before it or after it.
        p = Parse({s.name, "--help", "--no-such-option"});
        EXPECT_EQ(p.exitCode, 0);
        EXPECT_EQ(p.text.rfind(std::string("Usage: quorvel ") + s.name + " ", 0), 0u) << p.text;
        // A -h at the end, after a value that --traces cannot read, must give exactly the text of
        // --help placed before an unknown option.
        EXPECT_EQ(Parse({s.name, "--traces", "x", "-h"}).text, p.text);
        EXPECT_EQ(p.text.find("  --grating TEXT") != std::string::npos, s.inputOptions);
    }
}

TEST(ToolArguments, AcceptedLinesGiveTheirSettings)
{
    ParsedCommandLine p = Parse({"analyze", "ang000.dat"});
    // An exit code of -1 marks an accepted line that leaves a subcommand to run; the other codes
    // come with text to print.
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.command, Subcommand::Analyze);
    EXPECT_EQ(p.args.analyze.in.input, "ang000.dat");
    EXPECT_EQ(p.args.analyze.json, "");
    EXPECT_EQ(p.args.analyze.in.traces, DEFAULT_TRACE_COUNT);
    EXPECT_EQ(p.args.analyze.in.unit, 0);
    // Texts that are not given stay empty optionals, which differ from the empty string given
    // further down; a tolerance that is not set reads as NaN.
    EXPECT_FALSE(p.args.analyze.in.gage.has_value());
    EXPECT_FALSE(p.args.analyze.in.grating.has_value());
    EXPECT_TRUE(std::isnan(p.args.analyze.toleranceArcsec));

    // Options before and after INPUT, --name=value, "-" as a value, a count the load refuses
    // later, an empty text that is still given.
    // Whole numbers are decimal (010 is ten), and numbers are read exactly.
    p = Parse({"analyze", "--traces=010", "-", "--unit", "mm", "--json", "-", "--grating", "", "--tolerance", "0.1"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.analyze.in.input, "-");
    EXPECT_EQ(p.args.analyze.in.traces, 10);
    EXPECT_EQ(p.args.analyze.in.unit, 1);
    EXPECT_EQ(p.args.analyze.json, "-");
    EXPECT_EQ(p.args.analyze.in.grating, std::string());
    EXPECT_EQ(p.args.analyze.toleranceArcsec, 0.1);
    // Zero traces gets past the parser, which leaves this range to the load; the synth counts, by
    // contrast, are checked at parse time.
    p = Parse({"analyze", "ang000.dat", "--traces", "0"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.analyze.in.traces, 0);

    // After "--" everything is INPUT, even what looks like an option.
    p = Parse({"compensate", "-o", "c.dat", "--", "--traces"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.command, Subcommand::Compensate);
    EXPECT_EQ(p.args.compensate.in.input, "--traces");
    // The -o before -- is still an option; only the words after -- stop being options.
    EXPECT_EQ(p.args.compensate.output, "c.dat");

    p = Parse({"report", "M.QVL", "--pdf=r.pdf", "--kind", "both", "--paper", "letter", "--gage", "G 1"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.command, Subcommand::Report);
    EXPECT_EQ(p.args.report.pdf, "r.pdf");
    EXPECT_EQ(p.args.report.pages, PdfPages::Both);
    EXPECT_EQ(p.args.report.paper, PdfPaper::Letter);
    // With no orientation given the default is portrait; the paper and kind names map to their
    // enum values.
    EXPECT_EQ(p.args.report.orientation, PdfOrientation::Portrait);
    EXPECT_EQ(p.args.report.in.gage, std::string("G 1"));
    p = Parse({"report", "M.QVL", "--pdf=r.pdf", "--orientation", "landscape"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.report.orientation, PdfOrientation::Landscape);

    p = Parse({"synth", "--out", "d", "--points", "7200", "--traces", "36", "--unit", "mm", "--seed",
               "18446744073709551615", "--noise", "1e-8"});
    // The largest values the parser accepts: 7200 points, 36 traces and the largest unsigned
    // 64-bit seed, each one below a refused line.
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.command, Subcommand::Synth);
    EXPECT_EQ(p.args.synth.outDir, "d");
    EXPECT_EQ(p.args.synth.points, 7200);
    EXPECT_EQ(p.args.synth.traces, 36);
    EXPECT_EQ(p.args.synth.unit, 1);
    EXPECT_EQ(p.args.synth.seed, 18446744073709551615u);
    EXPECT_EQ(p.args.synth.noise, 1e-8);
    EXPECT_EQ(p.args.synth.turn, SetupTurn::Exact);
    EXPECT_EQ(p.args.synth.truthFile, "");

    // A leading plus on the noise, a leading zero on the seed and a negative fractional grating
    // turn are all read as numbers.
    p = Parse({"synth", "--out", "d", "--turn", "samples", "--truth", "t.json", "--noise", "+2.5e-7", "--seed", "010",
               "--grating-turn", "-90.5", "--noisy-trace", "36"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.synth.turn, SetupTurn::Samples);
    EXPECT_EQ(p.args.synth.truthFile, "t.json");
    EXPECT_EQ(p.args.synth.noise, 2.5e-7);
    EXPECT_EQ(p.args.synth.seed, 10u);
    EXPECT_EQ(p.args.synth.gratingTurn, -90.5);
    EXPECT_EQ(p.args.synth.noisyTrace, 36);

    // Options may sit between the two documents, and -o here names the compensation file.
    p = Parse({"combine", "A.qvl", "--points", "61", "B.QVL", "-o", "c.dat", "--tolerance", "1.5"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.command, Subcommand::Combine);
    EXPECT_EQ(p.args.combine.first, "A.qvl");
    EXPECT_EQ(p.args.combine.second, "B.QVL");
    EXPECT_EQ(p.args.combine.points, 61);
    EXPECT_EQ(p.args.combine.compensation, "c.dat");
    EXPECT_EQ(p.args.combine.toleranceArcsec, 1.5);
    p = Parse({"compare", "r.qvl", "n.qvl", "--json", "-"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.command, Subcommand::Compare);
    EXPECT_EQ(p.args.compare.second, "n.qvl");
    EXPECT_EQ(p.args.compare.json, "-");

    // The remaining --kind names, each mapped to its PdfPages value.
    for (const auto& [kind, pages] : {std::pair{"summary", PdfPages::Summary}, std::pair{"all", PdfPages::All}}) {
        p = Parse({"report", "m.qvl", "--pdf", "r.pdf", "--kind", kind});
        ASSERT_EQ(p.exitCode, -1) << p.text;
        EXPECT_EQ(p.args.report.pages, pages) << kind;
    }
}

// Only the extension decides, compared without regard to case: ".qvl" alone counts, while "qvl"
// with no dot, another extension after .qvl, a shorter extension and an empty name do not.
TEST(ToolArguments, DocumentInputIsNamedByItsExtensionInAnyCase)
{
    for (const char* name : {"m.qvl", "M.QVL", "dir/x.Qvl", ".qvl"})
        EXPECT_TRUE(IsDocumentInput(name)) << name;
    for (const char* name : {"ang000.dat", "qvl", "m.qvl.dat", "m.qv", ""})
        EXPECT_FALSE(IsDocumentInput(name)) << name;
}

}  // namespace
