// The number of pages of a PDF file's bytes: its page objects ("/Type /Page"), not the page
// tree ("/Type /Pages"), whatever white space Qt's writer puts between the two names.
#pragma once

#include <string>

int PdfPageCount(const std::string& pdf);
