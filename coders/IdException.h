#pragma once
// Root of every exception that the encoders, the message writer and the SMTP
// client raise. Each carries a fixed English text; callers that show errors
// show what().

#include <stdexcept>
#include <string>

class EIdException : public std::runtime_error {
public:
    explicit EIdException(const std::string& message) : std::runtime_error(message) {}
};

// Declares an exception class with a fixed default text that may still be
// given another one:  LW_DECLARE_EXCEPTION(EIdReadTimeout, EIdException, "Read Timeout");
#define LW_DECLARE_EXCEPTION(Name, Base, DefaultText)                          \
    class Name : public Base {                                                 \
    public:                                                                    \
        Name() : Base(DefaultText) {}                                          \
        explicit Name(const std::string& message) : Base(message) {}           \
    };
