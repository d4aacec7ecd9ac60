// Writes the seed corpora: files our writers produce, and the broken files a reader must
// refuse, one small file each. Usage: make_fuzz_seeds <corpus folder>; it fills
// <folder>/trace_file and <folder>/document_file.
#include "analysis/Constants.h"
#include "tests/support/FileBytes.h"
#include "formats/DocumentFile.h"
#include "document/MeasurementDocument.h"
#include "analysis/SyntheticMeasurement.h"
#include "formats/TraceFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder Put writes into; main sets it before each group of seeds, so TraceSeeds and
// DocumentSeeds each fill their own subfolder.
fs::path g_folder;

// Writes one seed, replacing any file of that name from an earlier run; a failed open or write
// ends the program with status 1, so a corpus is not left quietly missing a seed.
void Put(const std::string& name, const Bytes& bytes)
{
    std::ofstream out(g_folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", (g_folder / name).string().c_str());
        std::exit(1);
    }
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty result rather than an
// error.
Bytes Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A trace of n values as our writer writes it.
Bytes WrittenTrace(int n, double amplitude)
{
    // One period of a cosine over n points, shifted by 0.3 radians: for n = 4 the angles are
    // 2π·(1..4)/4 + 0.3.
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        v[std::size_t(j)] = amplitude * std::cos(TWO_PI * (j + 1) / n + 0.3);
    // The trace goes through the real writer and back by way of a scratch file in the corpus
    // folder, so the seed holds exactly the writer's bytes; the scratch file is removed once read.
    const fs::path tmp = g_folder / ".written.tmp";
    if (!WriteTraceFile(tmp.string(), v.data(), n, 1).ok()) {
        std::fprintf(stderr, "make_fuzz_seeds: WriteTraceFile failed\n");
        std::exit(1);
    }
    Bytes b = Read(tmp);
    fs::remove(tmp);
    return b;
}

void TraceSeeds()
{
    // Lengths just below, at and above 32, then larger ones, all at one amplitude; 7200 uses a
    // smaller one.
    for (const int n : {1, 31, 32, 33, 100, 720})
        Put("written-" + std::to_string(n), WrittenTrace(n, 0.002));
    Put("written-7200", WrittenTrace(7200, 1e-5));

    Put("empty", {});
    Put("lead-only", {LEAD_BYTE});
    Put("no-samples", {LEAD_BYTE, TYPE_END});
    // Records with no samples: in the decoding the trace fuzz target checks against, types 0x00
    // and 0x03 both give 0x00 >> 2 = 0x03 >> 2 = 0 samples, each followed by one separator byte.
    Put("empty-records", {LEAD_BYTE, 0x00, 0x00, 0x03, 0x01, TYPE_END});
    Bytes odd{0x00, 0x07};  // any lead byte; type 7 is one sample, bits 0 and 1 ignored
    PutFloat(odd, 1.5f);
    odd.push_back(0x55);
    odd.push_back(0xFC);  // 63 samples
    for (int k = 0; k < 63; ++k)
        PutFloat(odd, float(k) * 0.25f);
    // The separator after a record may be any byte; 0x55, 0x00 and 0x80 are all used here.
    odd.push_back(0x00);
    odd.push_back(TYPE_BLOCK);
    for (int k = 0; k < 32; ++k)
        PutFloat(odd, -float(k));
    odd.push_back(0x80);
    odd.push_back(TYPE_END);
    Put("count-forms", odd);

    Bytes special{LEAD_BYTE, 0x10};  // four values the reader passes through
    PutFloat(special, std::numeric_limits<float>::quiet_NaN());
    PutFloat(special, std::numeric_limits<float>::infinity());
    PutFloat(special, -std::numeric_limits<float>::denorm_min());
    PutFloat(special, std::numeric_limits<float>::max());
    // Type 0x10 states 0x10 >> 2 = 4 samples; the same byte then serves as the separator.
    special.push_back(0x10);
    special.push_back(TYPE_END);
    Put("nan-inf-denormal", special);

    // The last byte of a complete 100-sample file is dropped, then the file is cut to 200 bytes,
    // fewer than the 400 its floats alone need, so the cut falls among the samples.
    Bytes cut = WrittenTrace(100, 0.002);
    cut.resize(cut.size() - 1);
    Put("no-end-mark", cut);
    cut.resize(200);
    Put("cut-in-a-record", cut);

    // 7200 samples in the count form, then one more record: one sample too many.
    Bytes many{LEAD_BYTE};
    // 225 records of 0x80 >> 2 = 32 samples; the closing 0x04 record states 1 more, and the
    // decoding checks the count before reading any sample, so it expects too many samples rather
    // than a truncation.
    for (int r = 0; r < 225; ++r) {
        many.push_back(0x80);
        for (int k = 0; k < 32; ++k)
            PutFloat(many, 1e-6f * float(k));
        many.push_back(0x80);
    }
    many.push_back(0x04);
    PutFloat(many, 1.0f);
    many.push_back(0x04);
    many.push_back(TYPE_END);
    Put("7201-samples", many);

    Bytes trailing = WrittenTrace(33, 0.002);
    // Bytes after the end mark: the decoding stops at the end mark, so this file must read as its
    // 33 samples.
    trailing.insert(trailing.end(), {0x81, 0x01, 0x02});
    Put("bytes-after-the-end", trailing);
}

Bytes Saved(int n, int t, int unit)
{
    // A synthesized n x t measurement in the given unit, marked loaded, with all four texts set,
    // passed through the real serializer, so these seeds are files the reader must accept.
    auto doc = std::make_unique<MeasurementDocument>();
    SyntheticModel model = RealisticModel(n, t);
    model.unit = unit;
    SynthesizeTraces(model, *doc);
    doc->m_bDataLoaded = 1;
    doc->m_strDataFile = "/lab/run7/ang000.dat";
    doc->m_strDate = "Monday, December 13, 2004 09:05:07";
    doc->m_strGageInfo = "7310QK SN0123456789XYZ";
    doc->m_strGratingInfo = "SN0123456789XYZ";
    Bytes b;
    if (!SerializeStore(*doc, b).ok()) {
        std::fprintf(stderr, "make_fuzz_seeds: SerializeStore failed\n");
        std::exit(1);
    }
    return b;
}

void DocumentSeeds()
{
    // Four shapes of saved measurement, one in unit 1.
    Put("saved-360x4", Saved(360, 4, 0));
    Put("saved-128x8-mm", Saved(128, 8, 1));
    Put("saved-36x36", Saved(36, 36, 0));
    Put("saved-100x3", Saved(100, 3, 0));

    const std::vector<Bytes> texts{ShortText("f"), ShortText("d"), ShortText("g"), ShortText("r")};
    // Hand-built files: after the texts come unit, point count, trace count, loaded flag and
    // samples, the order the fuzz target's decoding reads them; all zero with no samples is an
    // accepted empty file.
    Put("blank", DocumentFileBytes({ShortText(""), ShortText(""), ShortText(""), ShortText("")}, 0, 0, 0, 0, {}));
    // Zero points by eight traces with the flag clear: accepted as a file without a measurement.
    Put("failed-load", DocumentFileBytes(texts, 0, 0, 8, 0, {}));
    Put("one-sample", DocumentFileBytes(texts, 0, 1, 1, 1, {1e-3}));
    Put("flat", DocumentFileBytes(texts, 0, 4, 8, 1, std::vector<double>(32, 1e-4)));
    std::vector<double> bad(8 * 16, 1e-3);
    bad[5] = std::numeric_limits<double>::quiet_NaN();
    bad[9] = std::numeric_limits<double>::infinity();
    // 16 x 8 = 128 samples with a NaN at index 5 and an infinity at index 9.
    Put("nan-inf", DocumentFileBytes(texts, 0, 16, 8, 1, bad));
    Put("huge-values", DocumentFileBytes(texts, 1, 16, 8, 1, std::vector<double>(128, 1e300)));
    // Eccentric traces near the end of the double range: sums overflow in the analysis.
    for (const auto& [name, amplitude, offset] :
         {std::tuple{"near-the-double-range", 1e307, 1e308}, std::tuple{"at-the-double-range", 1.7e308, 0.0}}) {
        // The clamp keeps every sample finite, so only the analysis's own sums can overflow.
        std::vector<double> v;
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 8; ++j)
                v.push_back(std::clamp(amplitude * std::cos(TWO_PI * ((i + 1) / 64.0 - j / 8.0) - 0.3) + offset,
                                       -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()));
        Put(name, DocumentFileBytes(texts, 0, 64, 8, 1, v));
    }

    // The longer prefixes: 255 characters (0xFF w16), a wide text, a 32-bit length.
    Bytes t255{0xFF, 0xFF, 0x00};
    t255.insert(t255.end(), 255, 'x');
    // 0xFF 0xFFFE marks a wide text, then a one-byte length of 3 UTF-16 units: an accented letter
    // and a surrogate pair that becomes one four-byte UTF-8 character.
    Bytes wide{0xFF, 0xFE, 0xFF, 0x03};
    for (const std::uint16_t u : {0x00E9, 0xD83D, 0xDE00})
        PutLE(wide, u, 2);
    // A low surrogate with no high one before it becomes U+FFFD, followed by A.
    Bytes loneSurrogate{0xFF, 0xFE, 0xFF, 0x02};
    PutLE(loneSurrogate, 0xDC00, 2);
    PutLE(loneSurrogate, 0x0041, 2);
    // 0xFF 0xFFFF then a 32-bit length of 3: a short text in the longest prefix form.
    Bytes long32{0xFF, 0xFF, 0xFF};
    PutLE(long32, 3, 4);
    long32.insert(long32.end(), {'a', 'b', 'c'});
    Put("text-prefixes", DocumentFileBytes({t255, wide, loneSurrogate, long32}, 0, 2, 2, 1, {1e-3, 2e-3, 3e-3, 4e-3}));

    // A 32-bit length of 0xFFFFFFF0 bytes, more than the file holds, so the text must be refused.
    Bytes gigabytes{0xFF, 0xFF, 0xFF};
    PutLE(gigabytes, 0xFFFFFFF0u, 4);
    Put("text-of-4-gigabytes", DocumentFileBytes({gigabytes, ShortText("d"), ShortText("g"), ShortText("r")}, 0, 0, 0, 0, {}));
    // A wide text of 0xFFFFFFFF units, 2 x 4294967295 bytes (about 8.6 GB), a size the decoding
    // computes in 64 bits.
    Bytes wideGigabytes{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF};
    PutLE(wideGigabytes, 0xFFFFFFFFu, 4);
    Put("wide-text-of-8-gigabytes", DocumentFileBytes({ShortText("f"), wideGigabytes, ShortText("g"), ShortText("r")}, 0, 0, 0, 0, {}));

    // Four bytes short of the samples the counts claim, then a file one byte over: what follows
    // the counts must be exactly n x t x 8 bytes.
    Bytes cut = Saved(360, 4, 0);
    cut.resize(cut.size() - 4);
    Put("cut-in-the-samples", cut);
    Bytes extra = Saved(100, 3, 0);
    extra.push_back(0);
    Put("one-byte-too-many", extra);
    // 37 traces; the counts are checked against the tables before the sample length.
    Put("too-many-traces", DocumentFileBytes(texts, 0, 1, 37, 1, std::vector<double>(37, 1e-3)));
    Put("negative-count", DocumentFileBytes(texts, 0, -1, 8, 0, {}));
    Put("unit-two", DocumentFileBytes(texts, 2, 2, 2, 1, std::vector<double>(4, 1e-3)));
    // 7200 x 36 x 8 = 2,073,600 bytes claimed and 64 given, so the length check refuses it.
    Put("counts-claim-2MB", DocumentFileBytes(texts, 0, 7200, 36, 1, std::vector<double>(8, 1e-3)));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    // Trace seeds go to trace_file and document seeds to document_file; g_folder is switched
    // between the two calls, so each call must follow its assignment.
    const fs::path root = argv[1];
    g_folder = root / "trace_file";
    fs::create_directories(g_folder);
    TraceSeeds();
    g_folder = root / "document_file";
    fs::create_directories(g_folder);
    DocumentSeeds();
    return 0;
}
