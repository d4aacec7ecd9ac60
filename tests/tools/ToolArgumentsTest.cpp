// The command line of quorvel, parsed in process: what each accepted line asks for, and the
// exact text and status of each refused one.
#include "tools/ToolArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ParsedCommandLine Parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "quorvel");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return ParseToolArguments(static_cast<int>(argv.size()), argv.data());
}

struct Refused {
    std::vector<std::string> args;
    std::string err;  // the whole text on standard error
};

void PrintTo(const Refused& r, std::ostream* os)
{
    for (const std::string& a : r.args)
        *os << "'" << a << "' ";
}

std::string Usage(const std::string& sub, const std::string& why)
{
    const std::string who = sub.empty() ? "quorvel" : "quorvel " + sub;
    return who + ": " + why + "\nTry '" + who + " --help'.\n";
}

class RefusedLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedLine, IsAUsageErrorWithItsReason)
{
    const ParsedCommandLine p = Parse(GetParam().args);
    EXPECT_EQ(p.exitCode, 2);
    EXPECT_EQ(p.text, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLine,
    ::testing::Values(
        Refused{{}, Usage("", "a subcommand is required")},
        Refused{{"frobnicate"}, Usage("", "unknown subcommand 'frobnicate'")},
        Refused{{"--traces", "8"}, Usage("", "unknown subcommand '--traces'")},
        Refused{{"analyze"}, Usage("analyze", "INPUT is required")},
        Refused{{"analyze", "a.qvl", "b.qvl"}, Usage("analyze", "only one INPUT can be given, not also 'b.qvl'")},
        Refused{{"report", "a.qvl"}, Usage("report", "--pdf is required")},
        Refused{{"compensate", "a.qvl"}, Usage("compensate", "-o is required")},
        Refused{{"save", "a.qvl"}, Usage("save", "-o is required")},
        Refused{{"export", "ang000.dat"}, Usage("export", "--csv is required")},
        Refused{{"analyze", "a.QVL", "--traces", "8"},
                Usage("analyze", "--traces and --unit apply to raw trace files, not to a document")},
        Refused{{"analyze", "ang000.dat", "--traces", "8x"}, Usage("analyze", "invalid --traces '8x': a whole number is needed")},
        Refused{{"analyze", "ang000.dat", "--traces", "4294967296"},
                Usage("analyze", "invalid --traces '4294967296': a whole number is needed")},
        Refused{{"analyze", "ang000.dat", "--unit", "cm"}, Usage("analyze", "invalid --unit 'cm': inch or mm is needed")},
        Refused{{"report", "ang000.dat", "--pdf", "o.pdf", "--kind", "every"},
                Usage("report", "invalid --kind 'every': plot, text, summary, both or all is needed")},
        Refused{{"report", "ang000.dat", "--pdf", "o.pdf", "--paper=a3"},
                Usage("report", "invalid --paper 'a3': a4 or letter is needed")},
        Refused{{"report", "ang000.dat", "--pdf", "o.pdf", "--orientation", "sideways"},
                Usage("report", "invalid --orientation 'sideways': portrait or landscape is needed")},
        Refused{{"analyze", "ang000.dat", "--pdf", "o.pdf"}, Usage("analyze", "unknown option '--pdf'")},
        Refused{{"analyze", "ang000.dat", "--kind", "plot"}, Usage("analyze", "unknown option '--kind'")},
        Refused{{"analyze", "ang000.dat", "--json"}, Usage("analyze", "--json needs a value")},
        Refused{{"save", "ang000.dat", "-o", ""}, Usage("save", "invalid -o '': a file name is needed")},
        Refused{{"synth"}, Usage("synth", "--out DIR is required")},
        Refused{{"synth", "--out", "d", "extra"}, Usage("synth", "unexpected argument 'extra'")},
        Refused{{"synth", "--out="}, Usage("synth", "invalid --out '': a folder is needed")},
        Refused{{"synth", "--out", "d", "--gage", "g"}, Usage("synth", "unknown option '--gage'")},
        Refused{{"synth", "--out", "d", "--points", "7201"},
                Usage("synth", "invalid --points '7201': a whole number from 1 to 7200 is needed")},
        Refused{{"synth", "--out", "d", "--points", "0"},
                Usage("synth", "invalid --points '0': a whole number from 1 to 7200 is needed")},
        Refused{{"synth", "--out", "d", "--traces", "37"},
                Usage("synth", "invalid --traces '37': a whole number from 1 to 36 is needed")},
        Refused{{"synth", "--out", "d", "--seed", "-1"},
                Usage("synth", "invalid --seed '-1': a whole number from 0 to 18446744073709551615 is needed")},
        Refused{{"synth", "--out", "d", "--seed", "18446744073709551616"},
                Usage("synth", "invalid --seed '18446744073709551616': a whole number from 0 to 18446744073709551615 is needed")},
        Refused{{"synth", "--out", "d", "--noise", "nan"},
                Usage("synth", "invalid --noise 'nan': a number of inches, 0 or more, is needed")},
        Refused{{"synth", "--out", "d", "--noise", "-1e-9"},
                Usage("synth", "invalid --noise '-1e-9': a number of inches, 0 or more, is needed")}));

TEST(ToolArguments, HelpAndVersionGoToStandardOutputWithStatusZero)
{
    ParsedCommandLine p = Parse({"--version"});
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_EQ(p.text, std::string("quorvel ") + QUORVEL_VERSION + "\n");
    for (const char* flag : {"--help", "-h"}) {
        p = Parse({flag});
        EXPECT_EQ(p.exitCode, 0);
        EXPECT_EQ(p.text.rfind("Usage: quorvel SUBCOMMAND INPUT [OPTIONS]\n", 0), 0u) << p.text;
    }
    struct Sub {
        const char* name;
        bool inputOptions;  // the help lists the options of the load and gage dialogs
    };
    for (const Sub s : {Sub{"analyze", true}, Sub{"report", true}, Sub{"compensate", true}, Sub{"save", true},
                        Sub{"export", true}, Sub{"synth", false}}) {
        SCOPED_TRACE(s.name);
        // Help wins over whatever else is wrong on the line.
        p = Parse({s.name, "--help", "--no-such-option"});
        EXPECT_EQ(p.exitCode, 0);
        EXPECT_EQ(p.text.rfind(std::string("Usage: quorvel ") + s.name + " ", 0), 0u) << p.text;
        EXPECT_EQ(p.text.find("  --grating TEXT") != std::string::npos, s.inputOptions);
    }
}

TEST(ToolArguments, AcceptedLinesGiveTheirSettings)
{
    ParsedCommandLine p = Parse({"analyze", "ang000.dat"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.command, Subcommand::Analyze);
    EXPECT_EQ(p.args.input, "ang000.dat");
    EXPECT_EQ(p.args.output, "");
    EXPECT_EQ(p.args.traces, DEFAULT_TRACE_COUNT);
    EXPECT_EQ(p.args.unit, 0);
    EXPECT_FALSE(p.args.loadOptionsGiven);
    EXPECT_FALSE(p.args.gage.has_value());
    EXPECT_FALSE(p.args.grating.has_value());

    // Options before and after INPUT, --name=value, "-" as a value, a count the load refuses
    // later, an empty text that is still given.
    p = Parse({"analyze", "--traces=0", "-", "--unit", "mm", "--json", "-", "--grating", ""});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.input, "-");
    EXPECT_EQ(p.args.traces, 0);
    EXPECT_EQ(p.args.unit, 1);
    EXPECT_TRUE(p.args.loadOptionsGiven);
    EXPECT_EQ(p.args.output, "-");
    EXPECT_EQ(p.args.grating, std::string());

    // After "--" everything is INPUT, even what looks like an option.
    p = Parse({"compensate", "-o", "c.dat", "--", "--traces"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.command, Subcommand::Compensate);
    EXPECT_EQ(p.args.input, "--traces");
    EXPECT_EQ(p.args.output, "c.dat");

    p = Parse({"report", "M.QVL", "--pdf=r.pdf", "--kind", "both", "--paper", "letter", "--gage", "G 1"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.command, Subcommand::Report);
    EXPECT_EQ(p.args.output, "r.pdf");
    EXPECT_EQ(p.args.pages, PdfPages::Both);
    EXPECT_EQ(p.args.paper, PdfPaper::Letter);
    EXPECT_EQ(p.args.orientation, PdfOrientation::Portrait);
    EXPECT_EQ(p.args.gage, std::string("G 1"));
    p = Parse({"report", "M.QVL", "--pdf=r.pdf", "--orientation", "landscape"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.orientation, PdfOrientation::Landscape);

    p = Parse({"synth", "--out", "d", "--points", "7200", "--traces", "36", "--unit", "mm", "--seed",
               "18446744073709551615", "--noise", "1e-8"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_EQ(p.args.command, Subcommand::Synth);
    EXPECT_EQ(p.args.outDir, "d");
    EXPECT_EQ(p.args.points, 7200);
    EXPECT_EQ(p.args.synthTraces, 36);
    EXPECT_EQ(p.args.synthUnit, 1);
    EXPECT_EQ(p.args.seed, 18446744073709551615u);
    EXPECT_EQ(p.args.noise, 1e-8);
    EXPECT_TRUE(p.args.exactTurn);
    EXPECT_EQ(p.args.truthFile, "");

    p = Parse({"synth", "--out", "d", "--turn", "samples", "--truth", "t.json", "--noise", "+2.5e-7"});
    ASSERT_EQ(p.exitCode, -1) << p.text;
    EXPECT_FALSE(p.args.exactTurn);
    EXPECT_EQ(p.args.truthFile, "t.json");
    EXPECT_EQ(p.args.noise, 2.5e-7);

    for (const auto& [kind, pages] : {std::pair{"summary", PdfPages::Summary}, std::pair{"all", PdfPages::All}}) {
        p = Parse({"report", "m.qvl", "--pdf", "r.pdf", "--kind", kind});
        ASSERT_EQ(p.exitCode, -1) << p.text;
        EXPECT_EQ(p.args.pages, pages) << kind;
    }
}

TEST(ToolArguments, DocumentInputIsNamedByItsExtensionInAnyCase)
{
    for (const char* name : {"m.qvl", "M.QVL", "dir/x.Qvl", ".qvl"})
        EXPECT_TRUE(IsDocumentInput(name)) << name;
    for (const char* name : {"ang000.dat", "qvl", "m.qvl.dat", "m.qv", ""})
        EXPECT_FALSE(IsDocumentInput(name)) << name;
}

}  // namespace
