/*
 * Answers the document's dialogs from command-line options instead of asking anyone. Messages are
 * collected, the raw-data dialog is filled from the options once, the gage dialog falls back to
 * texts set beforehand, and save-name prompts return the configured output path.
 */
#include "tools/CliOperator.h"

void CliOperator::ShowMessage(const std::string& text)
{
    m_messages.push_back(text);
}

DialogResult CliOperator::RunRawDataDialog(RawDataValues& values)
{
    if (m_rawDataAnswered)
        return DialogResult::Cancel;
    m_rawDataAnswered = true;
    values.m_strDataFile = m_in.input;
    values.m_nTraces = m_in.traces;
    values.m_nUnit = m_in.unit;
    return DialogResult::Ok;
}

DialogResult CliOperator::RunGageInfoDialog(GageInfoValues& values)
{
    // SetCurrentTexts must run before this, or an option left out yields an empty text.
    values.m_strGageInfo = m_in.gage ? *m_in.gage : m_currentGage;
    values.m_strGratingInfo = m_in.grating ? *m_in.grating : m_currentGrating;
    return DialogResult::Ok;
}

void CliOperator::SetCurrentTexts(const std::string& gage, const std::string& grating)
{
    m_currentGage = gage;
    m_currentGrating = grating;
}

bool CliOperator::AskSaveFileName(FileKind, const std::string&, std::string& path)
{
    if (m_output.empty())
        return false;
    path = m_output;
    return true;
}

bool CliOperator::AskOpenFileName(FileKind, std::string&)
{
    return false;
}

SaveChangesAnswer CliOperator::AskSaveChanges(const std::string&)
{
    return SaveChangesAnswer::No;
}
