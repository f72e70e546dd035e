#include "main/shell.hpp"

#include <epoxy/gl.h>
#include <gtk/gtk.h>
#include <spdlog/spdlog.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "bridge/reply_buffer.hpp"
#include "main/app_config.hpp"
#include "main/assets.hpp"
#include "main/command_worker.hpp"
#include "main/page_ends.hpp"
#include "main/save_destination.hpp"

namespace orvanta::app {
std::string_view window_icon_png();  // generated from resources/icons/32x32.png
}

namespace orvanta::shell {
namespace {

constexpr const char* kHandlerName = "orvanta";

// The message handler lives in a script world of its own: a page's scripts
// cannot see it, only the shell's relay script below, which is injected
// into the top frame of the app's own pages and nowhere else. A page from
// anywhere else, even one that ends up at the app's address while its
// script still runs, has no handler to post to.
constexpr const char* kBridgeWorld = "orvanta-bridge";

// In the bridge world: takes the calls the page's window.__ORVANTA__ sends
// as window events, posts them to the handler and sends each answer back
// the same way. Event details cross the worlds as copies.
constexpr const char* kRelayScript = R"JS((() => {
  const channel = window.webkit.messageHandlers.orvanta;
  const dispatch = EventTarget.prototype.dispatchEvent.bind(window);
  const answer = (detail) => dispatch(new CustomEvent('orvanta-reply', { detail }));
  window.addEventListener('orvanta-call', (event) => {
    const call = event.detail;
    if (!call || typeof call.id !== 'number' || typeof call.message !== 'string') return;
    channel.postMessage(call.message).then(
      (text) => answer({ id: call.id, text }),
      (e) => answer({ id: call.id, failure: String(e && e.message ? e.message : e) }));
  });
})();)JS";

// In the page's world: window.__ORVANTA__.invoke(name, args), a promise of
// the decoded reply that rejects with the failure text itself.
constexpr const char* kBridgeScript = R"JS((() => {
  const dispatch = EventTarget.prototype.dispatchEvent.bind(window);
  const pending = new Map();
  let last = 0;
  window.addEventListener('orvanta-reply', (event) => {
    const reply = event.detail;
    const call = reply && pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (typeof reply.text === 'string') call.resolve(reply.text);
    else call.reject(String(reply.failure));
  });
  const invoke = (cmd, args) => {
    let message;
    try {
      message = JSON.stringify({ cmd: String(cmd), args: args ?? {} });
    } catch (e) {
      return Promise.reject(String(e && e.message ? e.message : e));
    }
    const id = ++last;
    const sent = new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
    dispatch(new CustomEvent('orvanta-call', { detail: { id, message } }));
    return sent.then((text) => {
      const reply = JSON.parse(text);
      if (reply.ok) return reply.value;
      throw reply.error;
    });
  };
  Object.defineProperty(window, '__ORVANTA__', { value: Object.freeze({ invoke }), enumerable: false });
})();)JS";

struct Shell {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    CommandWorker worker;
    std::string test_script;  // test-only: run after every finished page load
    guint probe_watch = 0;    // test-only: the page probes read from standard input
    bool first_load_done = false;
    // What was refused on the page now shown has been logged (once a page).
    bool call_refusal_logged = false;
    bool navigation_refusal_logged = false;
    // The page process's ends: the page opened again shows the note once loaded; after too many
    // ends the note that it was not opened again is shown instead, and nothing more is opened.
    PageEnds page_ends;
    std::string note_kind;  // the note the next page loaded shows ("reopened", "stopped"), if any
    std::string note_page;  // the page it names
    // The note that the page was not opened again was drawn once more after its own process ended.
    bool stopped_note_redrawn = false;
};

bool own_page(const char* uri) {
    if (!uri) return false;
    std::string_view u(uri);
    return u.starts_with(std::string(app::kOrigin) + "/") || u == app::kOrigin;
}

// A file the app's own pages made (the CSV exports, the invoice file save).
bool own_blob(const char* uri) {
    return uri && std::string_view(uri).starts_with("blob:" + std::string(app::kOrigin) + "/");
}

// ---- what the window may show ----

// The window shows the app's own pages and nothing else: every other
// navigation, in any frame, every redirect (the app's scheme never
// redirects) and every new window is refused; nothing is handed on to a
// browser. The app's own blob files go ahead as downloads.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    const char* uri = nullptr;
    const char* what = "navigation";
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            if (webkit_navigation_action_is_redirect(action)) {
                what = "redirect";
            } else if (own_page(uri)) {
                webkit_policy_decision_use(decision);
                return TRUE;
            } else if (own_blob(uri)) {
                webkit_policy_decision_download(decision);
                return TRUE;
            }
            break;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            what = "new window";
            break;
        }
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
            // A second look at what a frame is about to show, after any redirect.
            auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response_decision));
            if (own_page(uri) || own_blob(uri)) return FALSE;  // shown or downloaded as usual
            what = "response";
            break;
        }
        default: break;
    }
    if (!shell->navigation_refusal_logged) {
        shell->navigation_refusal_logged = true;
        spdlog::warn("{} refused: the window shows {} only: {}", what, app::kOrigin, uri ? uri : "(none)");
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Links, files and text dragged in from other programs are not taken: a
// dropped link would load in the window. Drags inside the page go ahead.
gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer) {
    if (gtk_drag_get_source_widget(context) == widget) return FALSE;
    if (!g_object_get_data(G_OBJECT(context), "orvanta-refused")) {
        g_object_set_data(G_OBJECT(context), "orvanta-refused", GINT_TO_POINTER(1));
        spdlog::warn("a drag from outside the window refused");
    }
    gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    return TRUE;
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer) {
    if (gtk_drag_get_source_widget(context) == widget) return FALSE;
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
}

// ---- the private scheme ----

// Files are unpacked on GLib's worker threads; the answer goes back to the
// page from the window's thread.
void unpack_in_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
    auto* response = new assets::Response(assets::serve(assets::request_target(static_cast<const char*>(data))));
    g_task_return_pointer(task, response, [](gpointer p) { delete static_cast<assets::Response*>(p); });
}

void finish_request(GObject* source, GAsyncResult* result, gpointer) {
    auto* request = WEBKIT_URI_SCHEME_REQUEST(source);
    std::unique_ptr<assets::Response> r(
        static_cast<assets::Response*>(g_task_propagate_pointer(G_TASK(result), nullptr)));

    auto* body = new std::string(std::move(r->body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(r->status),
                                          r->status == 200 ? "OK" : "Not Found");
    webkit_uri_scheme_response_set_content_type(response, r->content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(app::kOrigin).c_str());
    soup_message_headers_append(headers, "Content-Type", r->content_type.c_str());
    if (!r->csp.empty()) soup_message_headers_append(headers, "Content-Security-Policy", r->csp.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void serve_request(WebKitURISchemeRequest* request, gpointer) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    GTask* task = g_task_new(request, nullptr, finish_request, nullptr);
    g_task_set_task_data(task, g_strdup(uri ? uri : ""), g_free);
    g_task_run_in_thread(task, unpack_in_thread);
    g_object_unref(task);
}

// ---- the command bridge ----

struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string envelope;
};

gboolean deliver_reply(gpointer data) {
    std::unique_ptr<PendingReply> p(static_cast<PendingReply*>(data));
    // From the bytes with their length: several times faster on a long list's reply than from the
    // C string, and this runs on the window's thread.
    GBytes* bytes = g_bytes_new_static(p->envelope.data(), p->envelope.size());
    JSCValue* value = jsc_value_new_string_from_bytes(p->context, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(p->reply, value);
    g_object_unref(value);
    g_object_unref(p->context);
    webkit_script_message_reply_unref(p->reply);
    reply_buffer::give_back(std::move(p->envelope));  // the room of the next reply
    return G_SOURCE_REMOVE;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    const char* uri = shell->view ? webkit_web_view_get_uri(shell->view) : nullptr;
    // A second gate: the view must show one of the app's pages now. A refused
    // call never reaches a command; it is logged once a page.
    if (!own_page(uri)) {
        if (!shell->call_refusal_logged) {
            shell->call_refusal_logged = true;
            spdlog::warn("command call refused from a page outside {}: {}", app::kOrigin, uri ? uri : "(none)");
        }
        webkit_script_message_reply_return_error_message(
            reply, "Command calls are accepted from the application's own pages only");
        return TRUE;
    }
    if (!jsc_value_is_string(value)) {
        std::string envelope = error_envelope("invalid args: the call is not a JSON text");
        JSCValue* v = jsc_value_new_string(jsc_value_get_context(value), envelope.c_str());
        webkit_script_message_reply_return_value(reply, v);
        g_object_unref(v);
        return TRUE;
    }
    char* text = jsc_value_to_string(value);
    std::string message(text ? text : "");
    g_free(text);

    auto* pending = new PendingReply{
        webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))), {}};
    shell->worker.submit(std::move(message), [pending](std::string envelope) {
        pending->envelope = std::move(envelope);
        g_idle_add(deliver_reply, pending);  // answered on the window's thread
    });
    return TRUE;
}

// ---- downloads ----

// The app's pages save their files (the exports, the invoice file) as
// downloads. The window decides where each goes: a new file in the Downloads
// folder (the home folder where none is set), under the next free name
// "name (2).csv"… when the name is taken, so no file there is ever replaced.
// The page that asked learns where each file went, or why it did not, the
// way the relay answers a call: a window event sent from the bridge world,
// "orvanta-download" with the blob's address, the file written and the
// failure text ("" for what does not apply).
constexpr const char* kDownloadReport =
    "window.dispatchEvent(new CustomEvent('orvanta-download', { detail: { url, path, failure } }));";

// What the window knows of one download: the folder it was given, the
// file's size and the file made for it, or why it was refused before a byte
// was written.
struct SaveState {
    std::string folder;
    std::uint64_t length = 0;
    std::string path;
    std::string refusal;
};
constexpr const char* kSaveState = "orvanta-save";

void report_download(WebKitDownload* download, const std::string& path, const std::string& failure) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    const char* url = webkit_uri_request_get_uri(webkit_download_get_request(download));
    // Only the app's own page hears where its file went.
    if (!view || !own_blob(url) || !own_page(webkit_web_view_get_uri(view))) return;
    char* shown_path = g_utf8_make_valid(path.c_str(), -1);
    char* shown_failure = g_utf8_make_valid(failure.c_str(), -1);
    GVariantDict args;
    g_variant_dict_init(&args, nullptr);
    g_variant_dict_insert(&args, "url", "s", url);
    g_variant_dict_insert(&args, "path", "s", shown_path);
    g_variant_dict_insert(&args, "failure", "s", shown_failure);
    g_free(shown_path);
    g_free(shown_failure);
    webkit_web_view_call_async_javascript_function(view, kDownloadReport, -1, g_variant_dict_end(&args), kBridgeWorld,
                                                   nullptr, nullptr, nullptr, nullptr);
}

// A destination as the clerk reads it: the file's path in UTF-8 (WebKit
// names it as a file URI).
std::string destination_text(const char* destination) {
    if (!destination) return {};
    char* file = g_str_has_prefix(destination, "file:") ? g_filename_from_uri(destination, nullptr, nullptr)
                                                        : g_strdup(destination);
    if (!file) return destination;
    char* shown = g_filename_display_name(file);
    std::string text(shown);
    g_free(shown);
    g_free(file);
    return text;
}

// The user's Downloads folder as GLib names it, the home folder where none is set.
std::string downloads_folder() {
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    return folder && *folder ? folder : g_get_home_dir();
}

// Takes the place of WebKit's own choice, which writes over a file of the
// same name and, where the folder is missing or full, fails with no reason
// ("Load request cancelled"). The file is created here, empty and
// exclusively; WebKit then writes into that file only.
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    auto* state =
        new SaveState{downloads_folder(), response ? webkit_uri_response_get_content_length(response) : 0, {}, {}};
    g_object_set_data_full(G_OBJECT(download), kSaveState, state,
                           [](gpointer p) { delete static_cast<SaveState*>(p); });
    const SaveTarget target = reserve_file(state->folder, suggested ? suggested : "", state->length);
    if (target.path.empty()) {
        state->refusal = target.failure;
        webkit_download_cancel(download);  // reported by "failed" with the refusal
        return TRUE;
    }
    state->path = target.path;
    GFile* file = g_file_new_for_path(target.path.c_str());
    char* uri = g_file_get_uri(file);
    webkit_download_set_allow_overwrite(download, TRUE);  // the empty file just made for it
    webkit_download_set_destination(download, uri);
    g_free(uri);
    g_object_unref(file);
    return TRUE;
}

void on_download_failed(WebKitDownload* download, GError* error, gpointer) {
    g_object_set_data(G_OBJECT(download), "orvanta-failed", GINT_TO_POINTER(1));
    const std::string reported = error && error->message ? error->message : "unknown failure";
    const auto* state = static_cast<const SaveState*>(g_object_get_data(G_OBJECT(download), kSaveState));
    const std::string failure = !state                    ? "The file could not be saved: " + reported
                                : !state->refusal.empty() ? state->refusal
                                                          : unwritten_reason(state->folder, state->length, reported);
    if (state && !state->path.empty()) release_reserved(state->path);
    spdlog::warn("a download failed: {} ({})", failure, reported);
    report_download(download, "", failure);
}

// Emitted after "failed" too: a failed download has been reported already.
void on_download_finished(WebKitDownload* download, gpointer) {
    if (g_object_get_data(G_OBJECT(download), "orvanta-failed")) return;
    const std::string path = destination_text(webkit_download_get_destination(download));
    report_download(download, path, path.empty() ? "The file could not be saved: no file was named for it" : "");
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), nullptr);
}

// ---- the page process's end ----

// When the page process ends (a crash, its memory limit), the window opens the page again (the start
// page where it showed none of the app's) and tells the clerk so on it, in the page's language: what
// the page held unsaved is gone. A page that ends its process again and again is not opened a third
// time within a minute (`PageEnds`): the window shows why instead, on a document of its own under the
// app's address, with a link to open the page again.
constexpr const char* kStoppedNoteUri = "orvanta://localhost/page-stopped";

// In the bridge world, with `kind` ("reopened" or "stopped") and `page` (the page to open again): puts
// the note on the page, drawn like the app's warning notices, left out of prints.
constexpr const char* kPageNote = R"JS(
const texts = {
  en: {
    reopenedTitle: 'Page opened again',
    reopened: 'The page stopped unexpectedly and has been opened again. Anything on it that was not yet saved is lost; please enter it again.',
    close: 'Close notification',
    stoppedTitle: 'Page stopped',
    stopped: 'The page stopped unexpectedly several times within a minute, so it has not been opened again. Anything on it that was not yet saved is lost.',
    openAgain: 'Open the page again',
    advice: 'If it stops again, close Orvanta and start it again.',
  },
  ur: {
    reopenedTitle: 'صفحہ دوبارہ کھولا گیا',
    reopened: 'صفحہ اچانک بند ہو گیا تھا اور اسے دوبارہ کھولا گیا ہے۔ اس پر جو کچھ ابھی محفوظ نہیں ہوا تھا وہ ضائع ہو گیا ہے؛ براہ کرم اسے دوبارہ درج کریں۔',
    close: 'اطلاع بند کریں',
    stoppedTitle: 'صفحہ بند ہو گیا',
    stopped: 'صفحہ ایک منٹ میں کئی بار اچانک بند ہوا، اس لیے اسے دوبارہ نہیں کھولا گیا۔ اس پر جو کچھ ابھی محفوظ نہیں ہوا تھا وہ ضائع ہو گیا ہے۔',
    openAgain: 'صفحہ دوبارہ کھولیں',
    advice: 'اگر یہ پھر بند ہو جائے تو اوروانٹا بند کر کے دوبارہ شروع کریں۔',
  },
  roman_ur: {
    reopenedTitle: 'Safha dobara khola gaya',
    reopened: 'Safha achanak band ho gaya tha aur usay dobara khola gaya hai. Is par jo kuch abhi mehfooz nahi hua tha woh zaya ho gaya hai; barah-e-karam usay dobara darj karein.',
    close: 'Ittila band karein',
    stoppedTitle: 'Safha band ho gaya',
    stopped: 'Safha aik minute mein kai baar achanak band hua, is liye usay dobara nahi khola gaya. Is par jo kuch abhi mehfooz nahi hua tha woh zaya ho gaya hai.',
    openAgain: 'Safha dobara kholein',
    advice: 'Agar yeh phir band ho jaye to Orvanta band kar ke dobara shuru karein.',
  },
};
// The page's own choices, kept in its storage: its language and the face that draws its Urdu here.
const kept = (key) => {
  try {
    return localStorage.getItem(key);
  } catch (e) {
    return null;
  }
};
const t = texts[kept('orvanta_language')] ?? texts[document.documentElement.lang] ?? texts.en;
const urdu = t === texts.ur;
const stopped = kind === 'stopped';
if (stopped) {
  const root = document.documentElement;
  root.lang = urdu ? 'ur' : 'en';
  root.dir = urdu ? 'rtl' : 'ltr';
  if (kept('orvanta_urdu_face') === 'naskh') root.setAttribute('data-urdu-face', 'naskh');
}
const part = (tag, css, text) => {
  const el = document.createElement(tag);
  el.style.cssText = css;
  if (text) el.textContent = text;
  return el;
};
const icon = (paths, size, css) => {
  const ns = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(ns, 'svg');
  const look = { width: size, height: size, viewBox: '0 0 24 24', fill: 'none', stroke: 'currentColor',
    'stroke-width': 2, 'stroke-linecap': 'round', 'stroke-linejoin': 'round', 'aria-hidden': 'true' };
  for (const [name, value] of Object.entries(look)) svg.setAttribute(name, String(value));
  for (const d of paths) {
    const path = document.createElementNS(ns, 'path');
    path.setAttribute('d', d);
    svg.append(path);
  }
  svg.style.cssText = css;
  return svg;
};
// Nastaliq's letters stack far above and below the line: Urdu lines are as tall as the face asks.
const message = `font-size:0.82rem;line-height:${urdu ? 'normal' : '1.4'};color:var(--text-secondary, #334155);overflow-wrap:anywhere`;
document.getElementById('orvanta-page-note')?.remove();
const note = part('aside', [
  stopped ? 'margin:4rem auto;width:min(480px, calc(100vw - 2.5rem))'
    : 'position:fixed;top:1.25rem;right:1.25rem;z-index:999999;width:min(420px, calc(100vw - 2.5rem))',
  'box-sizing:border-box;display:flex;align-items:flex-start;gap:0.75rem;padding:0.85rem 1rem',
  'background:var(--bg-panel, #fff);color:var(--text-primary, #0f172a);border:1px solid var(--border-medium, #cbd5e1)',
  'border-left:4px solid var(--accent-warning, #ea580c);border-radius:8px;box-shadow:var(--shadow-lg, none)',
  `font-family:${urdu ? 'var(--font-urdu-script), ' : ''}var(--font-sans, sans-serif)`,
].join(';'));
note.id = 'orvanta-page-note';
note.className = 'no-print';
note.setAttribute('role', 'alert');
note.dir = urdu ? 'rtl' : 'ltr';
note.lang = urdu ? 'ur' : 'en';
note.append(icon(['m21.73 18-8-14a2 2 0 0 0-3.48 0l-8 14A2 2 0 0 0 4 21h16a2 2 0 0 0 1.73-3', 'M12 9v4', 'M12 17h.01'], 18,
  'flex-shrink:0;margin-top:1px;color:var(--accent-warning, #ea580c)'));
const words = part('div', 'flex:1;min-width:0');
words.append(part('div', 'font-size:0.82rem;font-weight:700;letter-spacing:0.02em;text-transform:uppercase;margin-bottom:0.15rem',
  stopped ? t.stoppedTitle : t.reopenedTitle));
words.append(part('div', message, stopped ? t.stopped : t.reopened));
if (stopped) {
  const link = part('a', 'color:var(--accent-secondary, #0284c7);font-weight:700', t.openAgain);
  link.href = page;
  words.append(part('div', `${message};margin-top:0.5rem`), part('div', `${message};margin-top:0.5rem`, t.advice));
  words.children[2].append(link);
}
note.append(words);
if (!stopped) {
  const close = part('button', 'flex-shrink:0;background:transparent;border:none;color:var(--text-muted, #64748b);cursor:pointer;display:flex;padding:2px');
  close.type = 'button';
  close.setAttribute('aria-label', t.close);
  close.append(icon(['M18 6 6 18', 'm6 6 12 12'], 14, ''));
  close.addEventListener('click', () => note.remove());
  note.append(close);
}
document.body.append(note);
return true;
)JS";

// The document that says the page was not opened again: the start page's style sheets (the app's
// fonts and colours) and nothing else; the note is put on it once it has loaded.
std::string stopped_note_document() {
    const assets::Response start = assets::serve("/index.html");
    std::string links;
    for (std::size_t at = 0; (at = start.body.find("<link", at)) != std::string::npos;) {
        const std::size_t end = start.body.find('>', at);
        if (end == std::string::npos) break;
        const std::string_view tag(start.body.data() + at, end - at);
        at = end;
        const std::size_t href = tag.find("href=\"");
        if (tag.find("rel=\"stylesheet\"") == std::string_view::npos || href == std::string_view::npos) continue;
        const std::size_t quote = tag.find('"', href + 6);
        if (quote == std::string_view::npos) continue;
        links += "<link rel=\"stylesheet\" href=\"" + std::string(tag.substr(href + 6, quote - href - 6)) + "\">";
    }
    return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + std::string(app::kWindowTitle) +
           "</title>" + links +
           "</head><body style=\"margin:0;min-height:100vh;background:var(--bg-window, #eef2f6)\"></body></html>";
}

void show_page_note(Shell* shell, const char* kind, const std::string& page) {
    GVariantDict args;
    g_variant_dict_init(&args, nullptr);
    g_variant_dict_insert(&args, "kind", "s", kind);
    g_variant_dict_insert(&args, "page", "s", page.c_str());
    webkit_web_view_call_async_javascript_function(shell->view, kPageNote, -1, g_variant_dict_end(&args), kBridgeWorld,
                                                   nullptr, nullptr, nullptr, nullptr);
}

const char* termination_text(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "went over its memory limit";
        default: return "was ended";
    }
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    const char* shown = webkit_web_view_get_uri(view);
    if (shown && std::string_view(shown) == kStoppedNoteUri) {
        // The note itself: drawn once more in a new process, so its link still opens the page; ending
        // again, it is left as it stands (a dead view, whose link does nothing).
        if (shell->stopped_note_redrawn) {
            spdlog::error("the page process {} again; the page stays closed", termination_text(reason));
            return;
        }
        spdlog::error("the page process {} under the note that the page was not opened again: drawing it again",
                      termination_text(reason));
        shell->stopped_note_redrawn = true;
        shell->note_kind = "stopped";
        webkit_web_view_load_html(view, stopped_note_document().c_str(), kStoppedNoteUri);
        return;
    }
    const std::string page = own_page(shown) ? shown : std::string(app::kStartUri);
    shell->note_page = page;
    if (!shell->page_ends.reopen_after_end(PageEnds::Clock::now())) {
        spdlog::error("the page process {}, {} times or more within {} s: {} is not opened again",
                      termination_text(reason), PageEnds::kEndsToStop, PageEnds::kSpan.count(), page);
        shell->note_kind = "stopped";
        shell->stopped_note_redrawn = false;
        webkit_web_view_load_html(view, stopped_note_document().c_str(), kStoppedNoteUri);
        return;
    }
    spdlog::error("the page process {}: opening {} again", termination_text(reason), page);
    shell->note_kind = "reopened";
    webkit_web_view_load_uri(view, page.c_str());
}

// ---- test-only page script ----

void on_test_script_done(GObject* source, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (!value) {
        std::printf("ORVANTA_TEST_ERROR %s\n", error ? error->message : "unknown failure");
        if (error) g_error_free(error);
    } else {
        char* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
        std::printf("ORVANTA_TEST_RESULT %s\n", json ? json : "null");
        g_free(json);
        g_object_unref(value);
    }
    std::fflush(stdout);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_COMMITTED) shell->call_refusal_logged = shell->navigation_refusal_logged = false;
    if (event != WEBKIT_LOAD_FINISHED) return;
    if (!shell->first_load_done) spdlog::debug("first page loaded: {}", uri);
    shell->first_load_done = true;
    if (!shell->note_kind.empty() && own_page(uri)) {
        show_page_note(shell, shell->note_kind.c_str(), shell->note_page);
        shell->note_kind.clear();
    }
    // Each page gets the script, so a window test can walk from page to page.
    if (!shell->test_script.empty())
        webkit_web_view_call_async_javascript_function(view, shell->test_script.c_str(), -1, nullptr, nullptr, nullptr,
                                                       nullptr, on_test_script_done, shell);
}

// ---- test-only page probes ----

// With a test script, a window test can also ask the page now shown about its state (what has the
// focus, what a field holds) between two keys it sends: each line on standard input, "ID BASE64", is
// the body of an async function, run in the page like the test script; its value is printed as
// "ORVANTA_TEST_ANSWER ID JSON", a failure as "ORVANTA_TEST_FAILED ID MESSAGE". Only the process
// that started the window writes there; no page can.
void on_probe_done(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::string> id(static_cast<std::string*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (!value) {
        std::printf("ORVANTA_TEST_FAILED %s %s\n", id->c_str(), error ? error->message : "unknown failure");
        if (error) g_error_free(error);
    } else {
        char* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
        std::printf("ORVANTA_TEST_ANSWER %s %s\n", id->c_str(), json ? json : "null");
        g_free(json);
        g_object_unref(value);
    }
    std::fflush(stdout);
}

gboolean on_probe_input(GIOChannel* channel, GIOCondition, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    gchar* raw = nullptr;
    gsize length = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &raw, &length, nullptr, nullptr);
    if (status == G_IO_STATUS_AGAIN) return TRUE;
    if (status != G_IO_STATUS_NORMAL || !raw) {  // the input has ended: no more probes
        g_free(raw);
        shell->probe_watch = 0;
        return FALSE;
    }
    std::string line(raw, length);
    g_free(raw);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const auto space = line.find(' ');
    if (space == std::string::npos || space == 0) {
        std::printf("ORVANTA_TEST_FAILED - a probe line is \"ID BASE64\"\n");
        std::fflush(stdout);
        return TRUE;
    }
    gsize size = 0;
    guchar* decoded = g_base64_decode(line.c_str() + space + 1, &size);
    const std::string body(reinterpret_cast<const char*>(decoded), size);
    g_free(decoded);
    webkit_web_view_call_async_javascript_function(shell->view, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, nullptr, nullptr, on_probe_done,
                                                   new std::string(line.substr(0, space)));
    return TRUE;
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer) {
    // Ctrl with the wheel would zoom the page; the window keeps one zoom.
    return (event->state & GDK_CONTROL_MASK) ? TRUE : FALSE;
}

gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer) {
    if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
    switch (event->keyval) {
        case GDK_KEY_plus:
        case GDK_KEY_minus:
        case GDK_KEY_equal:
        case GDK_KEY_0:
        case GDK_KEY_KP_Add:
        case GDK_KEY_KP_Subtract:
        case GDK_KEY_KP_0: return TRUE;
        default: return FALSE;
    }
}

// ---- how the page is drawn ----

// The GL renderer the toolkit is given on this display; empty where it has no GL at all.
std::string gl_renderer() {
    GtkWidget* probe = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(probe);
    std::string renderer;
    GError* error = nullptr;
    if (GdkGLContext* gl = gdk_window_create_gl_context(gtk_widget_get_window(probe), &error)) {
        if (gdk_gl_context_realize(gl, &error)) {
            gdk_gl_context_make_current(gl);
            if (const GLubyte* name = glGetString(GL_RENDERER)) renderer = reinterpret_cast<const char*>(name);
            gdk_gl_context_clear_current();
        }
        g_object_unref(gl);
    }
    if (error) {
        spdlog::debug("no GL here: {}", error->message);
        g_error_free(error);
    }
    gtk_widget_destroy(probe);
    return renderer;
}

// Mesa's software rasterizers, by the names they give as the GL renderer: llvmpipe, softpipe and the
// older swrast ("Software Rasterizer").
bool software_gl(std::string_view renderer) {
    if (renderer.empty()) return true;
    for (std::string_view name : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (renderer.find(name) != std::string_view::npos) return true;
    return false;
}

GdkPixbuf* window_icon() {
    std::string_view png = app::window_icon_png();
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GdkPixbuf* pixbuf = nullptr;
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        if (pixbuf) g_object_ref(pixbuf);
    }
    g_object_unref(loader);
    return pixbuf;
}

std::string read_test_script() {
    const char* path = std::getenv("ORVANTA_TEST_SCRIPT");
    if (!path || !*path) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

int run_window(const std::string& profile_folder) {
    g_set_prgname("orvanta");
    g_set_application_name(std::string(app::kProductName).c_str());
    // The toolkit sets the process locale from the environment here, and it
    // stays so for the toolkit's own texts and dialogs (the print dialog's
    // paper sizes among them). The host writes and reads every number
    // without it, so a decimal comma there changes no figure.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "Fatal: running the application failed: the display cannot be opened\n";
        return kExitFatal;
    }

    // The application context: the page table and the web view's profile.
    if (!assets::embedded_table().find("/index.html")) {
        std::cerr << "Fatal: the application context failed during creation: the page table has no /index.html\n";
        return kExitFatal;
    }
    WebKitWebContext* context;
    if (profile_folder.empty()) {
        context = webkit_web_context_new();
    } else {
        std::string cache = profile_folder + "/Cache";
        WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
            "base-data-directory", profile_folder.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        context = webkit_web_context_new_with_website_data_manager(data);
        g_object_unref(data);
    }
    webkit_web_context_register_uri_scheme(context, app::kScheme, serve_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, app::kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, app::kScheme);
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);

    auto shell = std::make_unique<Shell>();
    shell->test_script = read_test_script();

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-with-reply-received::orvanta", G_CALLBACK(on_message), shell.get());
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, kBridgeWorld)) {
        std::cerr << "Fatal: the application context failed during creation: the command bridge cannot be registered\n";
        return kExitFatal;
    }
    const std::string own_pages = std::string(app::kOrigin) + "/*";
    const gchar* allow[] = {own_pages.c_str(), nullptr};
    WebKitUserScript* relay =
        webkit_user_script_new_for_world(kRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, allow, nullptr);
    webkit_user_content_manager_add_script(content, relay);
    webkit_user_script_unref(relay);
    WebKitUserScript* bridge = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // Where the only GL is Mesa's software rasterizer (a PC without a GPU driver, a virtual machine),
    // WebKit's GPU paths (Skia's GPU painting threads, the threaded compositor) run on it, and the
    // page process has been seen to crash inside it. There the page is drawn without hardware
    // acceleration: Skia paints on the CPU and the page process makes no GL context at all. Measured
    // under Xvfb on 2 cores, a long list scrolls about as fast that way as through llvmpipe (which is
    // faster only where it has more cores to spread over); a real GPU keeps WebKit's own choice.
    const std::string renderer = gl_renderer();
    if (software_gl(renderer)) {
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        spdlog::info("the page is drawn without hardware acceleration: the GL here is software ({})",
                     renderer.empty() ? "none" : renderer);
    }

    shell->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                               content, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    g_signal_connect(shell->view, "decide-policy", G_CALLBACK(on_decide_policy), shell.get());
    g_signal_connect(shell->view, "drag-motion", G_CALLBACK(on_drag_motion), nullptr);
    g_signal_connect(shell->view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
    g_signal_connect(shell->view, "load-changed", G_CALLBACK(on_load_changed), shell.get());
    g_signal_connect(shell->view, "scroll-event", G_CALLBACK(on_scroll), nullptr);
    g_signal_connect(shell->view, "key-press-event", G_CALLBACK(on_key), nullptr);
    g_signal_connect(shell->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), shell.get());

    shell->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(shell->window);
    gtk_widget_set_name(shell->window, std::string(app::kWindowLabel).c_str());
    gtk_window_set_title(window, app::kWindowTitle);
    gtk_window_set_default_size(window, app::kWindowWidth, app::kWindowHeight);
    GdkGeometry hints{};
    hints.min_width = app::kWindowMinWidth;
    hints.min_height = app::kWindowMinHeight;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (GdkPixbuf* icon = window_icon()) {
        gtk_window_set_icon(window, icon);
        g_object_unref(icon);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell->view));
    g_signal_connect(shell->window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }), nullptr);

    webkit_web_view_load_uri(shell->view, std::string(app::kStartUri).c_str());
    gtk_widget_show_all(shell->window);
    gtk_widget_grab_focus(GTK_WIDGET(shell->view));
    if (!shell->test_script.empty()) {
        GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
        g_io_channel_set_encoding(input, nullptr, nullptr);
        shell->probe_watch = g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR | G_IO_NVAL),
                                            on_probe_input, shell.get());
        g_io_channel_unref(input);  // the watch holds it
    }

    spdlog::debug("window {} opened", app::kWindowLabel);
    gtk_main();

    // The window is gone: let a running command finish, drop the queued ones.
    if (shell->probe_watch) g_source_remove(shell->probe_watch);
    shell->view = nullptr;
    shell->worker.stop();
    spdlog::debug("window {} closed", app::kWindowLabel);
    g_object_unref(context);
    return kExitClosed;
}

}  // namespace orvanta::shell
