#pragma once
// The desktop session's message bus, as the window's libraries look for it.

namespace orvanta::shell {

// With no session bus to be found (DBUS_SESSION_BUS_ADDRESS unset or empty and
// no $XDG_RUNTIME_DIR/bus), as under a bare X server such as Xvfb, GLib would
// start one through dbus-launch in the program and again in each web view
// process, and GTK an accessibility bus and registry on it: several hundred
// milliseconds of process starts before the first page, for buses nothing
// listens on. Then the bus address is set to one that fails at once and GTK's
// accessibility bridge is left unloaded (NO_AT_BRIDGE=1, unless already set).
// Returns true when it did so. Call before GTK starts.
bool skip_absent_session_bus();

}  // namespace orvanta::shell
