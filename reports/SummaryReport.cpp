#include "reports/SummaryReport.h"

#include "analysis/Constants.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "reports/FormatText.h"
#include "reports/PlotReport.h"
#include "reports/TextReport.h"
#include "version/Version.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Printed, a line of the body font holds about 88 characters across the page.
constexpr std::size_t LINE_WIDTH = 86;
constexpr int NOISES_PER_LINE = 6;

constexpr Colour BLACK{0, 0, 0};
constexpr Colour RED{255, 0, 0};
constexpr Colour NAVY{0, 0, 128};
constexpr Colour BLUE{0, 0, 255};

std::string Arcsec(double rad) { return FormatText("%.3f arcsec (%.2f urad)", rad * ARCSEC_PER_RADIAN, rad * MICRO); }

std::string OrderList(const std::vector<int>& orders)
{
    std::string out;
    for (std::size_t i = 0; i < orders.size(); ++i)
        out += (i ? ", " : "") + std::to_string(orders[i]);
    return out;
}

// Breaks text at blanks into lines of at most LINE_WIDTH characters; later lines are indented.
void AppendWrapped(std::vector<std::string>& lines, const std::string& text, const std::string& indent)
{
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(pos, end - pos);
        if (!line.empty() && line.size() + 1 + word.size() > LINE_WIDTH) {
            lines.push_back(line);
            line = indent + word;
        } else {
            line += (line.empty() || line == indent ? "" : " ") + word;
        }
        pos = end + 1;
    }
    if (!line.empty())
        lines.push_back(line);
}

int Trunc(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// Half the height of the small plot's box, rad: the largest |angle error| + k*u, so that the
// band fits; the angle error alone where no uncertainty is stated.
double SummaryPlotScale(const CQuorvelwDoc& doc)
{
    const CalibrationQuality& q = doc.m_quality;
    const int n = std::clamp(doc.m_nPoints, 0, MAX_POINTS);
    double m = std::max(std::fabs(doc.m_angleMax), std::fabs(doc.m_angleMin));
    if (q.valid && q.noiseEstimated && q.nPoints == n) {
        for (int j = 0; j < n; ++j)
            m = std::max(m, std::fabs(doc.m_angleErr[j]) + q.coverageFactor * q.angleU[j]);
    }
    return m;
}

}  // namespace

std::string QualityWarningText(const QualityWarning& w, const CQuorvelwDoc& doc)
{
    const int n = doc.m_nPoints;
    const int nt = std::max(doc.m_nTraces, 1);
    using Kind = QualityWarning::Kind;
    switch (w.kind) {
    case Kind::TracesNotDividing360:
        return FormatText("%d traces do not divide 360: the trace files are named %d degrees apart, while the "
                          "set-ups are taken as %.2f degrees apart.",
                          nt, 360 / nt, 360.0 / nt);
    case Kind::TracesNotDividingN:
        return FormatText("%d traces do not divide %d samples: each trace is turned back by %d whole samples "
                          "(%.2f degrees), not by %.2f degrees. If the part was turned by 360/%d degrees, the "
                          "separation's own error for this measurement is up to %s.",
                          nt, n, n / nt, (n / nt) * 360.0 / n, 360.0 / nt, nt, Arcsec(w.value).c_str());
    case Kind::NoisyTrace:
        return FormatText("Trace %d is noisy: %.3f uin RMS, more than 3 times the %.3f uin of the others. "
                          "Check its set-up.",
                          w.trace + 1, w.value * MICRO, w.other * MICRO);
    case Kind::LargeUncertainty:
        return FormatText("The expanded uncertainty, %.3f arcsec (k=2), exceeds 10 %% of the angle error's "
                          "peak-to-peak, %.3f arcsec.",
                          w.value * ARCSEC_PER_RADIAN, w.other * ARCSEC_PER_RADIAN);
    case Kind::NoiseNotEstimated:
        return "The noise cannot be told apart here (too few traces or samples leave no freedom for it, "
               "or the separation's own error leaves more in the traces than the noise does): no "
               "uncertainty is stated.";
    }
    return {};
}

SummaryTexts ComposeSummary(const CQuorvelwDoc& doc)
{
    const CalibrationQuality& q = doc.m_quality;
    SummaryTexts s;
    s.head.push_back("Calibration summary");
    AppendWrapped(s.head, "Measurement: " + doc.m_strDataFile, "  ");
    s.head.push_back(FormatText("  %d traces of %d samples, unit %s", doc.m_nTraces, doc.m_nPoints,
                                doc.m_nUnit == 1 ? "mm" : "inch"));
    const double pp = doc.m_angleMax - doc.m_angleMin;
    s.head.push_back("Angle error p-p: " + Arcsec(pp));
    if (q.valid && q.noiseEstimated)
        s.head.push_back("Expanded uncertainty U: " + Arcsec(q.angleExpandedU) + " (k=2)");
    else
        s.head.push_back("Expanded uncertainty U: not stated (see the warnings)");
    s.plotCaption = FormatText("angle error (arcsec) within +-U (k=2): %.3f arcsec/div",
                               SummaryPlotScale(doc) * ARCSEC_PER_RADIAN / 5);

    std::vector<std::string>& b = s.body;
    if (!q.valid) {
        b.push_back("The quality figures could not be computed for this measurement.");
    } else {
        AppendWrapped(b,
                      q.blindAngleOrders.empty()
                          ? std::string("Blind orders: none of orders 1 to 30 is a multiple of the trace count.")
                          : "Blind orders: the angle error's orders " + OrderList(q.blindAngleOrders) +
                                " are not measured and read as zero.",
                      "  ");
        if (!q.blindPartSpindleOrders.empty())
            AppendWrapped(b,
                          "  A spindle error of orders " + OrderList(q.blindPartSpindleOrders) +
                              " is attributed to the part error.",
                          "  ");
        if (q.noiseEstimated) {
            b.push_back("Noise of each trace (uin RMS):");
            std::string line;
            for (int t = 0; t < doc.m_nTraces; ++t) {
                line += FormatText(" %2d: %7.4f", t + 1, q.traceNoise[t] * MICRO);
                if ((t + 1) % NOISES_PER_LINE == 0 || t + 1 == doc.m_nTraces) {
                    b.push_back(" " + line);
                    line.clear();
                }
            }
        } else {
            b.push_back("Noise of each trace: not estimated");
        }
        b.push_back(FormatText("Compensation leaves (orders above 30 and noise): %.3f arcsec RMS, %.3f arcsec p-p",
                               q.compensationResidualRms * ARCSEC_PER_RADIAN,
                               q.compensationResidualPp * ARCSEC_PER_RADIAN));
        b.push_back(FormatText("Fewest traces whose windows cover one sample: %d", q.minWindowCount));
        if (q.warnings.empty()) {
            b.push_back("Warnings: none");
        } else {
            b.push_back("Warnings:");
            for (const QualityWarning& w : q.warnings)
                AppendWrapped(b, "- " + QualityWarningText(w, doc), "  ");
        }
    }
    b.push_back(std::string("quorvelw version ") + QUORVEL_VERSION);
    return s;
}

std::vector<std::string> SummaryLines(const CQuorvelwDoc& doc)
{
    SummaryTexts s = ComposeSummary(doc);
    std::vector<std::string> lines = std::move(s.head);
    lines.push_back(s.plotCaption);
    lines.insert(lines.end(), s.body.begin(), s.body.end());
    return lines;
}

void DrawSummaryReport(DrawingSurface& dc, const ReportView& view, const CQuorvelwDoc& doc)
{
    const ReportPage page = SetUpReportPage(dc, view);
    const int W = page.width;
    const int H = page.height;
    const auto scaled = [](int length, double factor) { return static_cast<int>(length * factor); };

    // The text report's fonts.
    const int titleHeight = scaled(H, page.printing ? 0.018 : 0.025);
    const int titleWidth = scaled(titleHeight, page.printing ? 0.56 : 0.6);
    const int bodyHeight = scaled(H, page.printing ? 0.0125 : 0.0158);
    const int bodyWidth = scaled(bodyHeight, 0.6);
    const FontHandle titleFont = dc.CreateFont(ReportFont(titleHeight, titleWidth, FW_HEAVY));
    const FontHandle bodyFont = dc.CreateFont(ReportFont(bodyHeight, bodyWidth, FW_NORMAL));
    const PenHandle anglePen = dc.CreatePen({PS_SOLID, 50, RED});
    const PenHandle bandPen = dc.CreatePen({PS_SOLID, 1, NAVY});
    const PenHandle gridPen = dc.CreatePen({PS_SOLID, 1, BLACK});

    const SummaryTexts text = ComposeSummary(doc);
    const Colour previousColour = dc.SetTextColour(BLUE);
    // The title's band is as tall as its screen font, so that it clears the header lines.
    DrawCenteredText(dc, {0, scaled(H, 0.06), W, scaled(H, 0.035)}, PROGRAM_TITLE, titleFont);
    dc.SetTextColour(previousColour);
    DrawCenteredText(dc, {0, scaled(H, 0.035), W, 0}, ComposeDateAndGageLines(doc), bodyFont);
    DrawLeftAlignedText(dc, {scaled(W, 0.03), scaled(H, -0.02), scaled(W, 0.97), scaled(H, -0.12)},
                        Joined(text.head), bodyFont);

    // The angle error and the band +-U around it, in a ruled box.
    const int boxTop = scaled(H, -0.15);
    const int boxBottom = scaled(H, -0.35);
    const int left = scaled(W, 0.1);
    const int right = scaled(W, 0.9);
    DrawCenteredText(dc, {0, boxTop + scaled(H, 0.02), W, boxTop}, text.plotCaption, bodyFont);
    const int n = std::clamp(doc.m_nPoints, 0, MAX_POINTS);
    const CalibrationQuality& q = doc.m_quality;
    const bool band = q.valid && q.noiseEstimated && q.nPoints == n;
    const double m = SummaryPlotScale(doc);
    const double mid = 0.5 * (boxTop + boxBottom);
    const double half = 0.5 * (boxTop - boxBottom);
    const auto y = [&](double v) { return m == 0.0 ? Trunc(mid) : Trunc(mid + std::clamp(v / m, -1.0, 1.0) * half); };
    const auto x = [&](int i) { return left + static_cast<int>(static_cast<double>(i) * (right - left) / n); };

    const PenHandle previousPen = dc.SelectPen(gridPen);
    DrawGrid(dc, {left, boxTop}, {right, boxBottom});
    if (n > 0) {
        if (band) {
            dc.SelectPen(bandPen);
            for (const double sign : {1.0, -1.0}) {
                dc.MoveTo({x(0), y(doc.m_angleErr[0] + sign * q.coverageFactor * q.angleU[0])});
                for (int i = 1; i < n; ++i)
                    dc.LineTo({x(i), y(doc.m_angleErr[i] + sign * q.coverageFactor * q.angleU[i])});
            }
        }
        dc.SelectPen(anglePen);
        dc.MoveTo({x(0), y(doc.m_angleErr[0])});
        for (int i = 1; i < n; ++i)
            dc.LineTo({x(i), y(doc.m_angleErr[i])});
    }
    if (previousPen)
        dc.SelectPen(previousPen);

    DrawLeftAlignedText(dc, {scaled(W, 0.03), scaled(H, -0.37), scaled(W, 0.97), scaled(H, -0.98)},
                        Joined(text.body), bodyFont);

    dc.DeletePen(anglePen);
    dc.DeletePen(bandPen);
    dc.DeletePen(gridPen);
    dc.DeleteFont(bodyFont);
    dc.DeleteFont(titleFont);
}
