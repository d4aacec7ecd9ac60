/*
 * Reads the page count and the title out of raw PDF bytes by plain text search, with no PDF
 * parser.
 */
#include "tests/support/PdfPages.h"

#include <cctype>

int PdfPageCount(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 1)) {
        std::size_t k = at + 5;
        while (k < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[k])))
            ++k;
        // k is past the white space after /Type. A match counts unless the next byte is 's', which
        // skips /Pages, and a /Page at the very end of the data still counts.
        if (pdf.compare(k, 5, "/Page") == 0 && (k + 5 == pdf.size() || pdf[k + 5] != 's'))
            ++pages;
    }
    return pages;
}

std::string PdfTitle(const std::string& pdf)
{
    const std::string start = "/Title (\xfe\xff";
    const std::size_t at = pdf.find(start);
    if (at == std::string::npos)
        return {};
    std::string title;
    std::size_t k = at + start.size();
    // Reads one byte, skipping a preceding backslash so an escaped byte is taken as itself;
    // returns -1 at the end.
    const auto next = [&]() -> int {
        if (k < pdf.size() && pdf[k] == '\\')
            ++k;
        return k < pdf.size() ? static_cast<unsigned char>(pdf[k++]) : -1;
    };
    while (k < pdf.size() && pdf[k] != ')') {
        const int high = next();
        const int low = next();
        // A byte pair cut short by the end of the data makes the whole title empty.
        if (high < 0 || low < 0)
            return {};
        const int unit = high << 8 | low;
        if (unit < 0x80)
            title += static_cast<char>(unit);
        else
            title += '?';  // the titles looked at here are ASCII
    }
    return title;
}
