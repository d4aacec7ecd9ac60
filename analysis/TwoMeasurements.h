// Two measurements of one grating together, and a tolerance.
//
// Combine: A with T_A set-ups and B with T_B (N may differ) measure one function of the
// grating's angle. Each separation is blind at the orders that are multiples of its T, so per
// order m = 1..30 of the angle error:
//   blind in A only (T_A divides m): B's coefficients and uncertainty ("B");
//   blind in B only: A's ("A");
//   seen by both: the inverse-variance weighted mean, coefficient by coefficient ("both"),
//     c = (c_A/u_A^2 + c_B/u_B^2) / (1/u_A^2 + 1/u_B^2),  u = 1/sqrt(1/u_A^2 + 1/u_B^2);
//   blind in both: blind in the result too ("blind"), and said so.
// u_A, u_B are the documents' angleCosU and angleSinU, the standard uncertainty of each
// coefficient.
//
// Consistency on the orders both see, coefficient by coefficient (k = 2):
//   E_n = |a - b| / sqrt(U_a^2 + U_b^2),  U = 2 u;  an order's E_n is the larger of its two.
// Each u comes from the set-ups' scatter with few degrees of freedom (T - 3.3), so
// t = (a - b) / sqrt(u_a^2 + u_b^2) is Student distributed with nu from Welch-Satterthwaite,
// not normal: with T = 8 one coefficient in a hundred has |t| > 4 by chance. Each t is
// therefore read as the normal z of the same two-sided tail probability, and
//   chi2 = sum over the common coefficients of z^2, dof = their count;
// the two disagree when chi2 lies beyond the 99 % point of the chi-square distribution with
// dof degrees of freedom or any one z / 2 (E_n at the same tail probability) exceeds 2: a
// warning names the orders. Those between 1 and 2 happen by chance among many coefficients;
// they are listed as notes.
//
// The combined angle error at sample j of n (theta_j = (j+1)*2*pi/n) is the sum of the
// result's orders; its standard uncertainty, the coefficients being independent,
//   u^2(j) = sum_m uCos_m^2 cos^2(m theta_j) + uSin_m^2 sin^2(m theta_j),
// and its expanded uncertainty k u, k Student's factor for about 95 % at the effective degrees
// of freedom of u^2 (Welch-Satterthwaite over the orders' uncertainties, a mean's from both
// measurements') at the sample of the largest u.
//
// Compare: a reference R and a new calibration N of one grating. The difference N - R per
// sample, over the orders both see (an order one of them is blind at would read as a
// difference), with u_d(j) = sqrt(u_R(j)^2 + u_N(j)^2) from the documents' angleU, each taken
// at its own nearest sample; E_n(j) = |d(j)| / (2 u_d(j)); per order as above. Consistent
// unless the same test as for combining fails.
//
// Conformity with a tolerance (+-tol on the angle error), guarded acceptance with a guard
// band equal to the expanded uncertainty U:
//   conforms          when max|angle error| + U <= tol,
//   does not conform  when max|angle error| - U >  tol,
//   undecided         otherwise, whenever no uncertainty is stated, and (the reports decide)
//                     for a combination of two measurements that disagree.
#pragma once

#include "analysis/Capacities.h"

#include <string>
#include <vector>

class CQuorvelwDoc;

constexpr double EN_COVERAGE_FACTOR = 2.0;       // U = 2 u in E_n (and the difference's band)
constexpr double EN_WARNING_LIMIT = 2.0;         // an E_n above this disagrees
constexpr double EN_NOTE_LIMIT = 1.0;            // above this (and not above 2): a note
constexpr double CHI2_WARNING_PROBABILITY = 0.99;

enum class OrderSource { A, B, Both, Blind };

// One order's two coefficients (rad) with the standard uncertainty of each; all NaN where the
// measurement is blind at the order.
struct OrderCoefficients {
    double cos = 0.0, sin = 0.0;
    double uCos = 0.0, uSin = 0.0;
    double dof = 0.0;  // effective degrees of freedom of either uncertainty (inf: exact)
    double URms() const;  // sqrt((uCos^2 + uSin^2) / 2)
};

struct OrderPair {
    int order = 0;
    OrderSource source = OrderSource::Blind;
    OrderCoefficients a, b;  // each measurement's
    OrderCoefficients result;  // the combination, or the difference B - A (compare); NaN where blind
    double en = 0.0;  // the larger E_n of the two coefficients; NaN unless both see the order
    // E_n at the same tail probability for a normal difference: the differences are Student
    // distributed with the uncertainties' effective degrees of freedom (Welch-Satterthwaite),
    // and the warning and chi2 judge them by their tail probability. Equals en for exact u.
    double enNormal = 0.0;
};

// What two measurements say together about their agreement.
struct Agreement {
    std::vector<OrderPair> orders;  // orders 1..30, in order
    double chi2 = 0.0;              // over the coefficients both see; NaN when there are none
    int dof = 0;                    // their count
    double chi2Limit = 0.0;         // its 99 % point (NaN without any)
    double maxEn = 0.0;             // NaN when no order is seen by both
    bool consistent = true;
    std::vector<int> differing;     // the orders the disagreement is named by
    std::vector<int> noted;         // orders with 1 < E_n <= 2
    std::vector<int> blindInBoth;
};

struct CombinedResult {
    Agreement agreement;
    int points = 0;                   // n of the per-sample tables
    std::vector<double> angleErr;     // rad, per sample [0, n)
    std::vector<double> angleU;       // rad, standard uncertainty per sample
    std::vector<double> angleExpandedU;  // rad, coverageFactor * angleU
    double coverageFactor = EN_COVERAGE_FACTOR;
    double effectiveDof = 0.0;
    double angleMax = 0.0, angleMin = 0.0;  // rad
    double expandedU = 0.0;              // rad, largest of angleExpandedU
};

struct ComparedResult {
    Agreement agreement;                // A is the reference, B the new calibration
    int points = 0;                     // the reference's N
    std::vector<double> difference;     // rad, new - reference per sample
    std::vector<double> differenceU;    // rad, standard uncertainty of it
    std::vector<double> sampleEn;       // |difference| / (2 differenceU)
    double maxSampleEn = 0.0;
};

// Why two measurements cannot be taken together. which: 0 the first, 1 the second, -1 neither
// alone. The reports and the tools compose the texts; reason is a phrase to follow a name.
struct TwoMeasurementStatus {
    bool ok = true;
    int which = -1;
    std::string reason;
};

// A measurement usable here: results loaded, quality figures that describe them, with an
// uncertainty stated.
TwoMeasurementStatus CheckUsable(const CQuorvelwDoc& doc, int which);

// points: the n to give the combined angle error at (MIN_POINTS..MAX_POINTS); 0: A's N.
TwoMeasurementStatus CombineMeasurements(const CQuorvelwDoc& a, const CQuorvelwDoc& b, int points,
                                         CombinedResult& out);
TwoMeasurementStatus CompareMeasurements(const CQuorvelwDoc& reference, const CQuorvelwDoc& fresh,
                                         ComparedResult& out);

enum class ConformityDecision { Conforms, DoesNotConform, Undecided };


struct Conformity {
    double tolerance = 0.0;   // rad
    double largest = 0.0;     // rad, max |angle error|
    double expandedU = 0.0;   // rad; NaN when no uncertainty is stated
    ConformityDecision decision = ConformityDecision::Undecided;
    bool disagreement = false;  // undecided because the two measurements combined disagree
};

// tolerance > 0 (rad); expandedU NaN: undecided.
Conformity DecideConformity(double largestAbsError, double expandedU, double tolerance);
// Of a document's angle error with its stated U.
Conformity DecideConformity(const CQuorvelwDoc& doc, double tolerance);

// A measurement as the two-measurement pages name it, and what its conformity is decided on.
struct MeasurementIdentity {
    std::string file;  // as the operator gave it
    std::string date, gage, grating;
    int traces = 0, points = 0;
    double largestAbs = 0.0;  // rad, max |angle error|
    double expandedU = 0.0;   // rad; NaN when no uncertainty is stated
};
MeasurementIdentity IdentifyMeasurement(const CQuorvelwDoc& doc, const std::string& file);

// What a combination or comparison page shows, kept beside the first measurement (A, or the
// reference) while the page is shown.
struct TwoMeasurementPage {
    bool compare = false;  // false: combined
    MeasurementIdentity a, b;
    CombinedResult combined;  // compare false
    ComparedResult compared;  // compare true
    double tolerance = 0.0;   // rad; NaN: no conformity statement
};

// The chi-square distribution's p point for dof degrees of freedom (dof >= 1).
double ChiSquareQuantile(double p, int dof);
// The normal z with the same two-sided tail probability as Student's t with nu degrees of
// freedom (nu > 0; infinite: |t|).
double NormalEquivalent(double t, double nu);
