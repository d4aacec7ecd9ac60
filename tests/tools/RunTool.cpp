/*
 * Gives the tool tests their harness. SetUp makes a fresh temporary work folder for each test and
 * TearDown removes it. Run builds one shell line that changes into that folder, runs the program
 * with its arguments quoted, and sends the two output streams to files, which it reads back and
 * deletes. OpenReference and LoadReference build the same document in process through the start-up
 * call, with a TestOperator answering the dialog, so tests can compare the program's output
 * against it.
 */
#include "tests/tools/RunTool.h"

#include "document/DocumentFramework.h"
#include "document/MeasurementDocument.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Wraps s in single quotes so the shell takes it as one word with no expansion; each quote inside
// becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

}  // namespace

std::string ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

fs::path ExamplesDir()
{
    return QUORVEL_EXAMPLES;
}

DialogResult TestOperator::RunRawDataDialog(RawDataValues& values)
{
    values = answer;
    return DialogResult::Ok;
}

std::unique_ptr<MeasurementDocument> OpenReference(const std::string& document)
{
    auto doc = std::make_unique<MeasurementDocument>();
    TestOperator op;
    EXPECT_TRUE(DocumentCommands::StartUp(*doc, op, document));
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(doc->m_bDataLoaded, 1);
    return doc;
}

// Runs the start-up call with no document, then the New command, whose Load Raw Data dialog the
// TestOperator answers with the first file, trace count and unit given here; the start-up result
// is not checked.
std::unique_ptr<MeasurementDocument> LoadReference(const std::string& firstFile, int traces, int unit)
{
    auto doc = std::make_unique<MeasurementDocument>();
    TestOperator op;
    op.answer.m_strDataFile = firstFile;
    op.answer.m_nTraces = traces;
    op.answer.m_nUnit = unit;
    DocumentCommands::StartUp(*doc, op, std::string());
    DocumentCommands::OnFileNew(*doc, op);
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(doc->m_bDataLoaded, 1);
    return doc;
}

void ToolTest::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "quorvel-tool-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder; if it fails, the
    // assertion ends SetUp and work stays empty.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work = pattern;
    exampleQvl = (ExamplesDir() / "example.qvl").string();
    exampleTraces = (ExamplesDir() / "ang000.dat").string();
}

void ToolTest::TearDown()
{
    std::error_code ec;
    fs::remove_all(work, ec);
}

ToolRun ToolTest::Run(const std::vector<std::string>& args, const std::string& prefix) const
{
    std::string line = "cd " + ShellQuote(work.string()) + " && " + prefix + " " + ShellQuote(QUORVEL_TOOL);
    for (const std::string& a : args)
        line += " " + ShellQuote(a);
    // The captured streams go in the work folder's parent, named after the folder, so Listing
    // never sees them and tests can expect the folder to be empty.
    const fs::path out = work / ".." / (work.filename().string() + ".out");
    const fs::path err = work / ".." / (work.filename().string() + ".err");
    line += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
    const int raw = std::system(line.c_str());
    ToolRun run;
    // std::system gives -1 when no shell could run, and a child killed by a signal is not
    // WIFEXITED; both cases report status -1.
    run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFileBytes(out);
    run.err = ReadFileBytes(err);
    std::error_code ec;
    fs::remove(out, ec);
    fs::remove(err, ec);
    return run;
}

void ToolTest::CopyExampleTraces(const std::string& folder) const
{
    fs::create_directories(work / folder);
    // Only .dat files are copied, and copy_file refuses an existing target by default, so a second
    // call into the same folder throws.
    for (const auto& entry : fs::directory_iterator(ExamplesDir())) {
        if (entry.path().extension() == ".dat")
            fs::copy_file(entry.path(), work / folder / entry.path().filename());
    }
}

std::vector<std::string> ToolTest::Listing() const
{
    std::vector<std::string> files;
    // Folders are listed too, as set next to set/ang000.dat; sorting makes two listings comparable
    // whatever order the iterator gives.
    for (const auto& entry : fs::recursive_directory_iterator(work))
        files.push_back(fs::relative(entry.path(), work).string());
    std::sort(files.begin(), files.end());
    return files;
}
