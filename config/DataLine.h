#pragma once

namespace zeph::xconf {

// A cursor over one text line of a data file. The buffer is the whole file and is owned
// elsewhere; the readers of Decoder advance `cursor` field by field.
struct DataLine {
    const unsigned char* buffer = nullptr;
    int cursor = 0;      // index of the next byte to read
    int lineEnd = 0;     // index of the line's LF (or the buffer's end); 0 while unmeasured
    int lineLength = 0;  // bytes of the line before its LF

    // Kept beside the line so that no reader leaves the buffer, and so that a bad record
    // can be named in the log.
    int size = 0;                 // bytes in `buffer`
    int lineNo = 0;               // 1-based line number in its file
    const char* fault = nullptr;  // the first malformation met; null while the line reads well

    DataLine() = default;
    DataLine(const unsigned char* buf, int bufSize, int start) : buffer(buf), cursor(start), size(bufSize) {}

    // Readers never read at or past this index: the line's LF once measured, else the buffer's end.
    int limit() const { return lineEnd != 0 ? lineEnd : size; }
    bool malformed() const { return fault != nullptr; }
    // Marks the line malformed (the first reason is kept) and parks the cursor at the limit,
    // so that the readers after this one return at once.
    void fail(const char* why) {
        if (!fault) fault = why;
        cursor = limit();
    }
    // True when every field was read and the cursor stands exactly on the line's end.
    bool endsCleanly() const { return !fault && cursor == limit(); }
};

}  // namespace zeph::xconf
