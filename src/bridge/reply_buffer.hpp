#pragma once
// Reply texts reuse the room of earlier ones. A long list's reply runs to tens
// of megabytes; written into a fresh string each time, every page of it is
// faulted in again, which costs more than writing the text. A caller that is
// done with a reply hands its text back, and the next reply starts from it.
#include <string>

namespace orvanta::reply_buffer {

// An empty string, with the room of the largest reply handed back so far.
std::string take();

// Keeps `text`'s room for the next take() (the larger of it and the room kept
// so far, up to a bound); safe from any thread.
void give_back(std::string&& text);

}  // namespace orvanta::reply_buffer
