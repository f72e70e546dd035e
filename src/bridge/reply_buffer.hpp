#pragma once
// Reply texts reuse the room of earlier ones. A long list's reply runs to tens
// of megabytes; written into a fresh string each time, every page of it is
// faulted in again, which costs more than writing the text. A caller that is
// done with a reply hands its text back, and the next reply starts from it.
// Several replies may be written at once (the window's reader lanes), so a
// few rooms are kept and each take() hands one out to its caller alone.
#include <string>

namespace orvanta::reply_buffer {

// An empty string with the largest room kept (none when every room is out).
std::string take();

// Keeps `text`'s room for a later take(): the largest few rooms are kept, up
// to a bound on their sum; safe from any thread.
void give_back(std::string&& text);

}  // namespace orvanta::reply_buffer
