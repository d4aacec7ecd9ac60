// The number of pages of a PDF file's bytes: its page objects ("/Type /Page"), not the page
// tree ("/Type /Pages"), whatever white space Qt's writer puts between the two names.
#pragma once

#include <string>

int PdfPageCount(const std::string& pdf);

// The document information's title of a PDF written by Qt (a UTF-16 string with its byte
// order mark); empty when there is none.
std::string PdfTitle(const std::string& pdf);
