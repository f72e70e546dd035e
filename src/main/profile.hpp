#pragma once
// The folder in which the web view keeps its profile (local storage, cache).
#include <string>

namespace orvanta::shell {

// The variable that names the profile folder; honoured when already set.
inline constexpr const char* kProfileVariable = "WEBVIEW2_USER_DATA_FOLDER";

// Keeps WEBVIEW2_USER_DATA_FOLDER when it is set to valid UTF-8 text (even
// empty); otherwise creates data_dir()/EBWebView (a failure is ignored) and
// sets the variable to it. Returns the variable's final value; an empty value
// leaves the web view on its own default location.
std::string prepare_profile_folder();

}  // namespace orvanta::shell
