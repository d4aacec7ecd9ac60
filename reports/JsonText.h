// JSON numbers and strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The shortest decimal text that reads back to the same double ("0.1", "-2.5e-06", "3600").
// Empty for NaN and the infinities.
std::string ShortestText(double value);

// ShortestText, or null for a value JSON cannot hold.
void AppendJsonNumber(std::string& out, double value);

// A quoted JSON string. Texts are UTF-8; control characters, quotes and backslashes are
// escaped. A byte that is not part of a well-formed UTF-8 sequence (a text from a system code
// page) is read as Latin-1 and written as \u00XX, so the output is always valid JSON.
void AppendJsonString(std::string& out, std::string_view text);

// One JSON object written into out, a member per line, indented by indent spaces; Key names
// the next member, whose value the caller may write itself. Close ends the object.
class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out, int indent) : m_out(out), m_indent(indent) { m_out += '{'; }

    void Key(const char* name)
    {
        m_out += m_first ? "\n" : ",\n";
        m_first = false;
        m_out.append(m_indent + 2, ' ');
        AppendJsonString(m_out, name);
        m_out += ": ";
    }
    // Text that is already JSON ("true", "null"), as the value of the last Key.
    void Raw(const char* json) { m_out += json; }
    void String(const char* name, const std::string& value)
    {
        Key(name);
        AppendJsonString(m_out, value);
    }
    void Integer(const char* name, std::int32_t value)
    {
        Key(name);
        m_out += std::to_string(value);
    }
    void Number(const char* name, double value)
    {
        Key(name);
        AppendJsonNumber(m_out, value);
    }
    void Numbers(const char* name, const double* values, int count)
    {
        Key(name);
        m_out += '[';
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                m_out += ", ";
            AppendJsonNumber(m_out, values[i]);
        }
        m_out += ']';
    }
    void Integers(const char* name, const std::vector<int>& values)
    {
        Key(name);
        m_out += '[';
        for (std::size_t i = 0; i < values.size(); ++i)
            m_out += (i > 0 ? ", " : "") + std::to_string(values[i]);
        m_out += ']';
    }
    void Strings(const char* name, const std::vector<std::string>& values)
    {
        Key(name);
        m_out += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                m_out += ", ";
            AppendJsonString(m_out, values[i]);
        }
        m_out += ']';
    }
    void Close()
    {
        m_out += '\n';
        m_out.append(m_indent, ' ');
        m_out += '}';
    }

private:
    std::string& m_out;
    int m_indent;
    bool m_first = true;
};
