#pragma once

// Two process-wide hooks of the logic code: a settable log sink and the default assertion
// handler.

class LogicLogInterface {
public:
    // First slot: a printf-style format and its values.
    virtual void LogicLog(const char* format, ...) = 0;
    virtual ~LogicLogInterface() = default;

    static void setLogicLog(LogicLogInterface* sink);

    // Formats one line and hands it to the installed sink, or to the engine log while none is
    // installed, so logic code can always log without testing for a sink.
    static void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // The installed sink; null until one is set.
    static LogicLogInterface* s_LogicLogInterface;
};

// Accepts every assertion: does nothing and returns true.
bool VAssertDefaultHandler(const char* text, int number, const char* text2, const char* text3);
