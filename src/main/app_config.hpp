#pragma once
// Fixed configuration of the desktop shell. Nothing here changes at run time.
#include <cstddef>
#include <string_view>

namespace orvanta::app {

inline constexpr std::string_view kProductName = "Orvanta by Brisknell";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kIdentifier = "com.brisknell.orvanta";
inline constexpr std::string_view kCompany = "brisknell";

// Window "main".
inline constexpr std::string_view kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Orvanta \u2014 Enterprise Edition (v0.1.0) | Brisknell";
inline constexpr int kWindowWidth = 1366;
inline constexpr int kWindowHeight = 768;
inline constexpr int kWindowMinWidth = 1024;
inline constexpr int kWindowMinHeight = 600;

// The private scheme the pages are served under. Its origin must never change:
// the profile keeps the pages' local storage by origin.
inline constexpr const char* kScheme = "orvanta";
inline constexpr std::string_view kOrigin = "orvanta://localhost";
inline constexpr std::string_view kStartUri = "orvanta://localhost/index.html";

// Outside origins the content-security policy admits.
inline constexpr std::string_view kFontStyleOrigin = "https://fonts.googleapis.com";
inline constexpr std::string_view kFontFileOrigin = "https://fonts.gstatic.com";
inline constexpr std::string_view kUpdateServerOrigin = "https://updates.brisknell.com";
inline constexpr std::string_view kCodeHostingApiOrigin = "https://api.github.com";

// The log file's name and its size cap in bytes (one file kept).
inline constexpr std::string_view kLogFileName = "orvanta.log";
inline constexpr std::size_t kLogFileCap = 40000;

}  // namespace orvanta::app
