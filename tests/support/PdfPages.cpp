#include "tests/support/PdfPages.h"

#include <cctype>

int PdfPageCount(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 1)) {
        std::size_t k = at + 5;
        while (k < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[k])))
            ++k;
        if (pdf.compare(k, 5, "/Page") == 0 && (k + 5 == pdf.size() || pdf[k + 5] != 's'))
            ++pages;
    }
    return pages;
}
