/*
 * Writes the error curves as CSV text: a header row, then for each sample its index, its angle and
 * each error in the reports' units, with the stated standard uncertainty in the last two columns.
 */
#include "reports/CsvExport.h"

#include "reports/JsonText.h"
#include "analysis/Constants.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/Quality.h"

#include <algorithm>
#include <cmath>

namespace {

void AppendField(std::string& out, double value)
{
    out += ',';
    out += ShortestText(value);  // empty for a value that is not finite
}

}  // namespace

std::string ErrorCurvesCsv(const CQuorvelwDoc& doc)
{
    // The clamp keeps a bad count from reading past the arrays; with n at 0 the loop never runs,
    // so the angle below never divides by zero.
    const int n = std::clamp(doc.m_nPoints, 0, MAX_POINTS);
    std::string out = "sample,angle_deg,part_error_uin,spindle_error_uin,angle_error_urad,angle_error_arcsec,angle_u_urad,angle_u_arcsec\n";
    out.reserve(out.size() + static_cast<std::size_t>(n) * 120);
    const bool quality = doc.m_quality.Describes(doc) && doc.m_quality.uncertaintyStated;
    for (int j = 0; j < n; ++j) {
        out += std::to_string(j);
        // With n = 4 the angles are 90, 180, 270 and 360.
        AppendField(out, (j + 1) * 360.0 / n);
        AppendField(out, doc.m_partErr[j] * MICRO);
        AppendField(out, doc.m_spindleErr[j] * MICRO);
        AppendField(out, doc.m_angleErr[j] * MICRO);
        AppendField(out, doc.m_angleErr[j] * ARCSEC_PER_RADIAN);
        // The standard uncertainty; empty where none is stated.
        const double u = quality ? doc.m_quality.angleU[j] : std::nan("");
        AppendField(out, u * MICRO);
        AppendField(out, u * ARCSEC_PER_RADIAN);
        out += '\n';
    }
    return out;
}
