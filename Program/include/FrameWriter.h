#pragma once

#include <string>

// Writes each new composed frame (display and soft-key strip) into a directory as
// frame-00000.png, frame-00001.png, ... A frame equal to the last one written is skipped.
namespace FrameWriter {

// Starts writing into dir, which is made when missing; the error text, empty on success.
[[nodiscard]] std::string start(const std::string& dir);
// Composes the frame and writes it when it changed.
void capture();
// How many frames were written since start.
int written();

} // namespace FrameWriter
