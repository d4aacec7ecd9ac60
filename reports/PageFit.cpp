#include "reports/PageFit.h"

#include "analysis/QuorvelwDoc.h"
#include "reports/MappedSurface.h"
#include "reports/SurfaceObjects.h"

#include <algorithm>
#include <cmath>

namespace {

// A face's own character width per cell height when a font asks for none (a fixed-pitch face:
// 0.6 em, the cell a little taller than the em).
constexpr double DEFAULT_WIDTH_PER_CELL = 0.53;
// Marks within this of the paper's edge count as inside: the surfaces round to whole pixels.
constexpr double EDGE_TOLERANCE = 0.5;
// Enlargements are tried this many times; each brings the fixed-size parts further in.
constexpr int MAX_TRIES = 8;

std::size_t Characters(std::string_view line)
{
    std::size_t n = 0;
    for (const char c : line)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // UTF-8: continuation bytes add none
    return n;
}

// A surface that draws nothing and keeps the area its marks cover.
class MarkSurface : public MappedSurface {
public:
    explicit MarkSurface(const DeviceDescription& page)
        : MappedSurface(page), m_fonts(StockFont()), m_pens(PenDescription{})
    {
    }

    FontHandle CreateFont(const FontDescription& request) override { return m_fonts.Create(request); }
    PenHandle CreatePen(const PenDescription& request) override { return m_pens.Create(request); }
    FontHandle SelectFont(FontHandle font) override { return m_fonts.Select(font); }
    PenHandle SelectPen(PenHandle pen) override { return m_pens.Select(pen); }
    bool DeleteFont(FontHandle font) override { return m_fonts.Delete(font); }
    bool DeletePen(PenHandle pen) override { return m_pens.Delete(pen); }
    Colour SetTextColour(Colour colour) override
    {
        const Colour previous = m_colour;
        m_colour = colour;
        return previous;
    }
    void MoveTo(LPoint logical) override { m_position = logical; }

    void LineTo(LPoint logical) override
    {
        const double half = std::max(0.5, m_pens.SelectedDescription().width * ScaleX() / 2);
        for (const LPoint p : {m_position, logical}) {
            const double x = DeviceX(p.x);
            const double y = DeviceY(p.y);
            m_marks.needed.Add(x - half, y - half, x + half, y + half);
            m_marks.drawn.Add(x - half, y - half, x + half, y + half);
        }
        m_position = logical;
    }

    void DrawText(std::string_view text, const LRect& rect, unsigned flags) override
    {
        const double x1 = DeviceX(rect.left);
        const double x2 = DeviceX(rect.right);
        const double y1 = DeviceY(rect.top);
        const double y2 = DeviceY(rect.bottom);
        const double left = std::min(x1, x2);
        const double right = std::max(x1, x2);
        const double top = std::min(y1, y2);
        const double bottom = std::max(y1, y2);
        if (right <= left || bottom <= top)
            return;
        const FontDescription& font = m_fonts.SelectedDescription();
        const double cell = std::max(1.0, std::abs(font.height) * ScaleY());
        const double width =
            font.width > 0 ? font.width * ScaleX() : std::abs(font.height) * ScaleY() * DEFAULT_WIDTH_PER_CELL;
        double y = top;
        std::size_t start = 0;
        while (start <= text.size() && y < bottom) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const double advance = static_cast<double>(Characters(text.substr(start, end - start))) * width;
            if (advance > 0) {
                const double x = (flags & DT_CENTER) ? (left + right - advance) / 2 : left;
                const double lineBottom = std::min(y + cell, bottom);
                m_marks.needed.Add(x, y, x + advance, lineBottom);
                m_marks.drawn.Add(std::max(x, left), y, std::min(x + advance, right), lineBottom);
            }
            if (end == text.size())
                break;
            start = end + 1;
            y += cell;
        }
    }

    const ReportMarks& Marks() const { return m_marks; }

private:
    SurfaceObjects<FontDescription, FontHandle> m_fonts;
    SurfaceObjects<PenDescription, PenHandle> m_pens;
    Colour m_colour;
    LPoint m_position;
    ReportMarks m_marks;
};

// How many times wider and taller than the page the page and the box together are; 1 where
// the box lies inside.
struct Overflow {
    double across = 1.0;
    double down = 1.0;
    double Worst() const { return std::max(across, down); }
};

Overflow OverflowOf(const PixelBox& box, double width, double height)
{
    if (box.empty)
        return {};
    PixelBox all = box;
    all.Add(EDGE_TOLERANCE, EDGE_TOLERANCE, width - EDGE_TOLERANCE, height - EDGE_TOLERANCE);
    return {std::max(1.0, (all.right - all.left) / (width - 2 * EDGE_TOLERANCE)),
            std::max(1.0, (all.bottom - all.top) / (height - 2 * EDGE_TOLERANCE))};
}

// A page enlarged by (across, down) from the paper's and drawn at the paper's resolution
// times 1 / max(across, down): as many pixels as it then takes on the paper, centred on it.
PageFit Enlarged(const DeviceDescription& paper, double across, double down)
{
    PageFit fit;
    const double larger = std::max(across, down);
    fit.enlargement = larger;
    fit.layout = paper;
    fit.layout.widthPixels = std::max(1, static_cast<int>(std::lround(paper.widthPixels * across / larger)));
    fit.layout.heightPixels = std::max(1, static_cast<int>(std::lround(paper.heightPixels * down / larger)));
    // The same millimetres per pixel across and down as the paper has, times the enlargement.
    fit.layout.widthMm = fit.layout.widthPixels * paper.widthMm / paper.widthPixels * larger;
    fit.layout.heightMm = fit.layout.heightPixels * paper.heightMm / paper.heightPixels * larger;
    fit.offsetX = (paper.widthPixels - fit.layout.widthPixels) / 2.0;
    fit.offsetY = (paper.heightPixels - fit.layout.heightPixels) / 2.0;
    return fit;
}

}  // namespace

void PixelBox::Add(double x1, double y1, double x2, double y2)
{
    if (x2 < x1 || y2 < y1)
        return;
    if (empty) {
        *this = {x1, y1, x2, y2, false};
        return;
    }
    left = std::min(left, x1);
    top = std::min(top, y1);
    right = std::max(right, x2);
    bottom = std::max(bottom, y2);
}

void PixelBox::Add(const PixelBox& other)
{
    if (!other.empty)
        Add(other.left, other.top, other.right, other.bottom);
}

ReportMarks MeasureReport(const DeviceDescription& page, const CQuorvelwDoc& doc, ReportKind kind)
{
    MarkSurface surface(page);
    DrawReport(surface, {}, doc, kind);
    return surface.Marks();
}

PageFit FitReportToPaper(const DeviceDescription& paper, const CQuorvelwDoc& doc, ReportKind kind)
{
    PageFit fit;
    fit.layout = paper;
    if (!paper.printing || doc.m_bDataLoaded == 0 || paper.widthPixels <= 2 * EDGE_TOLERANCE ||
        paper.heightPixels <= 2 * EDGE_TOLERANCE || paper.widthMm <= 0 || paper.heightMm <= 0)
        return fit;

    // Enlarge the page across and down until the fixed-size parts fit: what overflows by r at
    // an enlargement k needs about k * r, a little less each time as the parts that grow with
    // the page do. The text fonts grow with the page's height, so a taller page may need to
    // be wider too; both are taken on together.
    double across = 1.0;
    double down = 1.0;
    double bestWorst = 0.0;
    ReportMarks bestMarks;
    double previous = 0.0;
    for (int i = 0; i < MAX_TRIES; ++i) {
        const PageFit tried = Enlarged(paper, across, down);
        const ReportMarks marks = MeasureReport(tried.layout, doc, kind);
        const Overflow overflow = OverflowOf(marks.needed, tried.layout.widthPixels, tried.layout.heightPixels);
        if (i == 0 || overflow.Worst() < bestWorst) {
            fit = tried;
            bestWorst = overflow.Worst();
            bestMarks = marks;
        }
        // Inside, or no nearer: what overflows then grows with the page (a title above the top
        // of a very tall sheet).
        if (overflow.Worst() == 1.0 || (i > 0 && overflow.Worst() > previous * (1 - 1e-3)))
            break;
        previous = overflow.Worst();
        across *= overflow.across == 1.0 ? 1.0 : overflow.across * (1 + 1e-4);
        down *= overflow.down == 1.0 ? 1.0 : overflow.down * (1 + 1e-4);
    }

    // What would still be drawn outside the paper: the page and those marks shrunk in, centred.
    PixelBox drawn;
    if (!bestMarks.drawn.empty)
        drawn.Add(fit.offsetX + bestMarks.drawn.left, fit.offsetY + bestMarks.drawn.top,
                  fit.offsetX + bestMarks.drawn.right, fit.offsetY + bestMarks.drawn.bottom);
    const double width = paper.widthPixels;
    const double height = paper.heightPixels;
    if (OverflowOf(drawn, width, height).Worst() > 1.0) {
        drawn.Add(0, 0, width, height);
        const double shrink = std::min(width / (drawn.right - drawn.left), height / (drawn.bottom - drawn.top));
        fit.scale = shrink;
        fit.offsetX = (width - shrink * (drawn.right - drawn.left)) / 2 + shrink * (fit.offsetX - drawn.left);
        fit.offsetY = (height - shrink * (drawn.bottom - drawn.top)) / 2 + shrink * (fit.offsetY - drawn.top);
    }
    return fit;
}
