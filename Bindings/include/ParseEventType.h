#pragma once

// The kind of one parse event; the values are bits, 4 is not used.
enum class ParseEventType : int {
    None = 0,
    Comment = 1,
    Doctype = 2,
    EndDocument = 8,
    EndTag = 16,
    ProcessingInstruction = 32,
    StartTag = 64,
    Text = 128,
    Whitespace = 256,
};
