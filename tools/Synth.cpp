/*
 * Builds a synthetic trace set. WriteSyntheticSet turns the options into a SyntheticModel,
 * simulates the traces into a document, writes each trace to a temporary file, and optionally
 * writes the truth JSON. Only then does it rename the temporaries into place. Any failure removes
 * what this run wrote, and also the folder when the run made it and it is still empty. On success,
 * Listing describes the model, and TruthJson gives the error curves at every sample.
 */
#include "tools/Synth.h"

#include "analysis/Constants.h"
#include "reports/JsonText.h"
#include "document/LoadSequence.h"
#include "document/MeasurementDocument.h"
#include "analysis/SyntheticMeasurement.h"
#include "tools/ToolArguments.h"
#include "formats/TraceFile.h"
#include "reports/FormatText.h"
#include "tools/OutputFile.h"
#include "analysis/QuorvelwDoc.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The text report shows amplitude * cos(order*x + phase) as COS = a*cos(phase),
// SIN = -a*sin(phase), so its phase column reads -phase.
double ReportPhase(double phase)
{
    // For a phase that converts to 30 degrees, fmod gives -30, which then becomes 330.
    double deg = std::fmod(-phase * PHASE_DEGREES_PER_RADIAN, 360.0);
    if (deg < 0.0)
        deg += 360.0;
    // A whole-turn multiple leaves -0.0, which compares equal to 0.0 and is replaced by +0.0.
    return deg == 0.0 ? 0.0 : deg;  // no "-0.00"
}

void ListHarmonics(std::string& out, const char* curve, const std::vector<Harmonic>& terms, const char* unit,
                   const char* reportUnit)
{
    for (const Harmonic& h : terms) {
        // Each row shows the model's own values in shortest text beside what the text report
        // prints: the amplitude scaled by MICRO, and the reversed phase.
        out += FormatText("  %-14s %5d  %-12s %-5s %-20s %8.2f %-5s %7.2f\n", curve, h.order,
                          ShortestText(h.amplitude).c_str(), unit, ShortestText(h.phase).c_str(),
                          h.amplitude * MICRO, reportUnit, ReportPhase(h.phase));
    }
}

const char* TurnText(const SyntheticModel& m)
{
    return m.fileNameTurns ? "the file names' whole degrees" : m.exactTurn ? "360/T degrees" : "N/T whole samples";
}

const char* TurnKey(const SyntheticModel& m) { return m.fileNameTurns ? "names" : m.exactTurn ? "exact" : "samples"; }

// The disturbances of a real gage in the model, a line each; empty when there are none.
std::string DisturbanceText(const SyntheticModel& m)
{
    std::string out;
    // Only positive RMS values are listed; a zero disturbance is left out.
    if (m.drift > 0.0)
        out += "  drift          " + ShortestText(m.drift) + " inch RMS, cubic along each trace\n";
    if (m.flicker > 0.0)
        out += "  1/f noise      " + ShortestText(m.flicker) + " inch RMS along each trace\n";
    if (m.wobble > 0.0)
        out += "  spindle        " + ShortestText(m.wobble) + " inch RMS of orders 2 to 8, per revolution\n";
    if (m.indexing > 0.0)
        out += FormatText("  indexing       %s arcsec RMS of each set-up's turn\n",
                          ShortestText(m.indexing * ARCSEC_PER_RADIAN).c_str());
    // noisyTrace is zero-based, and a negative value means none; for example, args.noisyTrace 3 is
    // stored as 2 and shown as "trace 3".
    if (m.noisyTrace >= 0)
        out += FormatText("  trace %d        %s times the noise\n", m.noisyTrace + 1, ShortestText(m.noisyFactor).c_str());
    return out;
}

std::string Listing(const SyntheticModel& m, const std::vector<std::string>& files, const std::string& firstFile)
{
    // Unit 0 names inch, and every other value names mm.
    const char* unitName = m.unit == 0 ? "inch" : "mm";
    std::string out;
    out += FormatText("Wrote %d raw trace files of %d samples in %s (noise %s inch, seed %llu):\n", m.traces,
                      m.points, unitName, ShortestText(m.noise).c_str(), static_cast<unsigned long long>(m.seed));
    for (const std::string& f : files)
        out += "  " + f + "\n";
    // The suggested command repeats the trace count and unit needed to read the set back.
    out += "Analyse them with: quorvel analyze " + firstFile + " --traces " + std::to_string(m.traces) +
           " --unit " + unitName + "\n\n";

    out += "Error curves put in, each the sum of amplitude * cos(order * theta + phase) over its\n"
           "orders, theta being the angle of the sample, (j+1)*360/N degrees. Lengths in inch";
    out += m.unit == 1 ? " (the samples are written in mm, 25.4 times larger)" : "";
    out += ".\nThe text report shows each order with Amp = amplitude * 1e6 and Phase = -phase in\n"
           "degrees, 0 to 360:\n";
    out += "  curve          order  amplitude    unit  phase (rad)               Amp         Phase\n";
    ListHarmonics(out, "angle error", m.angle, "rad", "urad");
    ListHarmonics(out, "part error", m.part, "inch", "uin");
    ListHarmonics(out, "spindle error", m.spindle, "inch", "uin");

    // eccPhase in radians is folded to 0 to 360 degrees; for example, -pi/2 gives -90, which
    // becomes 270.
    const double pi = 2.0 * std::asin(1.0);
    double first = std::fmod(m.eccPhase * 180.0 / pi, 360.0);
    if (first < 0.0)
        first += 360.0;
    out += FormatText("  eccentricity   %s inch, trace 1 at %.2f degrees (\"First Angle of Eccentricity\"),\n"
                      "                 each further trace turned by %s with the part\n",
                      ShortestText(m.eccentricity).c_str(), first, TurnText(m));
    if (m.offset != 0.0)
        out += "  offset         " + ShortestText(m.offset) + " inch on every sample\n";
    const std::string disturbances = DisturbanceText(m);
    // The heading is added only when at least one disturbance line exists.
    if (!disturbances.empty())
        out += "Disturbances, each independent between set-ups:\n" + disturbances;
    return out;
}

// The error curves put in, at every sample j, theta = (j+1)*2*pi/N: what an analysis of the
// set should give back (apart from the orders the set-up cannot see).
std::string TruthJson(const SyntheticModel& m)
{
    // Lengths in inch and angles in radians, whatever unit the samples were written in.
    std::string out = "{\n  \"nPoints\": " + std::to_string(m.points) + ",\n  \"nTraces\": " +
                      std::to_string(m.traces) + ",\n  \"turn\": \"" + TurnKey(m) +
                      "\",\n  \"sampleUnit\": \"" + (m.unit == 1 ? "mm" : "inch") +
                      "\",\n  \"lengthUnit\": \"inch\",\n  \"angleUnit\": \"rad\"";
    // The disturbances, and each set-up's turn as made (rad, indexing errors included).
    out += ",\n  \"drift\": ";
    // Disturbances are written in model units: lengths in inch, and indexing in radians after the
    // conversion in WriteSyntheticSet.
    AppendJsonNumber(out, m.drift);
    out += ",\n  \"flicker\": ";
    AppendJsonNumber(out, m.flicker);
    out += ",\n  \"wobble\": ";
    AppendJsonNumber(out, m.wobble);
    out += ",\n  \"indexing\": ";
    AppendJsonNumber(out, m.indexing);
    // noisyTrace is written one-based, so 0 here means no noisy trace.
    out += ",\n  \"noisyTrace\": " + std::to_string(m.noisyTrace + 1) + ",\n  \"setupTurn\": [";
    for (int t = 0; t < m.traces; ++t) {
        if (t > 0)
            out += ", ";
        AppendJsonNumber(out, SyntheticTurn(m, t));
    }
    out += ']';
    // The three curves share one loop, and each becomes an array of m.points values.
    const std::pair<const char*, const std::vector<Harmonic>*> curves[] = {
        {"angleErr", &m.angle}, {"partErr", &m.part}, {"spindleErr", &m.spindle}};
    for (const auto& [name, terms] : curves) {
        out += ",\n  \"";
        out += name;
        out += "\": [";
        for (int j = 0; j < m.points; ++j) {
            if (j > 0)
                out += ", ";
            // With N = 4, the angles are pi/2, pi, 3pi/2 and 2pi: the last sample falls on a whole
            // turn, and none falls on zero.
            AppendJsonNumber(out, EvalHarmonics(*terms, (j + 1) * TWO_PI / m.points));
        }
        out += ']';
    }
    out += "\n}\n";
    return out;
}

void RemoveAll(const std::vector<std::string>& paths)
{
    // Errors are ignored, so a file already gone or one that cannot be removed does not stop the
    // removal of the rest.
    std::error_code ec;
    for (const std::string& p : paths)
        fs::remove(p, ec);
}

}  // namespace

SynthResult WriteSyntheticSet(const SynthOptions& args)
{
    SynthResult result;
    // RealisticModel supplies the defaults, and the options then override the unit, noise, seed,
    // turn mode and disturbances.
    SyntheticModel model = RealisticModel(args.points, args.traces);
    model.unit = args.unit;
    model.noise = args.noise;
    model.seed = args.seed;
    // Exact and Names both set exactTurn; only Names also sets fileNameTurns, which TurnText and
    // TurnKey check first.
    model.exactTurn = args.turn != SetupTurn::Samples;
    model.fileNameTurns = args.turn == SetupTurn::Names;
    model.drift = args.drift;
    model.flicker = args.flicker;
    model.wobble = args.wobble;
    model.indexing = args.indexing / ARCSEC_PER_RADIAN;
    // An option of 0 becomes -1, meaning no noisy trace.
    model.noisyTrace = args.noisyTrace - 1;
    // The two extra angle-error orders are added only for a positive value, the second at two
    // thirds of the first's amplitude.
    if (args.above30 > 0.0) {
        model.angle.push_back({37, args.above30 / ARCSEC_PER_RADIAN, 0.3});
        model.angle.push_back({53, args.above30 / ARCSEC_PER_RADIAN * 2.0 / 3.0, -0.8});
    }
    // The grating's error at theta is the unturned one's at theta + turn.
    for (Harmonic& h : model.angle)
        h.phase += h.order * args.gratingTurn * TWO_PI / 360.0;
    // This is checked before any simulation or file work, so a bad trace number leaves nothing on
    // disk.
    if (args.noisyTrace > args.traces) {
        result.messages.push_back("Can't make trace " + std::to_string(args.noisyTrace) + " noisy: there are " +
                                  std::to_string(args.traces) + " traces");
        return result;
    }

    const std::unique_ptr<MeasurementDocument> doc = std::make_unique<MeasurementDocument>();
    if (!SynthesizeTraces(model, *doc)) {
        result.messages.push_back("Can't make traces of " + std::to_string(model.points) + " samples and " +
                                  std::to_string(model.traces) + " traces");
        return result;
    }

    std::error_code ec;
    // Whether the folder existed decides whether a failure may remove it again.
    const bool dirExisted = fs::exists(args.outDir, ec);
    if (!dirExisted && !fs::create_directories(args.outDir, ec)) {
        result.messages.push_back("Can't create the folder " + args.outDir);
        return result;
    }
    if (!fs::is_directory(args.outDir, ec)) {
        result.messages.push_back("Can't write into " + args.outDir + ": it is not a folder");
        return result;
    }
    // fail removes the listed files, adds the message and returns result, so callers can return it
    // directly.
    const auto fail = [&](const std::string& message, const std::vector<std::string>& temporaries) {
        RemoveAll(temporaries);
        if (!dirExisted) {
            std::error_code ignored;
            fs::remove(args.outDir, ignored);  // only when still empty
        }
        result.messages.push_back(message);
        return result;
    };

    // All names derive from ang000.dat in the output folder, with TraceFileName given step*t
    // degrees.
    const std::string firstFile = (fs::path(args.outDir) / "ang000.dat").string();
    // This is integer division: with 7 traces, step is 51, so the names go 0, 51, 102, up to 306
    // degrees.
    const int step = 360 / model.traces;
    std::vector<std::string> names;
    std::vector<std::string> temporaries;
    std::vector<double> column(static_cast<std::size_t>(model.points));
    for (int t = 0; t < model.traces; ++t) {
        const std::string name = TraceFileName(firstFile, step * t);
        const std::string temporary = name + ".quorvel-synth";
        // Column t of m_raw collects trace t's samples into one contiguous buffer for
        // WriteTraceFile.
        for (int j = 0; j < model.points; ++j)
            column[static_cast<std::size_t>(j)] = doc->m_raw[j][t];
        if (!WriteTraceFile(temporary, column.data(), model.points, 1).ok())
            return fail("Can't write the trace file " + name, temporaries);
        names.push_back(name);
        temporaries.push_back(temporary);
    }
    // The truth file is written before any rename, so its failure leaves files of the same names
    // untouched.
    if (!args.truthFile.empty() && !WriteOutput(args.truthFile, TruthJson(model)))
        return fail("Can't write the file " + args.truthFile, temporaries);
    for (std::size_t i = 0; i < names.size(); ++i) {
        fs::rename(temporaries[i], names[i], ec);
        if (ec) {
            // A set of which only some files are new would analyse as a wrong measurement.
            std::vector<std::string> written(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i));
            written.insert(written.end(), temporaries.begin() + static_cast<std::ptrdiff_t>(i), temporaries.end());
            return fail("Can't write the trace file " + names[i], written);
        }
    }
    result.ok = true;
    result.listing = Listing(model, names, firstFile);
    return result;
}
