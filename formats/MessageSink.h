// Where a reader of our formats says why a file could not be read. The document layer's
// operator is one; so is anything else that records or prints the messages.
#pragma once

#include <string>

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};
